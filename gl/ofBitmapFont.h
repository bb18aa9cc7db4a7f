// ofBitmapFont: the built-in bitmap font for ofDrawBitmapString: printable ASCII (32..126),
// glyphs of 5x9 pixels (7 above the baseline, 2 below) in cells 8 pixels wide, lines 12 pixels
// apart. The glyphs live in one texture atlas built on the first draw; a string is drawn as one
// mesh of textured quads, one per glyph, in the current colour, through the current renderer.
// Text is laid out for screen coordinates with y growing downward; other characters leave an
// empty cell. The owner must draw with the GL context that was current at the first draw.
#pragma once

#include <string>

#include "ofMesh.h"
#include "ofTexture.h"

class ofBitmapFont {
 public:
  static const int kCellWidth = 8;
  static const int kAscent = 8;   // from the baseline up to the top of the cell
  static const int kDescent = 2;  // from the baseline down to the bottom of the cell
  static const int kLineHeight = 12;

  // (x, y) is the left end of the first line's baseline; "\n" starts a new line kLineHeight
  // lower. Transparent pixels stay untouched: alpha blending is switched on for the draw when
  // the style has blending off.
  void draw(const std::string& text, float x, float y, float z = 0);

  // Whether pixel (x, y) of the character's cell is inked; y counts down from the cell's top.
  static bool isInked(char character, int x, int y);

 private:
  void buildAtlas();
  void addGlyph(char character, float left, float baseline, float z);

  ofTexture atlas;
  ofMesh glyphQuads;
};
