/*
 * Builds every sACN datagram for one output once, in a single buffer with a fixed-size slot per
 * universe plus one for the sync packet, so each frame only rewrites sequence numbers and pixel
 * bytes. The constructor fills all header fields and records one LedDatagram per packet pointing
 * into that buffer. frame copies the channel bytes in and returns the same list, and end copies
 * the current packets three times into a second buffer marked as terminated. buffer must not be
 * resized after construction, or the datagram pointers dangle.
 */
#include "SacnPackets.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kRootData = 0x00000004;      // VECTOR_ROOT_E131_DATA
constexpr uint32_t kRootExtended = 0x00000008;  // VECTOR_ROOT_E131_EXTENDED
constexpr uint32_t kFramingData = 0x00000002;   // VECTOR_E131_DATA_PACKET
constexpr uint32_t kFramingSync = 0x00000001;   // VECTOR_E131_EXTENDED_SYNCHRONIZATION
constexpr uint8_t kDmpSetProperty = 0x02;
constexpr uint8_t kStreamTerminated = 0x40;
constexpr size_t kSequenceAt = 111;
constexpr size_t kOptionsAt = 112;

void put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

void put32(uint8_t* at, uint32_t value) {
  put16(at, value >> 16);
  put16(at + 2, value);
}

// A PDU's flags and length: the length counts from `at` to the end of the packet.
void putFlagsAndLength(uint8_t* packet, size_t at, size_t size) {
  put16(packet + at, 0x7000 | static_cast<uint32_t>(size - at));
}

// Writes the root layer shared by data and sync packets; the root length counts from offset 16 to
// the end of the packet.
void putRoot(uint8_t* packet, size_t size, uint32_t vector, const SacnSource& source) {
  put16(packet, 0x0010);  // preamble size
  put16(packet + 2, 0);   // post-amble size
  std::memcpy(packet + 4, "ASC-E1.17\0\0\0", 12);
  putFlagsAndLength(packet, 16, size);
  put32(packet + 18, vector);
  std::memcpy(packet + 22, source.cid, sizeof(source.cid));
}

}  // namespace

SacnPackets::SacnPackets(const LedOutput& output, size_t leds, int channels,
                         const SacnSource& source) {
  const size_t perUniverse = static_cast<size_t>(output.pixelsPerPacket(channels));
  universes = static_cast<size_t>(output.packetsPerFrame(leds, channels));
  channelBytes = leds * static_cast<size_t>(channels);
  universeBytes = perUniverse * static_cast<size_t>(channels);
  sequences.assign(universes, 0);
  buffer.assign(universes * kPacket + kSyncPacket, 0);
  for (size_t u = 0; u < universes; u++) {
    uint8_t* packet = buffer.data() + u * kPacket;
    // The last universe carries what is left: with universeBytes 510 and a 600-byte frame,
    // universe 1 gets 90 slots and a 216-byte packet.
    const size_t slots = std::min(universeBytes, channelBytes - u * universeBytes);
    const size_t size = kHeader + slots;
    putRoot(packet, size, kRootData, source);
    putFlagsAndLength(packet, 38, size);
    put32(packet + 40, kFramingData);
    std::memcpy(packet + 44, source.name, sizeof(source.name));
    packet[108] = static_cast<uint8_t>(output.priority);
    put16(packet + 109, static_cast<uint32_t>(output.syncUniverse));
    // Universes are numbered consecutively from the output's first.
    put16(packet + 113, static_cast<uint32_t>(output.universe) + static_cast<uint32_t>(u));
    putFlagsAndLength(packet, 115, size);
    packet[117] = kDmpSetProperty;
    packet[118] = 0xa1;      // address and data type
    put16(packet + 119, 0);  // first property address
    put16(packet + 121, 1);  // address increment
    // The property count includes the start code, hence slots + 1.
    put16(packet + 123, static_cast<uint32_t>(slots + 1));
    packet[125] = 0;  // the DMX start code
    datagrams.push_back({packet, size, static_cast<int>(u)});
  }
  // A sync packet is built only when the output names a sync universe, and its datagram index
  // follows those of the data packets.
  if (output.syncUniverse != 0) {
    uint8_t* sync = buffer.data() + universes * kPacket;
    putRoot(sync, kSyncPacket, kRootExtended, source);
    putFlagsAndLength(sync, 38, kSyncPacket);
    put32(sync + 40, kFramingSync);
    put16(sync + 45, static_cast<uint32_t>(output.syncUniverse));
    datagrams.push_back({sync, kSyncPacket, static_cast<int>(universes)});
  }
}

const std::vector<LedDatagram>& SacnPackets::frame(const uint8_t* channels) {
  for (size_t u = 0; u < universes; u++) {
    uint8_t* packet = buffer.data() + u * kPacket;
    // Each universe keeps its own sequence number, which wraps at 256 through the uint8_t.
    packet[kSequenceAt] = sequences[u]++;
    // Only the packet's own slot count is copied, so channels must hold channelBytes bytes.
    std::memcpy(packet + kHeader, channels + u * universeBytes, datagrams[u].size - kHeader);
  }
  // The sync packet exists only when datagrams outnumber the universes, and it carries its own
  // sequence number at offset 44.
  if (datagrams.size() > universes) buffer[universes * kPacket + 44] = syncSequence++;
  return datagrams;
}

const std::vector<LedDatagram>& SacnPackets::end() {
  constexpr int kTimes = 3;
  // Reassigning terminating invalidates the pointers of an earlier end() result.
  terminating.assign(kTimes * universes * kPacket, 0);
  ending.clear();
  for (int time = 0; time < kTimes; time++) {
    for (size_t u = 0; u < universes; u++) {
      uint8_t* packet = terminating.data() + (time * universes + u) * kPacket;
      std::memcpy(packet, datagrams[u].data, datagrams[u].size);
      packet[kSequenceAt] = sequences[u]++;
      // The copies keep the last frame's data, and each takes the next sequence number, so the
      // three rounds count up.
      packet[kOptionsAt] |= kStreamTerminated;
      ending.push_back({packet, datagrams[u].size, static_cast<int>(u)});
    }
  }
  return ending;
}
