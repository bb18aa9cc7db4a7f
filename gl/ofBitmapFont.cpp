// ofBitmapFont: the glyph table of the built-in font (our own 5x9 design), its texture atlas and
// the layout of strings into textured quads.
#include "ofBitmapFont.h"

#include <cstring>
#include <vector>

#include "ofGraphics.h"
#include "ofStyle.h"

namespace {

// This is printable ASCII. A glyph's index in kGlyphs is character - kFirstCharacter, so ' ' is
// entry 0 and '~' entry 94.
const char kFirstCharacter = 32;
const char kLastCharacter = 126;
// 8 above the baseline plus 2 below gives cells 10 pixels tall.
const int kCellHeight = ofBitmapFont::kAscent + ofBitmapFont::kDescent;
// A 5x9 glyph inside an 8x10 cell. With the offsets below it covers cell columns 1..5 and rows
// 1..9. The glyph's rows 1-7 are cell rows 1-7, ending on the baseline at cell row 8. Rows 8-9
// fill cell rows 8-9, below the baseline, with no spare row at the bottom.
const int kGlyphColumns = 5;
const int kGlyphRows = 9;
// Where a glyph sits in its cell: one blank column on the left, one blank row on top, so that
// its seventh row ends on the baseline.
const int kGlyphLeft = 1;
const int kGlyphTop = 1;
// 16 x 6 = 96 cells hold the 95 glyphs with one cell unused. The atlas is 16*8 = 128 pixels wide
// and 6*10 = 60 pixels high.
const int kAtlasColumns = 16;
const int kAtlasRows = 6;
const int kAtlasWidth = kAtlasColumns * ofBitmapFont::kCellWidth;
const int kAtlasHeight = kAtlasRows * kCellHeight;

// One glyph per printable character from the space on: rows of five pixels from the top, '#'
// inked, separated by spaces. Rows 1-7 stand on the baseline, rows 8-9 hang below it; missing
// trailing rows are blank.
const char* const kGlyphs[] = {
    "",                                                       // space
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",              // !
    ".#.#. .#.#.",                                            // "
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",              // #
    "..#.. .#### #.#.. .###. ..#.# ####. ..#..",              // $
    "##..# ##..# ...#. ..#.. .#... #..## #..##",              // %
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",              // &
    "..#.. ..#..",                                            // '
    "...#. ..#.. .#... .#... .#... ..#.. ...#.",              // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",              // )
    "..... ..#.. #.#.# .###. #.#.# ..#..",                    // *
    "..... ..#.. ..#.. ##### ..#.. ..#..",                    // +
    "..... ..... ..... ..... ..... ..#.. ..#.. .#...",        // ,
    "..... ..... ..... #####",                                // -
    "..... ..... ..... ..... ..... ..... ..#..",              // .
    "....# ....# ...#. ..#.. .#... #.... #....",              // /
    ".###. #...# #..## #.#.# ##..# #...# .###.",              // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",              // 1
    ".###. #...# ....# ...#. ..#.. .#... #####",              // 2
    "####. ....# ....# .###. ....# ....# ####.",              // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.",              // 4
    "##### #.... ####. ....# ....# #...# .###.",              // 5
    "..##. .#... #.... ####. #...# #...# .###.",              // 6
    "##### ....# ...#. ..#.. .#... .#... .#...",              // 7
    ".###. #...# #...# .###. #...# #...# .###.",              // 8
    ".###. #...# #...# .#### ....# ...#. .##..",              // 9
    "..... ..... ..#.. ..... ..... ..... ..#..",              // :
    "..... ..... ..#.. ..... ..... ..... ..#.. .#...",        // ;
    "...#. ..#.. .#... #.... .#... ..#.. ...#.",              // <
    "..... ..... ##### ..... #####",                          // =
    ".#... ..#.. ...#. ....# ...#. ..#.. .#...",              // >
    ".###. #...# ....# ...#. ..#.. ..... ..#..",              // ?
    ".###. #...# #.### #.#.# #.### #.... .###.",              // @
    ".###. #...# #...# ##### #...# #...# #...#",              // A
    "####. #...# #...# ####. #...# #...# ####.",              // B
    ".###. #...# #.... #.... #.... #...# .###.",              // C
    "###.. #..#. #...# #...# #...# #..#. ###..",              // D
    "##### #.... #.... ####. #.... #.... #####",              // E
    "##### #.... #.... ####. #.... #.... #....",              // F
    ".###. #...# #.... #.### #...# #...# .####",              // G
    "#...# #...# #...# ##### #...# #...# #...#",              // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",              // I
    "..### ...#. ...#. ...#. ...#. #..#. .##..",              // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",              // K
    "#.... #.... #.... #.... #.... #.... #####",              // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",              // M
    "#...# #...# ##..# #.#.# #..## #...# #...#",              // N
    ".###. #...# #...# #...# #...# #...# .###.",              // O
    "####. #...# #...# ####. #.... #.... #....",              // P
    ".###. #...# #...# #...# #.#.# #..#. .##.#",              // Q
    "####. #...# #...# ####. #.#.. #..#. #...#",              // R
    ".#### #.... #.... .###. ....# ....# ####.",              // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",              // T
    "#...# #...# #...# #...# #...# #...# .###.",              // U
    "#...# #...# #...# #...# #...# .#.#. ..#..",              // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",              // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",              // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",              // Y
    "##### ....# ...#. ..#.. .#... #.... #####",              // Z
    ".###. .#... .#... .#... .#... .#... .###.",              // [
    "#.... #.... .#... ..#.. ...#. ....# ....#",              // backslash
    ".###. ...#. ...#. ...#. ...#. ...#. .###.",              // ]
    "..#.. .#.#. #...#",                                      // ^
    "..... ..... ..... ..... ..... ..... ..... #####",        // _
    ".#... ..#..",                                            // `
    "..... ..... .###. ....# .#### #...# .####",              // a
    "#.... #.... ####. #...# #...# #...# ####.",              // b
    "..... ..... .###. #.... #.... #.... .###.",              // c
    "....# ....# .#### #...# #...# #...# .####",              // d
    "..... ..... .###. #...# ##### #.... .###.",              // e
    "..##. .#... .#... ###.. .#... .#... .#...",              // f
    "..... ..... .#### #...# #...# #...# .#### ....# .###.",  // g
    "#.... #.... ####. #...# #...# #...# #...#",              // h
    "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",              // i
    "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##..",  // j
    "#.... #.... #..#. #.#.. ##... #.#.. #..#.",              // k
    ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",              // l
    "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#",              // m
    "..... ..... ####. #...# #...# #...# #...#",              // n
    "..... ..... .###. #...# #...# #...# .###.",              // o
    "..... ..... ####. #...# #...# #...# ####. #.... #....",  // p
    "..... ..... .#### #...# #...# #...# .#### ....# ....#",  // q
    "..... ..... #.##. ##..# #.... #.... #....",              // r
    "..... ..... .#### #.... .###. ....# ####.",              // s
    ".#... .#... ###.. .#... .#... .#..# ..##.",              // t
    "..... ..... #...# #...# #...# #..## .##.#",              // u
    "..... ..... #...# #...# #...# .#.#. ..#..",              // v
    "..... ..... #...# #...# #.#.# #.#.# .#.#.",              // w
    "..... ..... #...# .#.#. ..#.. .#.#. #...#",              // x
    "..... ..... #...# #...# #...# #...# .#### ....# .###.",  // y
    "..... ..... ##### ...#. ..#.. .#... #####",              // z
    "...## ..#.. ..#.. ##... ..#.. ..#.. ...##",              // {
    "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",        // |
    "##... ..#.. ..#.. ...## ..#.. ..#.. ##...",              // }
    "..... ..... .#... #.#.# ...#.",                          // ~
};

// Adding or dropping a table line fails the build, so the index character - kFirstCharacter stays
// aligned with its glyph.
static_assert(sizeof(kGlyphs) / sizeof(kGlyphs[0]) == kLastCharacter - kFirstCharacter + 1,
              "one glyph per printable character");

// A char above 127 is rejected whether char is signed (it compares below 32) or unsigned (it
// compares above 126).
bool isPrintable(char character) {
  return character >= kFirstCharacter && character <= kLastCharacter;
}

}  // namespace

// Cell coordinates become glyph coordinates by subtracting the one-pixel offsets. Each table row
// takes six characters (five pixels and a separator), so the index is row * 6 + column. For
// example, 'T' at cell (3, 1) is glyph column 2, row 0, index 2, which is '#'. The strlen test
// makes missing trailing rows blank: '-' has 23 characters, so its row 5 (index 30) is unlit, and
// the empty space glyph is blank everywhere.
bool ofBitmapFont::isInked(char character, int x, int y) {
  if (!isPrintable(character)) return false;
  const int column = x - kGlyphLeft, row = y - kGlyphTop;
  if (column < 0 || column >= kGlyphColumns || row < 0 || row >= kGlyphRows) return false;
  const char* glyph = kGlyphs[character - kFirstCharacter];
  const size_t index = row * (kGlyphColumns + 1) + column;
  return index < std::strlen(glyph) && glyph[index] == '#';
}

// Runs once per font, from the first draw, and needs a current GL context. The buffer is 128 * 60
// * 4 bytes. The loops write alpha over every pixel of each used cell, so only the unused last
// cell keeps its opaque white, and no glyph's coordinates reach it. For example, 'A' (65) is cell
// 33, at column 1 and row 2 of the atlas, so its cell starts at pixel (8, 20).
void ofBitmapFont::buildAtlas() {
  // White everywhere, so that the drawing colour shows; the glyphs are in the alpha.
  std::vector<unsigned char> rgba(kAtlasWidth * kAtlasHeight * 4, 255);
  for (char character = kFirstCharacter; character <= kLastCharacter; character++) {
    const int cell = character - kFirstCharacter;
    const int cellLeft = (cell % kAtlasColumns) * kCellWidth;
    const int cellTop = (cell / kAtlasColumns) * kCellHeight;
    for (int y = 0; y < kCellHeight; y++) {
      for (int x = 0; x < kCellWidth; x++) {
        const int pixel = (cellTop + y) * kAtlasWidth + cellLeft + x;
        rgba[pixel * 4 + 3] = isInked(character, x, y) ? 255 : 0;
      }
    }
  }
  // Nearest filtering keeps the glyph pixels hard-edged when text is scaled. Setting the mesh mode
  // here is enough because buildAtlas runs before the first glyph is added.
  atlas.allocate(kAtlasWidth, kAtlasHeight, GL_RGBA);
  atlas.loadData(rgba.data(), kAtlasWidth, kAtlasHeight, GL_RGBA);
  atlas.setTextureMinMagFilter(GL_NEAREST, GL_NEAREST);
  glyphQuads.setMode(OF_PRIMITIVE_TRIANGLES);
}

// Finds the glyph's cell in the atlas the same way buildAtlas placed it, and turns that pixel
// rectangle into texture coordinates through the texture. The quad spans the whole cell, kAscent
// above the baseline to kDescent below. The cell's blank columns therefore space neighbouring
// glyphs. For example, left 10 and baseline 50 give x 10..18 and y 42..52.
void ofBitmapFont::addGlyph(char character, float left, float baseline, float z) {
  const int cell = character - kFirstCharacter;
  const float cellLeft = (cell % kAtlasColumns) * kCellWidth;
  const float cellTop = (cell / kAtlasColumns) * kCellHeight;
  const ofVec3f texTopLeft = atlas.getCoordFromPoint(cellLeft, cellTop);
  const ofVec3f texBottomRight =
      atlas.getCoordFromPoint(cellLeft + kCellWidth, cellTop + kCellHeight);

  const float right = left + kCellWidth;
  const float top = baseline - kAscent, bottom = baseline + kDescent;
  const ofVec3f corners[4] = {
      {left, top, z}, {right, top, z}, {right, bottom, z}, {left, bottom, z}};
  const ofVec2f coords[4] = {{texTopLeft.x, texTopLeft.y},
                             {texBottomRight.x, texTopLeft.y},
                             {texBottomRight.x, texBottomRight.y},
                             {texTopLeft.x, texBottomRight.y}};
  // Two triangles, 0-1-2 and 0-2-3, make six vertices per glyph with no index buffer. Each vertex
  // is followed by its own texture coordinate, so the vertex and texture coordinate lists stay
  // paired.
  for (int corner : {0, 1, 2, 0, 2, 3}) {
    glyphQuads.addVertex(corners[corner]);
    glyphQuads.addTexCoord(coords[corner]);
  }
}

// The mesh is cleared and rebuilt on every call, so nothing from an earlier string survives. Every
// character except '\n' advances the pen one cell. This includes spaces and characters without a
// glyph, which leave a gap. For example, "ab\nc" at (10, 20) places 'a' at x 10 and 'b' at x 18,
// and 'c' at x 10 on baseline 32.
void ofBitmapFont::draw(const std::string& text, float x, float y, float z) {
  if (!atlas.isAllocated()) buildAtlas();
  glyphQuads.clear();
  float penX = x, baseline = y;
  for (char character : text) {
    if (character == '\n') {
      penX = x;
      baseline += kLineHeight;
      continue;
    }
    if (isPrintable(character) && character != ' ') addGlyph(character, penX, baseline, z);
    penX += kCellWidth;
  }
  // An empty string, or one of only spaces and newlines, makes no GL calls at all.
  if (glyphQuads.getNumVertices() == 0) return;

  // Blending is switched off again afterwards only when this draw switched it on. A style that
  // already has a blend mode keeps it untouched.
  const bool blendForThisDraw = ofGetStyle().blendMode == OF_BLENDMODE_DISABLED;
  if (blendForThisDraw) ofEnableAlphaBlending();
  // Selecting unit 0 first makes the bind below attach the atlas to unit 0, even if an earlier
  // call left another unit active.
  glActiveTexture(GL_TEXTURE0);
  atlas.bind();
  glyphQuads.draw();
  atlas.unbind();
  if (blendForThisDraw) ofDisableAlphaBlending();
}
