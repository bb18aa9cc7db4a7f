// ErrorBand: a shader's errors on the screen, for --watch: a translucent band across the top of
// the picture with a title and the first lines of the compiler's report in the bitmap font, so
// that what still works stays in sight under it. Shown until cleared (the next good save).
// The text is laid out when it is shown; a frame only draws it.
// Limits: at most kMaxLines lines of the report, each cut to the screen's width; bytes that
// are not printable ASCII show as '?'.
#pragma once

#include <string>

class ErrorBand {
 public:
  static constexpr int kMaxLines = 6;

  // Shows `title` and the first lines of `report` (blank lines skipped), laid out for a screen
  // `screenWidth` pixels wide.
  void show(const std::string& title, const std::string& report, int screenWidth);
  void clear();
  bool isShown() const { return lines > 0; }
  const std::string& getText() const { return text; }

  // Draws the band over whatever the frame holds; nothing when not shown.
  void draw(float screenWidth) const;

 private:
  std::string text;  // the lines, '\n' between them
  int lines = 0;
};
