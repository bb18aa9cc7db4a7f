/*
 * Places a display inside a larger canvas. parse() reads WIDTHxHEIGHT+X+Y, whole() covers a canvas
 * with the corner at 0, 0, and holds() checks that a display of a given size fits from that
 * corner. pixelsFrom() turns the placement into an origin and scale in GL's coordinates, and
 * unitsFrom() gives the same as fractions of the canvas.
 */
#include "CanvasView.h"

#include <regex>

bool CanvasView::parse(const std::string& text, CanvasView& view, std::string& problem) {
  static const std::regex pattern(
      "([1-9][0-9]{0,4})x([1-9][0-9]{0,4})\\+([0-9]{1,5})\\+([0-9]{1,5})");
  std::smatch parts;
  if (!std::regex_match(text, parts, pattern)) {
    problem = "is not WIDTHxHEIGHT+X+Y";
    return false;
  }
  CanvasView parsed;
  parsed.width = std::stoi(parts[1]);
  parsed.height = std::stoi(parts[2]);
  parsed.x = std::stoi(parts[3]);
  parsed.y = std::stoi(parts[4]);
  if (parsed.width > kMaxSide || parsed.height > kMaxSide) {
    problem = "has a side beyond " + std::to_string(kMaxSide) + " pixels";
    return false;
  }
  // Only the corner is checked here; whether the whole display fits waits for holds(), once its
  // size is known.
  if (parsed.x >= parsed.width || parsed.y >= parsed.height) {
    problem = "puts the display's corner (" + parts[3].str() + ", " + parts[4].str() +
              ") outside the canvas";
    return false;
  }
  view = parsed;
  return true;
}

CanvasView CanvasView::whole(int width, int height) {
  CanvasView view;
  view.width = width;
  view.height = height;
  return view;
}

bool CanvasView::holds(int displayWidth, int displayHeight) const {
  return x + displayWidth <= width && y + displayHeight <= height;
}

CanvasView::Mapping CanvasView::pixelsFrom(int displayHeight, bool yDown) const {
  Mapping mapping;
  mapping.originX = x;
  if (yDown) {
    // The display's top row is y rows down the canvas, and GL's y grows the other way.
    mapping.originY = y + displayHeight;
    mapping.scaleY = -1;
  } else {
    mapping.originY = height - y - displayHeight;  // the display's bottom row, from the bottom
  }
  return mapping;
}

CanvasView::Mapping CanvasView::unitsFrom(int displayWidth, int displayHeight, bool yDown) const {
  const Mapping pixels = pixelsFrom(displayHeight, yDown);
  Mapping units;
  // Dividing by the canvas size gives the display's part of the canvas in 0..1 texture units; a
  // downward mapping keeps its negative scale.
  units.originX = pixels.originX / width;
  units.originY = pixels.originY / height;
  units.scaleX = static_cast<double>(displayWidth) / width;
  units.scaleY = pixels.scaleY * displayHeight / height;
  return units;
}
