/*
 * Builds the 4x2 quadrants picture with three channels and saves it with openFrameworks. Each row
 * is filled pixel by pixel from the table.
 */
#include "QuadrantsPicture.h"

#include "ofImage.h"

const QuadrantColour kQuadrantColours[2][2] = {{{255, 0, 0}, {0, 255, 0}},
                                               {{0, 0, 255}, {255, 255, 255}}};

ofPixels quadrantsPicture() {
  ofPixels picture;
  picture.allocate(4, 2, 3);
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 4; x++) {
      for (int c = 0; c < 3; c++) {
        // x / 2 picks the two-pixel block: for x = 3, y = 1 the bytes start at (1*4+3)*3 = 21 and
        // take kQuadrantColours[1][1], white.
        picture[(y * 4 + x) * 3 + c] = static_cast<unsigned char>(kQuadrantColours[y][x / 2][c]);
      }
    }
  }
  return picture;
}

bool writeQuadrantsPicture(const std::string& path) {
  return ofSaveImage(quadrantsPicture(), path);
}
