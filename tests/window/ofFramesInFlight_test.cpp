#include "ofFramesInFlight.h"

#include <gtest/gtest.h>

// When a frame will be seen, for a clock that stamps frames with it: nothing is known before
// two flips, then the refresh after the last flip, or the first one still to come in a loop
// that fell behind.
TEST(ofFramesInFlight, AFrameIsExpectedAtTheRefreshAfterTheLastFlip) {
  ofFramesInFlight frames;
  const double period = 1.0 / 50;
  EXPECT_EQ(frames.expectedOnScreen(3).basis, ofFrameOnScreen::Basis::Now);
  frames.frameShown(10, 500);
  const ofFrameOnScreen unknown = frames.expectedOnScreen(10.001);
  EXPECT_EQ(unknown.basis, ofFrameOnScreen::Basis::Now);
  EXPECT_EQ(unknown.seconds, 10.001);
  // A flip two refreshes later (one was missed) measures the period all the same.
  frames.frameShown(10 + 2 * period, 502);
  const ofFrameOnScreen next = frames.expectedOnScreen(10 + 2 * period + 0.002);
  EXPECT_EQ(next.basis, ofFrameOnScreen::Basis::Flips);
  EXPECT_NEAR(next.period, period, 1e-9);
  EXPECT_NEAR(next.seconds, 10 + 3 * period, 1e-9);
  // Drawing that starts 2.5 refreshes after the flip is seen at the third.
  EXPECT_NEAR(frames.expectedOnScreen(10 + 4.5 * period).seconds, 10 + 5 * period, 1e-9);
}
