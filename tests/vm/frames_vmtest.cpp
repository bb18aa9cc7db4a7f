// Frames on the console display: each one waits for its page flip, so no frame rate passes the
// display's refresh rate, and the vertical blanks missed are counted from the flips' refresh
// counts: a report's frames and the blanks it missed add up to the refreshes in its time. (How
// many are missed is the machine's: the emulated one here draws a few frames a second.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Guest.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

TEST(LedglowOnKmsFrames, FramesWaitForTheirFlipsAndWithTheMissedBlanksAddUpToTheRefreshes) {
  TempFolder folder("ledglow_kms_frames");
  const std::string shader = folder.write(
      "light.frag",
      "precision mediump float;\n"
      "uniform vec2 u_resolution;\n"
      "void main() { gl_FragColor = vec4(gl_FragCoord.xy / u_resolution, 0.5, 1.0); }\n");
  ChildProcess child(
      ledglowBinary(),
      {shader, "--mode", "640x480", "--frames", "300", "--fps", "--log-level", "notice"},
      {"DISPLAY", "LEDGLOW_DISPLAY=kms"});
  // 300 frames at 60 Hz take 5 s; the bound allows for a few frames a second under emulation.
  const ChildResult result = endStep(child, "300 frames and their rate lines", 240);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;

  int reports = 0;
  bool wholeRun = false;
  for (const std::string& line : result.lines()) {
    int frames = 0;
    double seconds = 0, rate = 0, median = 0, percentile99 = 0;
    long vblanksMissed = -1;
    const int fields =
        std::sscanf(line.c_str(),
                    "[ledglow:notice] Rendered %d frames in %lf s (%lf fps; frame time median "
                    "%lf ms, 99th percentile %lf ms; %ld vblanks missed)",
                    &frames, &seconds, &rate, &median, &percentile99, &vblanksMissed);
    if (fields == 6) {
      reports++;
      EXPECT_LE(rate, 60.5) << line;
      EXPECT_GE(median, 1000 / 60.0 - 1.0) << line;
      EXPECT_GE(vblanksMissed, 0) << line;
      const double refreshes = 60 * seconds;
      EXPECT_NEAR(frames + vblanksMissed, refreshes, 0.05 * refreshes + 2) << line;
    } else if (fields == 3) {
      wholeRun = true;
      EXPECT_EQ(frames, 300) << line;
      EXPECT_LE(rate, 60.5) << line;
    } else {
      EXPECT_LT(fields, 3) << "a rate line without the display's refreshes: " << line;
    }
  }
  EXPECT_GE(reports, 2) << result.output;
  EXPECT_TRUE(wholeRun) << result.output;
}
