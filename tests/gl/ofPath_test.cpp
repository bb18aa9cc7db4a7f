// ofPath: outlines from moveTo / lineTo / close and their fill by ear clipping.
#include "ofPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Half the absolute cross product of the edges a→b and a→c. For (0,0), (10,0), (0,10) that is
// |10·10 − 0·0| / 2 = 50. The absolute value makes the triangle's winding irrelevant, so either
// winding of the outline sums to the same area.
float triangleArea(const ofPoint& a, const ofPoint& b, const ofPoint& c) {
  return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// Reads points[0] without a check, so the list must hold at least one point. The closing call
// leaves a closed outline for the fill to work on.
ofPath pathThrough(const std::vector<ofPoint>& points) {
  ofPath path;
  path.moveTo(points[0]);
  for (std::size_t i = 1; i < points.size(); i++) path.lineTo(points[i]);
  path.close();
  return path;
}

}  // namespace

TEST(ofPathTest, OutlinesStartAtMoveToAndAfterClose) {
  ofPath path;
  path.moveTo(0, 0);
  path.lineTo(10, 0);
  path.lineTo(10, 10);
  path.close();
  path.lineTo(20, 20);
  path.moveTo(30, 30);
  // The lineTo after close opens a second outline that holds just (20,20). The moveTo then opens a
  // third outline.
  ASSERT_EQ(path.getOutline().size(), 3u);
  EXPECT_TRUE(path.getOutline()[0].isClosed());
  EXPECT_EQ(path.getOutline()[0].size(), 3u);
  EXPECT_EQ(path.getOutline()[1].size(), 1u);
  EXPECT_EQ(path.getOutline()[2][0], ofPoint(30, 30));
}

// The fill covers the outline exactly: the polygon's area in at most n - 2 triangles.
TEST(ofPathTest, TessellationCoversSimplePolygons) {
  struct Case {
    const char* name;
    std::vector<ofPoint> outline;
    std::size_t maxTriangles;
    float area;
  };
  // The expected areas follow from the shapes. The L is a 20×10 bar plus a 10×10 block, giving
  // 300. Six vertices allow at most 4 triangles. The last two cases enclose nothing, so they
  // expect no triangles and zero area.
  const Case cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2, 100},
      {"square, other winding", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2, 100},
      {"L shape", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 4, 300},
      {"repeated closing point", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, 1, 50},
      {"collinear point", {{0, 0}, {5, 0}, {10, 0}, {10, 10}}, 2, 50},
      {"too few points", {{0, 0}, {10, 0}}, 0, 0},
      {"no area", {{0, 0}, {5, 0}, {10, 0}}, 0, 0},
  };
  for (const Case& c : cases) {
    ofPath path = pathThrough(c.outline);
    const std::vector<ofPoint>& fill = path.getTessellation();
    // The size is checked for whole triangles before the loop reads vertices three at a time, so
    // the loop never reads past the end.
    ASSERT_EQ(fill.size() % 3, 0u) << c.name;
    EXPECT_LE(fill.size() / 3, c.maxTriangles) << c.name;
    float area = 0;
    for (std::size_t i = 0; i < fill.size(); i += 3) {
      area += triangleArea(fill[i], fill[i + 1], fill[i + 2]);
    }
    EXPECT_NEAR(area, c.area, 1e-3) << c.name;
  }
}

TEST(ofPathTest, TessellationFollowsChanges) {
  ofPath path = pathThrough({{0, 0}, {10, 0}, {0, 10}});
  EXPECT_EQ(path.getTessellation().size(), 3u);
  path.moveTo(20, 20);
  path.lineTo(30, 20);
  path.lineTo(20, 30);
  EXPECT_EQ(path.getTessellation().size(), 6u);
  path.clear();
  EXPECT_TRUE(path.getTessellation().empty());
}

TEST(ofPathTest, SelfIntersectingOutlineEndsWithoutHanging) {
  ofPath bowTie = pathThrough({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  // Four points allow at most 2 triangles, which is 6 vertices. The fill only has to return and
  // stay within that bound.
  EXPECT_LE(bowTie.getTessellation().size(), 6u);
}
