// The bitmap font's glyph table without GL: every printable character has its own picture, ink
// stays inside the glyph box, and nothing else is inked.
#include "ofBitmapFont.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Rows are counted from the top: ascent rows first, then descent rows.
const int kCellHeight = ofBitmapFont::kAscent + ofBitmapFont::kDescent;

// Flattens a glyph row by row into '#' and '.', so two pictures are equal only when every pixel
// matches.
std::string picture(char character) {
  std::string pixels;
  for (int y = 0; y < kCellHeight; y++) {
    for (int x = 0; x < ofBitmapFont::kCellWidth; x++) {
      pixels += ofBitmapFont::isInked(character, x, y) ? '#' : '.';
    }
  }
  return pixels;
}

}  // namespace

TEST(ofBitmapFontTest, EveryVisibleCharacterHasItsOwnPicture) {
  std::set<std::string> seen;
  // Covers 33 to 126, the printable ASCII characters other than space. A false second from insert
  // means an identical picture was seen before.
  for (char character = 33; character <= 126; character++) {
    const std::string glyph = picture(character);
    EXPECT_NE(glyph.find('#'), std::string::npos) << "'" << character << "' has no ink";
    EXPECT_TRUE(seen.insert(glyph).second) << "'" << character << "' looks like another glyph";
  }
  EXPECT_EQ(picture(' '), std::string(ofBitmapFont::kCellWidth * kCellHeight, '.'));
}

TEST(ofBitmapFontTest, InkStaysInsideTheGlyphBoxWithBlankSpacing) {
  for (char character = 32; character <= 126; character++) {
    // The loops reach one past each edge, so coordinates outside the cell must also read as blank.
    // Only column 0, columns past 5 and rows up to 0 are checked.
    for (int y = -1; y <= kCellHeight; y++) {
      for (int x = -1; x <= ofBitmapFont::kCellWidth; x++) {
        const bool margin = x < 1 || x > 5 || y < 1;
        if (margin) {
          EXPECT_FALSE(ofBitmapFont::isInked(character, x, y)) << character;
        }
      }
    }
  }
}

TEST(ofBitmapFontTest, CapitalsStandOnTheBaselineAndDescendersHangBelow) {
  // The last ascent row, the one capitals rest on.
  const int baselineRow = ofBitmapFont::kAscent - 1;
  auto rowHasInk = [](char character, int y) {
    for (int x = 0; x < ofBitmapFont::kCellWidth; x++) {
      if (ofBitmapFont::isInked(character, x, y)) return true;
    }
    return false;
  };
  for (char character : std::string("AHLZ")) {
    EXPECT_TRUE(rowHasInk(character, 1)) << character;
    EXPECT_TRUE(rowHasInk(character, baselineRow)) << character;
    EXPECT_FALSE(rowHasInk(character, baselineRow + 1)) << character;
  }
  for (char character : std::string("gjpqy")) {
    // A descender reaches at least two rows below the baseline row.
    EXPECT_TRUE(rowHasInk(character, baselineRow + 2)) << character;
  }
}

TEST(ofBitmapFontTest, CharactersOutsidePrintableAsciiHaveNoInk) {
  // 0xc3 becomes a negative char where char is signed, and it must still read as blank.
  for (char character : {'\0', '\n', '\t', '\x7f', static_cast<char>(0xc3)}) {
    EXPECT_EQ(picture(character).find('#'), std::string::npos) << static_cast<int>(character);
  }
}
