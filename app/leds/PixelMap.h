// PixelMap: where the LEDs are on the picture, in the order their controllers expect them. The
// LEDs come in groups: one for a layout given on the command line, or one for each group of a
// JSON layout file (LayoutFile). Each LED is a position in picture coordinates, 0 to 1 with y up;
// each group has the box its LEDs take their colour from (the layout's spacing: a matrix's cell,
// the distance between neighbours on a strip, a ring or a list of points), and may have its own
// outputs and colour order.
// The layouts written as text (--leds):
//   matrix:WxH[:serpentine][:origin=tl|tr|bl|br][:columns][:ledmap=FILE]
//       a W x H grid over the whole picture, one LED at each cell's centre; the first LED in the
//       origin's corner (tl by default), along rows (or columns), every other one reversed with
//       serpentine; ledmap= takes the order from a WLED ledmap.json instead;
//   strip:N:X0,Y0,X1,Y1   N LEDs evenly from (X0, Y0) to (X1, Y1);
//   ring:N:CX,CY,R[,START_DEGREES]   N LEDs on a circle, from START (0: to the right)
//       counter-clockwise, as angles go with y up.
// Limits: every LED within the picture (0..1); at most kMaxLeds in all (170 universes of RGB
// pixels; the outputs' own limits are checked against the colour order, LedOutput).
#pragma once

#include <string>
#include <vector>

#include "LedOutput.h"

struct PixelMap {
  static constexpr size_t kMaxLeds = 170 * 170;
  // The box of a group whose LEDs have no spacing (one LED, or all at one spot).
  static constexpr float kLoneBox = 1.0f / 64;

  struct Led {
    float x = 0;
    float y = 0;
  };
  struct Group {
    std::string name;  // for messages: the layout's text, or "layout.json: group 2"
    size_t first = 0;  // of the map's LEDs
    size_t count = 0;
    float boxWidth = kLoneBox;  // in picture units
    float boxHeight = kLoneBox;
    std::vector<LedOutput> outputs;  // empty: the ones --led-out gives
    std::string order;               // empty: --led-order's
  };

  std::vector<Led> leds;
  std::vector<Group> groups;

  bool empty() const { return leds.empty(); }

  // Adds the LEDs of a layout written as text (the forms above) as a group of its own. False
  // with `problem` ("matrix:0x4: a count of 0") when the text is not a layout or an LED is
  // outside the picture; the map is left as it was then.
  bool addLayout(const std::string& text, std::string& problem);
  // Adds a group of points (each within 0..1, checked by the caller) spaced as they are: the
  // box is the median distance from a point to its nearest neighbour.
  void addPoints(const std::string& name, const std::vector<Led>& points);
  // Adds a matrix's LEDs in the order of a WLED ledmap: `order[cell]` is the place in the
  // chain of the LED in that cell (cells row by row from the top left), -1 where there is none.
  void addMappedMatrix(const std::string& name, int width, int height,
                       const std::vector<int>& order);

  // The smallest box of any group, in picture units: what the picture's size must resolve.
  void smallestBox(float& width, float& height) const;
};
