// The error band's text: the title, then the report's first lines without the blank ones, each
// cut to the screen's width, with what the bitmap font cannot show replaced; at most kMaxLines
// lines of the report however long it is.
#include "ErrorBand.h"

#include <gtest/gtest.h>

#include <string>

TEST(ErrorBandTest, ShowsTheTitleAndTheReportsFirstLinesCutToTheScreen) {
  struct Case {
    const char* what;
    std::string report;
    int width;
    std::string text;
  };
  std::string longReport;
  for (int i = 1; i <= 20; i++) longReport += "show.frag:" + std::to_string(i) + ": error\n";
  const Case cases[] = {
      {"no report", "", 1280, "show.frag: not reloaded"},
      {"blank lines skipped", "\nshow.frag:4: error: syntax error\n  \r\n\n", 1280,
       "show.frag: not reloaded\nshow.frag:4: error: syntax error"},
      {"at most kMaxLines", longReport, 1280,
       "show.frag: not reloaded\nshow.frag:1: error\nshow.frag:2: error\nshow.frag:3: error\n"
       "show.frag:4: error\nshow.frag:5: error\nshow.frag:6: error"},
      // (100 - 2 * 6 padding) / 8 = 11 cells
      {"cut to the width", "show.frag:4: error: syntax error", 100, "show.fra...\nshow.fra..."},
      {"not printable", "a\tb\x01\xc3\xa9", 1280, "show.frag: not reloaded\na b???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorBand band;
    EXPECT_FALSE(band.isShown());
    band.show("show.frag: not reloaded", c.report, c.width);
    EXPECT_TRUE(band.isShown());
    EXPECT_EQ(band.getText(), c.text);
    band.clear();
    EXPECT_FALSE(band.isShown());
  }
}
