// ArtNetPackets: Art-Net 4 as its standard lays it out. An ArtDmx packet per universe ("Art-Net"
// and its zero, opcode 0x5000 little-endian, protocol version 14, a sequence number of 1 to 255
// for each universe, physical port 0, the 15-bit port-address as SubUni and Net, the data length
// big-endian, then the data): whole pixels, 170 RGB or 128 RGBW to a universe, the length made
// even with a zero when it is odd, as the standard requires. An ArtSync (opcode 0x5200) follows
// each frame's data, so that every node outputs the frame at once.
#pragma once

#include "LedPackets.h"

class ArtNetPackets : public LedPackets {
 public:
  static constexpr size_t kHeader = 18;
  static constexpr size_t kPacket = kHeader + LedOutput::kSlots;
  static constexpr size_t kSyncPacket = 14;

  ArtNetPackets(const LedOutput& output, size_t leds, int channels);

  const std::vector<LedDatagram>& frame(const uint8_t* channels) override;

 private:
  size_t universes = 0;
  size_t universeBytes = 0;
  std::vector<size_t> dataBytes;  // each universe's, before the padding
  std::vector<uint8_t> sequences;
};
