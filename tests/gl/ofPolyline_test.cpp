// ofPolyline: point list basics and the arc sampler behind the renderer's circles.
#include "ofPolyline.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ofPolylineTest, CollectsPointsAndTheClosedFlag) {
  ofPolyline line;
  line.addVertex(1, 2);
  line.lineTo(ofPoint(3, 4, 5));
  EXPECT_EQ(line.size(), 2u);
  EXPECT_EQ(line[1], ofPoint(3, 4, 5));
  EXPECT_FALSE(line.isClosed());
  line.close();
  EXPECT_TRUE(line.isClosed());
  line.clear();
  EXPECT_EQ(line.size(), 0u);
  EXPECT_FALSE(line.isClosed());
}

// A full turn at resolution n gives n points one step apart plus the closing point.
TEST(ofPolylineTest, FullUnitArcHasOnePointMoreThanItsResolution) {
  struct Case {
    int resolution;
    std::size_t points;
  };
  // Resolution 20 gives 20 steps plus the closing point, 21 in all. Resolutions 1 and 0 still
  // produce 3 points, as if there were 2 segments.
  for (const Case c : {Case{20, 21}, Case{3, 4}, Case{1, 3}, Case{0, 3}}) {
    ofPolyline circle;
    circle.arc(ofPoint(0, 0, 0), 1, 1, 0, 360, true, c.resolution);
    ASSERT_EQ(circle.size(), c.points) << "resolution " << c.resolution;
    // Mirrors that lower bound of 2 segments so the expected angles use the same step as the
    // sampler.
    const int segments = c.resolution < 2 ? 2 : c.resolution;
    for (std::size_t i = 0; i + 1 < circle.size(); i++) {
      const double angle = 2 * M_PI * i / segments;
      EXPECT_NEAR(circle[i].x, std::cos(angle), 1e-5) << "point " << i;
      EXPECT_NEAR(circle[i].y, std::sin(angle), 1e-5) << "point " << i;
    }
    // The closing point returns to angle 0, that is (1,0). The tolerance allows for float rounding
    // after a full turn.
    EXPECT_NEAR(circle[c.points - 1].x, 1, 2e-7);
    EXPECT_NEAR(circle[c.points - 1].y, 0, 2e-7);
  }
}

TEST(ofPolylineTest, PartialArcsFollowTheirDirectionCentreAndRadii) {
  struct Case {
    bool clockwise;
    std::vector<ofPoint> expected;
  };
  // The radii are 2 in x and 5 in y around (10,20), so angle 0 is (12,20). At resolution 4 each
  // step is 90°. Clockwise reaches 90° in one step. The other direction takes the long way, 270°
  // in three steps through (10,15) and (8,20).
  const Case cases[] = {
      {true, {{12, 20, 3}, {10, 25, 3}}},
      {false, {{12, 20, 3}, {10, 15, 3}, {8, 20, 3}, {10, 25, 3}}},
  };
  for (const Case& c : cases) {
    ofPolyline arc;
    // The centre's z of 3 is carried into every point.
    arc.arc(ofPoint(10, 20, 3), 2, 5, 0, 90, c.clockwise, 4);
    ASSERT_EQ(arc.size(), c.expected.size()) << "clockwise " << c.clockwise;
    for (std::size_t i = 0; i < arc.size(); i++) {
      EXPECT_TRUE(arc[i].match(c.expected[i], 1e-4)) << "point " << i;
    }
  }
}
