// SacnPackets: E1.31 (sACN) as ANSI E1.31-2018 lays it out. A data packet per universe: the root
// layer (preamble, the ACN packet identifier, the sender's CID), the framing layer (the source
// name, priority, the synchronisation address, the universe's sequence number, the options, the
// universe) and the DMP layer (set property, start code 0, the slots); whole pixels only, as many
// as fit in 512 slots. With synchronisation, a universe sync packet (the extended root vector,
// its own sequence number) follows each frame's data, so that every receiver shows the frame at
// once. The end: three data packets per universe with the stream-terminated option, the last
// frame's data in them.
#pragma once

#include "LedPackets.h"

class SacnPackets : public LedPackets {
 public:
  static constexpr size_t kHeader = 126;  // the three layers, the start code included
  static constexpr size_t kPacket = kHeader + LedOutput::kSlots;
  static constexpr size_t kSyncPacket = 49;

  SacnPackets(const LedOutput& output, size_t leds, int channels, const SacnSource& source);

  const std::vector<LedDatagram>& frame(const uint8_t* channels) override;
  const std::vector<LedDatagram>& end() override;

 private:
  size_t universes = 0;
  size_t channelBytes = 0;   // a frame's
  size_t universeBytes = 0;  // of a full universe
  std::vector<uint8_t> sequences;
  uint8_t syncSequence = 0;
  std::vector<uint8_t> terminating;
};
