// BlankPng: the bytes of a valid PNG file of any size whose pixels are all 0, built without
// holding the picture: rows of zeros compress about a thousandfold, so a 20000 x 20000 1-bit
// greyscale file is 49 kB. For tests of pictures too large to decode.
#pragma once

#include <cstdint>
#include <string>

// bitDepth 1, 2, 4, 8 or 16 for greyscale (colorType 0); 8 or 16 for RGB (2) and RGBA (6).
std::string blankPng(std::uint32_t width, std::uint32_t height, int bitDepth = 1,
                     int colorType = 0);
