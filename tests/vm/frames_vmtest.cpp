// Frames on the console display: each one waits for its page flip, so a light shader runs at the
// display's refresh rate, and the vertical blanks it misses are counted from the flips' refresh
// counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ShippedProgram.h"
#include "TempFolder.h"

TEST(LedglowOnKmsFrames, ALightShaderRunsAtTheDisplayRateAndMissesNoVerticalBlank) {
  TempFolder folder("ledglow_kms_frames");
  const std::string shader = folder.write(
      "light.frag",
      "precision mediump float;\n"
      "uniform vec2 u_resolution;\n"
      "void main() { gl_FragColor = vec4(gl_FragCoord.xy / u_resolution, 0.5, 1.0); }\n");
  ChildProcess child(
      ledglowBinary(),
      {shader, "--mode", "640x480", "--frames", "600", "--fps", "--log-level", "notice"},
      {"DISPLAY", "LEDGLOW_DISPLAY=kms"});
  // 600 frames at 60 Hz take 10 s; the bound allows for a start under emulation.
  const ChildResult result = child.finish(180);
  ASSERT_TRUE(result.exited) << "600 frames did not end within 180 s:\n" << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;

  int reports = 0;
  long missed = 0;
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
      missed += vblanksMissed;
      EXPECT_NEAR(rate, 60, 1.5) << line;
      EXPECT_NEAR(median, 1000 / 60.0, 1.0) << line;
    } else if (fields == 3) {
      wholeRun = true;
      EXPECT_EQ(frames, 600) << line;
      EXPECT_NEAR(rate, 60, 3) << line;
    } else {
      EXPECT_LT(fields, 3) << "a rate line without the display's refreshes: " << line;
    }
  }
  EXPECT_GE(reports, 3) << result.output;
  EXPECT_LE(missed, 1) << result.output;
  EXPECT_TRUE(wholeRun) << result.output;
}
