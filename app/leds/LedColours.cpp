/*
 * Builds the gamma and brightness table once and turns sampled RGBA into controller channel bytes
 * with it. parseOrder makes the Order that convert reads: for each channel sent, the index of its
 * colour.
 */
#include "LedColours.h"

#include <algorithm>
#include <cmath>
#include <iterator>

bool LedColours::parseOrder(const std::string& text, Order& order) {
  static const char* const kKnown[] = {"rgb", "grb", "brg", "rbg", "gbr", "bgr", "rgbw", "grbw"};
  if (std::find(std::begin(kKnown), std::end(kKnown), text) == std::end(kKnown)) return false;
  order.channels = static_cast<int>(text.size());
  for (int channel = 0; channel < order.channels; channel++) {
    // Each letter's place in "rgbw" is its colour: "grb" gives colour {1, 0, 2}, so green is sent
    // first.
    order.colour[channel] =
        static_cast<int>(std::string("rgbw").find(text[static_cast<size_t>(channel)]));
  }
  return true;
}

LedColours::LedColours(double gamma, double brightness) {
  for (int value = 0; value < 256; value++) {
    const double light = std::pow(value / 255.0, gamma) * brightness;
    // Clamped to 1 so a brightness above 1 stays in range; with gamma 2.2 and brightness 1, 128
    // becomes round(0.2196 × 255) = 56.
    table[value] = static_cast<uint8_t>(std::lround(std::min(1.0, light) * 255));
  }
}

void LedColours::convert(const uint8_t* rgba, size_t count, const Order& order,
                         uint8_t* channels) const {
  const bool white = order.channels == 4;
  for (size_t led = 0; led < count; led++, rgba += 4, channels += order.channels) {
    uint8_t colour[4] = {table[rgba[0]], table[rgba[1]], table[rgba[2]], 0};
    if (white) {
      // From table values 200, 150, 100 the white is 100, leaving red, green and blue at 100, 50
      // and 0.
      colour[3] = std::min({colour[0], colour[1], colour[2]});
      for (int c = 0; c < 3; c++) colour[c] = static_cast<uint8_t>(colour[c] - colour[3]);
    }
    for (int channel = 0; channel < order.channels; channel++) {
      channels[channel] = colour[order.colour[channel]];
    }
  }
}
