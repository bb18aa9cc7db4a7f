// ofMath: scalar helpers, random numbers, noise and geometry helpers.
#include "ofMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ofLog.h"

// Inputs at or below 1 all expect 1. An exact power maps to itself, and anything above it rounds
// up: 720 gives 1024 and 1025 gives 2048. 1 << 30 is the largest power of two that an int holds,
// so it checks the top of the range.
TEST(ofMath, NextPow2) {
  struct Case {
    int in, out;
  };
  const Case cases[] = {{-5, 1},     {0, 1},       {1, 1},       {2, 2},       {3, 4},
                        {720, 1024}, {1024, 1024}, {1025, 2048}, {1280, 2048}, {1 << 30, 1 << 30}};
  for (const auto& c : cases) EXPECT_EQ(ofNextPow2(c.in), c.out) << "ofNextPow2(" << c.in << ")";
}

TEST(ofMath, Clamp) {
  struct Case {
    float v, min, max, out;
  };
  // When min exceeds max, both 5 and -5 expect 10, the min argument. So the tests pin the lower
  // bound as the one applied last rather than swapping the bounds. With all three values zero the
  // result stays zero.
  const Case cases[] = {{5, 0, 10, 5},  {-1, 0, 10, 0},  {11, 0, 10, 10},
                        {5, 10, 0, 10}, {-5, 10, 0, 10}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ofClamp(c.v, c.min, c.max), c.out)
        << "ofClamp(" << c.v << ", " << c.min << ", " << c.max << ")";
  }
}

// The mapping is linear: (5 - 0) / (10 - 0) * (100 - 0) + 0 = 50. Without the clamp flag, 15 runs
// past the end to 150. With it, the result is held inside the output range whichever way that
// range is ordered.
TEST(ofMath, Map) {
  EXPECT_FLOAT_EQ(ofMap(5, 0, 10, 0, 100), 50);
  EXPECT_FLOAT_EQ(ofMap(15, 0, 10, 0, 100), 150);
  EXPECT_FLOAT_EQ(ofMap(15, 0, 10, 0, 100, true), 100);
  EXPECT_FLOAT_EQ(ofMap(-5, 0, 10, 0, 100, true), 0);
  // Reversed outputs: 100 + 0.2 * (0 - 100) = 80.
  EXPECT_FLOAT_EQ(ofMap(2, 0, 10, 100, 0), 80);
  EXPECT_FLOAT_EQ(ofMap(15, 0, 10, 100, 0, true), 0);  // outputs in either order
  EXPECT_FLOAT_EQ(ofMap(-5, 0, 10, 100, 0, true), 100);
  // A reversed input range also works: (5 - 10) / (0 - 10) = 0.5.
  EXPECT_FLOAT_EQ(ofMap(5, 10, 0, 0, 1), 0.5f);
}

TEST(ofMath, MapWarnsOnAnEmptyInputRange) {
  // The warning goes to stdout, so stdout is captured around the call. The fflush pushes any
  // buffered text out before the capture is read back.
  testing::internal::CaptureStdout();
  float result = ofMap(5, 1, 1, 0, 100);
  std::fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  EXPECT_NE(out.find("[warning] ofMap: avoiding possible divide by zero, check inputMin and "
                     "inputMax\n"),
            std::string::npos)
      << "stdout was: " << out;

  // A range a hair wider than float epsilon maps normally, without a warning.
  testing::internal::CaptureStdout();
  // The width 0.001 is far above float epsilon, so this maps normally. The input equals inputMin,
  // so the result is 0.
  result = ofMap(1, 1, 1.001f, 0, 100);
  std::fflush(stdout);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out, "");
}

// Exact equality only holds if the conversion multiplies in double and rounds to float once at the
// end. The constants are pi / 180 and 180 / pi. The PI-based checks below use FLOAT_EQ because PI
// is a float-rounded constant.
TEST(ofMath, AnglesAreFormedInDouble) {
  EXPECT_EQ(ofDegToRad(180), static_cast<float>(180 * 0.017453292519943295));
  EXPECT_EQ(ofDegToRad(30), static_cast<float>(30 * 0.017453292519943295));
  EXPECT_EQ(ofRadToDeg(1), static_cast<float>(57.29577951308232));
  EXPECT_FLOAT_EQ(ofRadToDeg(static_cast<float>(PI)), 180);
  EXPECT_FLOAT_EQ(ofDegToRad(90), static_cast<float>(HALF_PI));
}

TEST(ofMath, SmallScalars) {
  // This is a 3-4-5 triangle. In 3D the differences are (2, 3, 6), which gives 4 + 9 + 36 = 49 and
  // a square root of 7.
  EXPECT_FLOAT_EQ(ofDist(0, 0, 3, 4), 5);
  EXPECT_FLOAT_EQ(ofDistSquared(0, 0, 3, 4), 25);
  EXPECT_FLOAT_EQ(ofDist(1, 1, 1, 3, 4, 7), 7);
  EXPECT_FLOAT_EQ(ofDistSquared(1, 1, 1, 3, 4, 7), 49);
  EXPECT_FLOAT_EQ(ofLerp(10, 20, 0.25f), 12.5f);
  // ofNormalize clamps to 0..1, so 25 gives 1 and 5 gives 0, while ofInRange includes both ends.
  EXPECT_FLOAT_EQ(ofNormalize(15, 10, 20), 0.5f);
  EXPECT_FLOAT_EQ(ofNormalize(25, 10, 20), 1);
  EXPECT_FLOAT_EQ(ofNormalize(5, 10, 20), 0);
  EXPECT_EQ(ofSign(-3), -1);
  EXPECT_EQ(ofSign(0), 0);
  EXPECT_EQ(ofSign(2), 1);
  EXPECT_TRUE(ofInRange(1, 1, 2));
  EXPECT_TRUE(ofInRange(2, 1, 2));
  EXPECT_FALSE(ofInRange(2.01f, 1, 2));
}

TEST(ofMath, WrapAndAngleDifferences) {
  // ofWrap folds into [min, max): 370 - 360 = 10 and -10 + 360 = 350. A zero-width range returns
  // the bound.
  EXPECT_FLOAT_EQ(ofWrap(370, 0, 360), 10);
  EXPECT_FLOAT_EQ(ofWrap(-10, 0, 360), 350);
  EXPECT_FLOAT_EQ(ofWrap(-10, 360, 0), 350);  // bounds in either order
  EXPECT_FLOAT_EQ(ofWrap(5, 3, 3), 3);
  // ofWrapDegrees folds into a half-turn on either side of zero, so 190 becomes -170. The radian
  // form of 3 * PI lands on -PI, checked within float error.
  EXPECT_FLOAT_EQ(ofWrapDegrees(190), -170);
  EXPECT_FLOAT_EQ(ofWrapDegrees(-190), 170);
  EXPECT_NEAR(ofWrapRadians(static_cast<float>(3 * PI)), static_cast<float>(-PI), 1e-5f);
  // The difference is the shortest signed turn from the first angle to the second. From 350 to 10
  // is +20, and the reverse is -20.
  EXPECT_FLOAT_EQ(ofAngleDifferenceDegrees(350, 10), 20);
  EXPECT_FLOAT_EQ(ofAngleDifferenceDegrees(10, 350), -20);
  // The lerp follows that shortest turn without wrapping its result: 350 + 0.5 * 20 = 360, not 0.
  EXPECT_FLOAT_EQ(ofLerpDegrees(350, 10, 0.5f), 360);
  EXPECT_NEAR(ofAngleDifferenceRadians(0.1f, static_cast<float>(TWO_PI) - 0.1f), -0.2f, 1e-5f);
  EXPECT_NEAR(ofLerpRadians(0, 1, 0.5f), 0.5f, 1e-6f);
}

TEST(ofMath, RandomRangesAndSeeding) {
  ofSeedRandom(42);
  float first[5];
  for (float& f : first) f = ofRandom(100);
  ofSeedRandom(42);
  // Each value drawn after the second seeding must match the stored one exactly.
  for (float f : first) EXPECT_EQ(ofRandom(100), f);  // the same seed repeats the sequence

  ofSeedRandom();
  for (int i = 0; i < 1000; i++) {
    float r = ofRandom(-3, 7);
    EXPECT_GE(r, -3);
    EXPECT_LT(r, 7);
    // The loop runs 1000 draws per form. The range form is checked as half-open [low, high) for
    // either bound order, while ofRandomf and ofRandomuf are checked with inclusive ends.
    r = ofRandom(7, -3);  // bounds in either order
    EXPECT_GE(r, -3);
    EXPECT_LT(r, 7);
    r = ofRandomf();
    EXPECT_GE(r, -1);
    EXPECT_LE(r, 1);
    r = ofRandomuf();
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 1);
  }
  // Equal bounds return that bound.
  EXPECT_EQ(ofRandom(4, 4), 4);
}

TEST(ofMath, NoiseStaysInRangeAndIsSmooth) {
  // Lowest starts at 1 and highest at 0, so the first sample updates both. Each axis steps by a
  // different amount so the four overloads sample unrelated points. ASSERT stops at the first
  // out-of-range value instead of flooding the output across 4000 iterations.
  float lowest = 1, highest = 0;
  for (int i = 0; i < 4000; i++) {
    float x = i * 0.137f - 200, y = i * 0.071f + 3, z = i * 0.213f - 7, w = i * 0.049f;
    const float values[] = {ofNoise(x), ofNoise(x, y), ofNoise(x, y, z), ofNoise(x, y, z, w)};
    for (float v : values) {
      ASSERT_GE(v, 0) << "at " << x << ", " << y << ", " << z << ", " << w;
      ASSERT_LE(v, 1) << "at " << x << ", " << y << ", " << z << ", " << w;
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    const float signedValues[] = {ofSignedNoise(x), ofSignedNoise(x, y), ofSignedNoise(x, y, z),
                                  ofSignedNoise(x, y, z, w)};
    for (float v : signedValues) {
      ASSERT_GE(v, -1);
      ASSERT_LE(v, 1);
    }
  }
  // Both ends of the range must be reached, not just stayed within.
  EXPECT_LT(lowest, 0.25f);  // it actually varies
  EXPECT_GT(highest, 0.75f);

  // Continuous: a tiny step moves the value a tiny amount.
  for (float x = -3; x < 3; x += 0.37f) {
    // A step of 1e-4 may move the value by at most 0.01, checked at 17 points from -3 up to 3.
    EXPECT_NEAR(ofNoise(x), ofNoise(x + 1e-4f), 1e-2f);
    EXPECT_NEAR(ofNoise(x, 0.5f), ofNoise(x + 1e-4f, 0.5f), 1e-2f);
    EXPECT_NEAR(ofNoise(x, 0.5f, 2), ofNoise(x + 1e-4f, 0.5f, 2), 1e-2f);
    EXPECT_NEAR(ofNoise(x, 0.5f, 2, 9), ofNoise(x + 1e-4f, 0.5f, 2, 9), 1e-2f);
  }
  // Deterministic, zero at the 1D lattice points, and the point overloads agree.
  EXPECT_EQ(ofNoise(1.5f, 2.5f), ofNoise(1.5f, 2.5f));
  // At the integer 3 the signed noise is exactly 0 and the unsigned noise exactly 0.5.
  EXPECT_EQ(ofSignedNoise(3.0f), 0);
  EXPECT_EQ(ofNoise(3.0f), 0.5f);
  EXPECT_EQ(ofNoise(ofVec2f(1.5f, 2.5f)), ofNoise(1.5f, 2.5f));
  EXPECT_EQ(ofSignedNoise(ofVec3f(1, 2, 3.5f)), ofSignedNoise(1, 2, 3.5f));
}

TEST(ofMath, InsidePoly) {
  const std::vector<ofPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(ofInsidePoly(5, 5, square));
  EXPECT_TRUE(ofInsidePoly(ofPoint(1, 9), square));
  EXPECT_FALSE(ofInsidePoly(15, 5, square));
  EXPECT_FALSE(ofInsidePoly(-1, 5, square));
  // The L-shape is cut by the vertices (10, 2), (2, 2) and (2, 10). The point (5, 5) lies in the
  // cut-out corner, while (1, 8) sits in the vertical arm.
  const std::vector<ofPoint> ell = {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}};
  EXPECT_TRUE(ofInsidePoly(1, 8, ell));
  EXPECT_FALSE(ofInsidePoly(5, 5, ell));  // in the notch
  // An empty polygon contains nothing.
  EXPECT_FALSE(ofInsidePoly(1, 1, std::vector<ofPoint>()));
}

TEST(ofMath, LineSegmentIntersection) {
  ofPoint hit;
  // The diagonals of a 2 by 2 square cross at (1, 1).
  EXPECT_TRUE(
      ofLineSegmentIntersection(ofPoint(0, 0), ofPoint(2, 2), ofPoint(0, 2), ofPoint(2, 0), hit));
  EXPECT_FLOAT_EQ(hit.x, 1);
  EXPECT_FLOAT_EQ(hit.y, 1);
  EXPECT_TRUE(
      ofLineSegmentIntersection(ofPoint(0, 1), ofPoint(4, 1), ofPoint(3, -1), ofPoint(3, 5), hit));
  EXPECT_FLOAT_EQ(hit.x, 3);
  EXPECT_FLOAT_EQ(hit.y, 1);
  EXPECT_FALSE(ofLineSegmentIntersection(ofPoint(0, 0), ofPoint(1, 1), ofPoint(2, 0), ofPoint(3, 1),
                                         hit));  // parallel
  // The line y = x and the line x + y = 5 meet at (2.5, 2.5), past the end of the first segment at
  // (1, 1).
  EXPECT_FALSE(ofLineSegmentIntersection(ofPoint(0, 0), ofPoint(1, 1), ofPoint(5, 0), ofPoint(0, 5),
                                         hit));  // the lines meet past the ends
}

TEST(ofMath, CurvesPassThroughTheirEnds) {
  const ofPoint a(0, 0, 0), b(1, 2, 0), c(3, 2, 1), d(4, 0, 2);
  // A Bezier curve passes through its outer points a and d, while a Catmull-Rom curve passes
  // through its inner points b and c.
  EXPECT_EQ(ofBezierPoint(a, b, c, d, 0), a);
  EXPECT_EQ(ofBezierPoint(a, b, c, d, 1), d);
  EXPECT_EQ(ofCurvePoint(a, b, c, d, 0), b);
  EXPECT_EQ(ofCurvePoint(a, b, c, d, 1), c);
  // Bezier tangents at the ends point along the control legs.
  EXPECT_EQ(ofBezierTangent(a, b, c, d, 0), (b - a) * 3);
  EXPECT_EQ(ofBezierTangent(a, b, c, d, 1), (d - c) * 3);
  // Catmull-Rom tangents are half the chord of the neighbours.
  EXPECT_EQ(ofCurveTangent(a, b, c, d, 0), (c - a) * 0.5f);
  EXPECT_EQ(ofCurveTangent(a, b, c, d, 1), (d - b) * 0.5f);
  // The tangent is the derivative of the point.
  const float t = 0.3f, e = 1e-3f;
  // The central difference (P(t + e) - P(t - e)) / (2e), with e = 0.001, approximates the
  // derivative. It is compared to the analytic tangent within 0.01.
  ofPoint numeric = (ofBezierPoint(a, b, c, d, t + e) - ofBezierPoint(a, b, c, d, t - e)) / (2 * e);
  EXPECT_TRUE(numeric.match(ofBezierTangent(a, b, c, d, t), 1e-2f));
  numeric = (ofCurvePoint(a, b, c, d, t + e) - ofCurvePoint(a, b, c, d, t - e)) / (2 * e);
  EXPECT_TRUE(numeric.match(ofCurveTangent(a, b, c, d, t), 1e-2f));
}
