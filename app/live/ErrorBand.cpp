/*
 * show lays out the title and report once into text and counts the lines. draw paints a
 * translucent band sized by that count, with the text over it. clear empties both, after which
 * draw does nothing.
 */
#include "ErrorBand.h"

#include <sstream>

#include "ofBitmapFont.h"
#include "ofGraphics.h"

namespace {

constexpr int kPadding = 6;  // pixels around the text

// `line` cut to `columns` cells, with what the font cannot show as '?'.
std::string printable(const std::string& line, size_t columns) {
  std::string shown;
  for (char c : line) {
    // Cutting happens only when a further character arrives, so a line exactly columns long stays
    // whole; with columns 10, a 15-character line becomes its first 7 characters and "...".
    if (shown.size() == columns) {
      if (columns >= 3) shown.replace(columns - 3, 3, "...");
      break;
    }
    shown += c == '\t' ? ' ' : (c >= 32 && c < 127) ? c : '?';
  }
  return shown;
}

}  // namespace

void ErrorBand::show(const std::string& title, const std::string& report, int screenWidth) {
  const int cells = (screenWidth - 2 * kPadding) / ofBitmapFont::kCellWidth;
  const size_t columns = static_cast<size_t>(cells > 0 ? cells : 1);
  text = printable(title, columns);
  lines = 1;
  std::istringstream in(report);
  // lines counts the title, so the loop stops after kMaxLines report lines; blank lines are
  // skipped without being counted.
  for (std::string line; lines < 1 + kMaxLines && std::getline(in, line);) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    text += "\n" + printable(line, columns);
    lines++;
  }
}

void ErrorBand::clear() {
  text.clear();
  lines = 0;
}

void ErrorBand::draw(float screenWidth) const {
  if (lines == 0) return;
  const float height = 2 * kPadding + lines * ofBitmapFont::kLineHeight;
  ofPushStyle();
  ofEnableAlphaBlending();
  ofFill();
  ofSetColor(48, 0, 0, 200);  // dark red, with the picture showing through
  ofRect(0, 0, screenWidth, height);
  ofSetColor(255, 224, 160);
  ofDrawBitmapString(text, kPadding, kPadding + ofBitmapFont::kAscent);
  ofPopStyle();
}
