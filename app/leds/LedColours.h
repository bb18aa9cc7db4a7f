// LedColours: the colour a controller is sent for each sampled LED. The sampled colour (8 bits
// a channel, as the picture has it) goes through the gamma curve (--led-gamma, 2.2 by default:
// LEDs are linear in light, pictures are not) and the brightness (--led-brightness, 0..1), in one
// table; for RGBW strips the white is taken out as min(r, g, b); then the channels are written in
// the controller's order (--led-order rgb|grb|brg|rbg|gbr|bgr|rgbw|grbw).
// Used on the LED sender's thread; nothing allocates after construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class LedColours {
 public:
  static constexpr const char* kOrders = "rgb, grb, brg, rbg, gbr, bgr, rgbw or grbw";

  // A controller's channel order: for each channel it is sent, which colour (0 red, 1 green,
  // 2 blue, 3 white).
  struct Order {
    int channels = 3;
    int colour[4] = {0, 1, 2, 3};
  };
  static bool parseOrder(const std::string& text, Order& order);

  LedColours(double gamma, double brightness);

  // The channels of `count` LEDs sampled as RGBA (`rgba`, 4 bytes each), in `order`, into
  // `channels` (order.channels bytes each).
  void convert(const uint8_t* rgba, size_t count, const Order& order, uint8_t* channels) const;
  // The table: what a sampled value becomes.
  uint8_t level(uint8_t sampled) const { return table[sampled]; }

 private:
  uint8_t table[256];
};
