// QuadrantsPicture: the picture of the texture tests, 4x2 pixels: red and green above, blue and
// white below, in blocks of two pixels, so that a picture shown upside down, mirrored or
// stretched the wrong way shows in the colour of any quarter.
#pragma once

#include <array>
#include <string>

#include "ofPixels.h"

using QuadrantColour = std::array<int, 3>;

// [row][column]: the colour of each quarter, top row first.
extern const QuadrantColour kQuadrantColours[2][2];

ofPixels quadrantsPicture();
// Writes it as a PNG file; false when it cannot.
bool writeQuadrantsPicture(const std::string& path);
