/*
 * Checks the frame pacing helpers: whole milliseconds per frame for a target rate, the sleep that
 * fills out the rest of a frame period (including a millisecond clock that wraps or steps back),
 * and the smoothed frame rate.
 */
#include "ofFramePacing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(FramePacing, MillisPerFrame) {
  struct Case {
    float fps;
    int millis;
  };
  // The result is truncated, not rounded: 1000 / 60 = 16.67 gives 16, and 1000 / 2000 = 0.5 gives
  // 0.
  const Case cases[] = {{60, 16}, {30, 33}, {24, 41}, {1000, 1}, {2000, 0}};
  for (const Case& c : cases) EXPECT_EQ(ofMillisPerFrame(c.fps), c.millis) << c.fps;
}

TEST(FramePacing, SleepIsTheRestOfTheFramePeriod) {
  struct Case {
    int period, work;
    int64_t sleepMicros;
  };
  // The sleep is period minus work, in microseconds, so 16 - 5 = 11 gives 11000. Work past the
  // period gives -1 rather than a negative sleep.
  const Case cases[] = {
      {16, 5, 11000},
      {16, 16, 0},
      {16, 17, -1},
      {0, 0, 0},
      {0, 3, -1},
      // A clock that stepped back sleeps one period, however far it jumped.
      {16, -5, 16000},
      {16, INT32_MIN, 16000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ofPacingSleepMicros(c.period, c.work), c.sleepMicros) << c.period << "/" << c.work;
  }
  // The low 32 bits of the millisecond clock wrap after 49.7 days.
  EXPECT_EQ(ofMillisSince(0xFFFFFFF0u, 0x00000005u), 21);
  EXPECT_EQ(ofMillisSince(100, 116), 16);
}

TEST(FramePacing, MovingAverageAndTheTenMicrosecondRule) {
  float fps = 60, frameRate = 60;
  double lastFrameTime = 0;
  float time = 0;
  for (int n = 1; n <= 20; n++) {
    const float previous = time;
    time += 1.0f / 30.0f;
    ofUpdateFrameRate(time, previous, fps, frameRate, lastFrameTime);
    // Each pass moves the rate a tenth of the way toward 30, so the starting gap of 30 shrinks by
    // a factor of 0.9 per pass.
    EXPECT_NEAR(frameRate, 30 + 30 * std::pow(0.9, n), 0.05) << "after " << n << " passes";
  }
  const float before = frameRate;
  // Frames 5 microseconds apart fall under ten microseconds, so the rate is left alone while the
  // frame time is still recorded.
  ofUpdateFrameRate(1.000005f, 1.0f, fps, frameRate, lastFrameTime);
  EXPECT_EQ(frameRate, before);
  EXPECT_GT(lastFrameTime, 0.0);
  EXPECT_LT(lastFrameTime, 1e-5);
}
