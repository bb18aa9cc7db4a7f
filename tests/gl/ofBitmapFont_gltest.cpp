// The bitmap font against a real GL context: text drawn in the current colour, pixel for pixel
// where the glyph table says, nothing outside its box, transparent parts left alone, and new
// lines 12 pixels lower.
#include "ofBitmapFont.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

#include "GLES2RendererFixture.h"

class ofBitmapFontTest : public GLES2RendererFixture {
 protected:
  // Whether the frame shows exactly the character's cell at (left, baseline): ink colour where
  // inked, background elsewhere.
  void expectGlyph(char character, int left, int baseline, RGBA ink, RGBA background) {
    const int top = baseline - ofBitmapFont::kAscent;
    for (int y = 0; y < ofBitmapFont::kAscent + ofBitmapFont::kDescent; y++) {
      for (int x = 0; x < ofBitmapFont::kCellWidth; x++) {
        const RGBA expected = ofBitmapFont::isInked(character, x, y) ? ink : background;
        ASSERT_EQ(context->pixel(left + x, top + y), expected)
            << "'" << character << "' pixel (" << x << ", " << y << ")";
      }
    }
  }

  ofBitmapFont font;
};

TEST_F(ofBitmapFontTest, TextDrawsItsGlyphsInTheCurrentColour) {
  blackFrameWhiteInk();
  ofSetColor(255, 0, 0);
  font.draw("Hg!", 100, 200);
  const RGBA red = {255, 0, 0, 255}, black = {0, 0, 0, 255};
  expectGlyph('H', 100, 200, red, black);
  expectGlyph('g', 108, 200, red, black);
  expectGlyph('!', 116, 200, red, black);
  EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending is back off after the draw";
}

TEST_F(ofBitmapFontTest, NothingIsDrawnOutsideTheTextBox) {
  blackFrameWhiteInk();
  font.draw("W@", 300, 100);
  const std::vector<uint8_t> frame = context->pixels();
  int inside = 0;
  for (int y = 0; y < context->height(); y++) {
    for (int x = 0; x < context->width(); x++) {
      if (frame[(y * context->width() + x) * 4] == 0) continue;
      const bool inBox = x >= 300 && x < 316 && y >= 92 && y < 102;
      ASSERT_TRUE(inBox) << "ink at (" << x << ", " << y << ")";
      inside++;
    }
  }
  EXPECT_GT(inside, 20);
}

TEST_F(ofBitmapFontTest, NewLineStartsTwelvePixelsLowerAtTheLeftEdge) {
  ofClear(0, 0, 255, 255);
  ofSetColor(255, 255, 0);
  font.draw("ab\nc", 20, 40);
  const RGBA yellow = {255, 255, 0, 255}, blue = {0, 0, 255, 255};
  expectGlyph('a', 20, 40, yellow, blue);
  expectGlyph('b', 28, 40, yellow, blue);
  expectGlyph('c', 20, 52, yellow, blue);
}

TEST_F(ofBitmapFontTest, EmptyAndBlankTextDrawNothing) {
  blackFrameWhiteInk();
  font.draw("", 10, 10);
  font.draw("   \n ", 10, 10);
  const std::vector<uint8_t> frame = context->pixels();
  for (size_t i = 0; i < frame.size(); i += 4) ASSERT_EQ(frame[i], 0) << i / 4;
}
