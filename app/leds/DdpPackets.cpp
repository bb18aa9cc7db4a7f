/*
 * Lays out every DDP packet of a frame in one buffer, with headers filled at construction. frame()
 * writes the sequence number and copies in each packet's slice of channels, taking the length from
 * its datagram's size.
 */
#include "DdpPackets.h"

#include <algorithm>
#include <cstring>

DdpPackets::DdpPackets(const LedOutput& output, size_t leds, int channels) {
  const size_t packets = static_cast<size_t>(output.packetsPerFrame(leds, channels));
  const size_t channelBytes = leds * static_cast<size_t>(channels);
  packetBytes = static_cast<size_t>(output.pixelsPerPacket(channels) * channels);
  buffer.assign(packets * (kHeader + packetBytes), 0);
  for (size_t p = 0; p < packets; p++) {
    uint8_t* packet = buffer.data() + p * (kHeader + packetBytes);
    const size_t offset = p * packetBytes;
    const size_t length = std::min(packetBytes, channelBytes - offset);
    packet[0] = static_cast<uint8_t>(kVersion1 | (p + 1 == packets ? kPush : 0));
    packet[2] = channels == 4 ? kRgbw8 : kRgb8;
    packet[3] = 1;  // the default output device
    for (int byte = 0; byte < 4; byte++) {
      // e.g. packet 2 at 1440 data bytes each starts at offset 2880, written 00 00 0B 40.
      packet[4 + byte] = static_cast<uint8_t>(offset >> (24 - 8 * byte));
    }
    packet[8] = static_cast<uint8_t>(length >> 8);
    packet[9] = static_cast<uint8_t>(length);
    datagrams.push_back({packet, kHeader + length, 0});
  }
}

const std::vector<LedDatagram>& DdpPackets::frame(const uint8_t* channels) {
  for (size_t p = 0; p < datagrams.size(); p++) {
    uint8_t* packet = buffer.data() + p * (kHeader + packetBytes);
    packet[1] = sequence;
    // The number steps for each packet, not each frame, wrapping from 15 to 1.
    sequence = static_cast<uint8_t>(sequence == 15 ? 1 : sequence + 1);
    std::memcpy(packet + kHeader, channels + p * packetBytes, datagrams[p].size - kHeader);
  }
  return datagrams;
}
