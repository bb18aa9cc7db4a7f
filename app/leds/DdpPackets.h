// DdpPackets: DDP as WLED and other pixel controllers receive it. A frame is cut into packets of
// at most 1440 data bytes (480 RGB or 360 RGBW pixels), each with the 10-byte header: version 1
// in the flags, a sequence number of 1 to 15, the data type (RGB or RGBW, 8 bits a channel),
// destination 1 (the controller's display), the data's byte offset in the frame and its length,
// both big-endian; the push flag on the last packet of the frame shows it.
#pragma once

#include "LedPackets.h"

class DdpPackets : public LedPackets {
 public:
  static constexpr size_t kHeader = 10;
  static constexpr uint8_t kVersion1 = 0x40;
  static constexpr uint8_t kPush = 0x01;
  static constexpr uint8_t kRgb8 = 0x0b;
  static constexpr uint8_t kRgbw8 = 0x1b;

  DdpPackets(const LedOutput& output, size_t leds, int channels);

  const std::vector<LedDatagram>& frame(const uint8_t* channels) override;

 private:
  size_t packetBytes = 0;  // of data in a full packet
  uint8_t sequence = 1;
};
