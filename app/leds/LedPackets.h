// LedPackets: the datagrams one output sends for a frame of its group's LEDs, in the layout of
// its protocol (SacnPackets, ArtNetPackets, DdpPackets), packed by hand: they are fixed byte
// layouts. Each packer makes its buffers once, for its number of LEDs; a frame fills in the data
// and the sequence numbers and hands back the datagrams, the data packets first, then what
// follows them (a universe sync, an ArtSync). A datagram names its destination by number: 0, or
// for sACN sent to each universe's multicast group, the universe's place (the sync universe's
// after the data universes).
// Used on the LED sender's thread; nothing allocates per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "LedOutput.h"
#include "SacnSource.h"

struct LedDatagram {
  const uint8_t* data = nullptr;
  size_t size = 0;
  int destination = 0;
};

class LedPackets {
 public:
  virtual ~LedPackets() = default;

  // A packer for `output`, for `leds` LEDs of `channels` bytes each.
  static std::unique_ptr<LedPackets> make(const LedOutput& output, size_t leds, int channels,
                                          const SacnSource& source);

  // The datagrams of a frame whose channels are `channels` (leds x channels bytes, in order).
  virtual const std::vector<LedDatagram>& frame(const uint8_t* channels) = 0;
  // What an orderly end sends after the last frame (sACN: three stream-terminated packets per
  // universe); nothing by default.
  virtual const std::vector<LedDatagram>& end() { return ending; }

 protected:
  std::vector<uint8_t> buffer;
  std::vector<LedDatagram> datagrams;  // a frame's
  std::vector<LedDatagram> ending;     // the end's
};
