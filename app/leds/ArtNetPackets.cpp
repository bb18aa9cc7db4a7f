/*
 * Builds all of a frame's Art-Net packets once, in one buffer: an ArtDmx header per universe and a
 * closing ArtSync, with datagrams pointing into that buffer. frame() then writes each universe's
 * sequence number and copies in its slice of channels, returning the same list each time. The
 * pointers hold because the buffer is never resized after construction.
 */
#include "ArtNetPackets.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kOpDmx = 0x5000;
constexpr uint16_t kOpSync = 0x5200;
constexpr uint8_t kProtocolVersion = 14;
constexpr size_t kSequenceAt = 12;

void putHeader(uint8_t* packet, uint16_t opcode) {
  std::memcpy(packet, "Art-Net", 8);  // with its terminating zero
  packet[8] = static_cast<uint8_t>(opcode);
  packet[9] = static_cast<uint8_t>(opcode >> 8);
  packet[10] = 0;
  packet[11] = kProtocolVersion;
}

}  // namespace

ArtNetPackets::ArtNetPackets(const LedOutput& output, size_t leds, int channels) {
  const size_t perUniverse = static_cast<size_t>(output.pixelsPerPacket(channels));
  const size_t channelBytes = leds * static_cast<size_t>(channels);
  universes = static_cast<size_t>(output.packetsPerFrame(leds, channels));
  universeBytes = perUniverse * static_cast<size_t>(channels);
  sequences.assign(universes, 1);
  buffer.assign(universes * kPacket + kSyncPacket, 0);
  for (size_t u = 0; u < universes; u++) {
    uint8_t* packet = buffer.data() + u * kPacket;
    // The last universe takes the rest: e.g. 200 RGB LEDs at 170 to a universe give 510 bytes,
    // then 90.
    const size_t bytes = std::min(universeBytes, channelBytes - u * universeBytes);
    // Odd lengths gain one byte, with a floor of 2: 3 data bytes send a length of 4, and the pad
    // stays zero from assign.
    const size_t length = std::max<size_t>(2, bytes + bytes % 2);
    // Consecutive universes take consecutive port-addresses from the output's first: the low byte
    // is SubUni and the next seven bits are Net.
    const auto portAddress = static_cast<uint32_t>(output.universe) + static_cast<uint32_t>(u);
    putHeader(packet, kOpDmx);
    packet[13] = 0;                                                // physical input port
    packet[14] = static_cast<uint8_t>(portAddress);                // SubUni
    packet[15] = static_cast<uint8_t>((portAddress >> 8) & 0x7f);  // Net
    packet[16] = static_cast<uint8_t>(length >> 8);
    packet[17] = static_cast<uint8_t>(length);
    dataBytes.push_back(bytes);
    datagrams.push_back({packet, kHeader + length, 0});
  }
  uint8_t* sync = buffer.data() + universes * kPacket;
  putHeader(sync, kOpSync);  // Aux1 and Aux2 stay 0
  datagrams.push_back({sync, kSyncPacket, 0});
}

const std::vector<LedDatagram>& ArtNetPackets::frame(const uint8_t* channels) {
  for (size_t u = 0; u < universes; u++) {
    uint8_t* packet = buffer.data() + u * kPacket;
    packet[kSequenceAt] = sequences[u];
    // Each universe counts from 1 to 255 and wraps to 1, never sending 0.
    sequences[u] = static_cast<uint8_t>(sequences[u] == 255 ? 1 : sequences[u] + 1);
    std::memcpy(packet + kHeader, channels + u * universeBytes, dataBytes[u]);
  }
  return datagrams;
}
