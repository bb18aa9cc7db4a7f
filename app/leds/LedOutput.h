// LedOutput: where one group of LEDs is sent, as --led-out (or a JSON layout's "out") writes it:
//   sacn://HOST[:PORT][?universe=U&priority=P&sync=S&ttl=T]
//       E1.31 (sACN) data packets, universes U, U+1, ... (1 by default), priority P (0..200,
//       100), universe synchronisation on universe S (U+1000 by default; sync=0: none); HOST
//       may be a multicast group, or `multicast` for each universe's own (239.255.U/256.U%256),
//       sent with a time to live of T hops (1);
//   artnet://HOST[:PORT][?universe=U]   Art-Net 4 ArtDmx to port-addresses U, U+1, ... (0),
//       each frame followed by an ArtSync;
//   ddp://HOST[:PORT]   DDP, as WLED receives it: 480 RGB pixels a packet.
// HOST is a name, an IPv4 address or an IPv6 one in brackets. The default ports are the
// protocols' own: 5568, 6454, 4048.
// How many universes and packets a frame takes follows from the LEDs and their channels.
// Limits: universes 1..63999 for sACN, port-addresses 0..32767 for Art-Net; a pixel is never
// split between universes (170 RGB or 128 RGBW pixels in each).
#pragma once

#include <string>

struct LedOutput {
  enum class Protocol { Sacn, ArtNet, Ddp };
  static constexpr int kMaxUniverses = 170;  // a frame's, for any output
  static constexpr int kSlots = 512;         // a DMX universe's
  static constexpr int kDdpDataBytes = 1440;

  Protocol protocol = Protocol::Sacn;
  std::string url;   // as given, for messages
  std::string host;  // empty: sACN's multicast group of each universe
  int port = 0;
  int universe = 1;
  int priority = 100;
  int syncUniverse = 0;  // 0: no synchronisation
  int ttl = 1;

  // Parses `text`; false with `problem` (one line, naming the output) when it is not one.
  static bool parse(const std::string& text, LedOutput& output, std::string& problem);

  bool perUniverseMulticast() const { return protocol == Protocol::Sacn && host.empty(); }
  // Whole pixels of `channels` bytes in one packet of this protocol.
  int pixelsPerPacket(int channels) const;
  // The data packets of a frame of `leds` LEDs of `channels` bytes: its universes for sACN and
  // Art-Net.
  int packetsPerFrame(size_t leds, int channels) const;
  // "" when a frame of `leds` LEDs of `channels` bytes fits this output's universes, else why.
  std::string checkFits(size_t leds, int channels) const;
  // What a frame takes, for --check: "7 universes (1-7, 170 LEDs each) and a sync packet
  // (universe 1001)".
  std::string describeFrame(size_t leds, int channels) const;
};
