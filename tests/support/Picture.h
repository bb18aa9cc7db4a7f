// Picture: RGBA pixels, top row first, for checking what the display showed: loaded from a PNG
// (snapshots) or grabbed from an X11 window (screenshots).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return rgba.empty(); }
  std::array<uint8_t, 4> at(int x, int y) const;
  // How many pixels have exactly this colour (alpha ignored).
  int count(uint8_t r, uint8_t g, uint8_t b) const;
  // How many pixels are far from grey: max channel minus min channel above threshold.
  int countColourful(int threshold = 60) const;
  bool operator==(const Picture& other) const { return rgba == other.rgba; }
};

Picture loadPng(const std::string& path);
// Test expectation: the LED display at 1280x720, grey background between coloured dots.
void expectLedPicture(const Picture& picture);
// What keeps `picture` from being the LED display, or "" (for a test that waits for it).
std::string ledPictureProblem(const Picture& picture);
// Test expectation: red, green and blue of the pixel at (x, y) each within `tolerance` of `rgb`
// (a gradient's corner pixel is half a step in).
void expectPixelNear(const Picture& picture, int x, int y, std::array<int, 3> rgb,
                     int tolerance = 3);
// The whole content of the first top-level window of that size on the X display, or empty.
Picture grabX11Window(int width, int height);
// What the X display's screen shows, or empty.
Picture grabX11Screen();
