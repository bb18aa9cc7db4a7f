// CanvasView: the part of a larger picture, the canvas, that one display shows. A wall of
// displays shows one canvas: each draws its own rectangle of it, the size of its picture, with
// the rectangle's top-left corner at (x, y) of the canvas (y downward, as on the screen). A
// display given no canvas is a canvas of its own size, seen whole.
// What the shaders see follows from it: their size is the canvas's, and their coordinates and
// pointer are the canvas's, mapped from the display's own by an origin and a scale.
// Limits: sides of 1 to 65535 pixels; the rectangle is never turned or scaled on the canvas.
#pragma once

#include <string>

struct CanvasView {
  static constexpr int kMaxSide = 65535;

  int width = 0;  // the canvas; 0: none was given
  int height = 0;
  int x = 0;  // the display's top-left corner on the canvas
  int y = 0;

  // How points of a display map onto the canvas: canvas = origin + scale * display point.
  struct Mapping {
    double originX = 0;
    double originY = 0;
    double scaleX = 1;
    double scaleY = 1;
  };

  // "WIDTHxHEIGHT+X+Y", the corner inside the canvas; false with what is wrong, for a line that
  // quotes the option.
  static bool parse(const std::string& text, CanvasView& view, std::string& problem);
  // A display of that size showing a canvas of its own size.
  static CanvasView whole(int width, int height);

  bool given() const { return width > 0; }
  // A display of that size at (x, y) lies within the canvas.
  bool holds(int displayWidth, int displayHeight) const;

  // For points in GL's window coordinates of a display `displayHeight` pixels high (y upward
  // from its bottom row), onto the canvas's pixels with y upward (GL's, and most dialects'), or
  // downward (ledglow's).
  Mapping pixelsFrom(int displayHeight, bool yDown) const;
  // For points 0..1 over a display of that size (y upward), onto 0..1 over the canvas.
  Mapping unitsFrom(int displayWidth, int displayHeight, bool yDown) const;
};
