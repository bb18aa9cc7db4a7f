// ofRectangle: the x/y aliases across copies, comparison, and the geometry helpers.
#include "ofRectangle.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// EXPECT_FLOAT_EQ allows a few units in the last place, so values derived by scaling or centring
// still match.
void expectRect(const ofRectangle& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x) << "rectangle " << r;
  EXPECT_FLOAT_EQ(r.y, y) << "rectangle " << r;
  EXPECT_FLOAT_EQ(r.width, w) << "rectangle " << r;
  EXPECT_FLOAT_EQ(r.height, h) << "rectangle " << r;
}

}  // namespace

TEST(ofRectangle, Construction) {
  expectRect(ofRectangle(), 0, 0, 0, 0);
  expectRect(ofRectangle(1, 2, 3, 4), 1, 2, 3, 4);
  expectRect(ofRectangle(ofPoint(5, 6, 7), 8, 9), 5, 6, 8, 9);
  EXPECT_EQ(ofRectangle(ofPoint(5, 6, 7), 8, 9).position.z, 0);       // z is never taken over
  // The corners may come in any order: (4,1) and (1,5) give min corner (1,1), width 4 - 1 = 3 and
  // height 5 - 1 = 4.
  expectRect(ofRectangle(ofPoint(4, 1), ofPoint(1, 5)), 1, 1, 3, 4);  // two corners
  ofRectangle r(1, 2, 3, 4);
  EXPECT_EQ(r.getX(), 1);
  EXPECT_EQ(r.getY(), 2);
  EXPECT_EQ(r.getWidth(), 3);
  EXPECT_EQ(r.getHeight(), 4);
  EXPECT_EQ(r.getPosition(), ofPoint(1, 2, 0));
}

TEST(ofRectangle, XAndYAliasTheOwnPosition) {
  ofRectangle r(1, 2, 3, 4);
  // Equal addresses prove x and y share storage with position.x and position.y, so a write through
  // either name is seen by the other.
  EXPECT_EQ(&r.x, &r.position.x);
  EXPECT_EQ(&r.y, &r.position.y);
  r.x = 10;
  EXPECT_EQ(r.position.x, 10);
  r.position.y = 20;
  EXPECT_EQ(r.y, 20);
}

TEST(ofRectangle, CopiesAreIndependent) {
  ofRectangle source(1, 2, 3, 4);
  source.position.z = 9;  // set by hand: copies do not take it over

  ofRectangle copy(source);
  // A copy whose x still pointed at the source's position would pass a value check, so the address
  // is checked too.
  EXPECT_EQ(&copy.x, &copy.position.x);  // bound to its own position, not the source's
  EXPECT_EQ(&copy.y, &copy.position.y);
  expectRect(copy, 1, 2, 3, 4);
  EXPECT_EQ(copy.position.z, 0);
  copy.x = 100;
  copy.y = 200;
  expectRect(source, 1, 2, 3, 4);
  EXPECT_EQ(copy.position.x, 100);
  EXPECT_EQ(copy.position.y, 200);

  ofRectangle assigned;
  assigned = source;
  EXPECT_EQ(&assigned.x, &assigned.position.x);  // assignment never rebinds
  expectRect(assigned, 1, 2, 3, 4);
  EXPECT_EQ(assigned.position.z, 0);
  assigned.x = -1;
  EXPECT_EQ(source.x, 1);

  // The fill constructor copies source three times. Each element's y must alias its own position,
  // or writing one would change the others.
  std::vector<ofRectangle> many(3, source);  // copies made by a container behave the same
  many[1].y = 42;
  EXPECT_EQ(many[0].y, 2);
  EXPECT_EQ(many[2].y, 2);
  EXPECT_EQ(many[1].position.y, 42);
  EXPECT_EQ(source.y, 2);
}

TEST(ofRectangle, Comparison) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(ofRectangle(1, 2, 3, 4) != ofRectangle(1, 2, 3, 4));
  EXPECT_TRUE(ofRectangle(1, 2, 3, 4) == ofRectangle(1, 2, 3, 4));
  // NaN never equals itself, so rectangles with a NaN width differ under both operators. This
  // shows the floats are compared directly.
  EXPECT_TRUE(ofRectangle(1, 2, nan, 4) != ofRectangle(1, 2, nan, 4));
  EXPECT_FALSE(ofRectangle(1, 2, nan, 4) == ofRectangle(1, 2, nan, 4));
  EXPECT_TRUE(ofRectangle(1, 2, 3, 4) != ofRectangle(1, 2, 3, 5));
  EXPECT_TRUE(ofRectangle(1, 2, 3, 4) != ofRectangle(0, 2, 3, 4));
  ofRectangle a(1, 2, 3, 4), b(1, 2, 3, 4);
  a.position.z = 5;
  EXPECT_FALSE(a != b);  // z is not compared
}

TEST(ofRectangle, Edges) {
  // Traced: x 10 with width -4 spans 6 to 10, and y spans 20 to 26. The centre is (8, 23), area 4
  // * 6 = 24 and perimeter 2 * (4 + 6) = 20. Area and aspect ratio use the absolute width.
  ofRectangle r(10, 20, -4, 6);  // negative width reaches left of x
  EXPECT_EQ(r.getMinX(), 6);
  EXPECT_EQ(r.getMaxX(), 10);
  EXPECT_EQ(r.getMinY(), 20);
  EXPECT_EQ(r.getMaxY(), 26);
  EXPECT_EQ(r.getLeft(), 6);
  EXPECT_EQ(r.getRight(), 10);
  EXPECT_EQ(r.getTop(), 20);
  EXPECT_EQ(r.getBottom(), 26);
  EXPECT_EQ(r.getTopLeft(), ofPoint(6, 20));
  EXPECT_EQ(r.getTopRight(), ofPoint(10, 20));
  EXPECT_EQ(r.getBottomLeft(), ofPoint(6, 26));
  EXPECT_EQ(r.getBottomRight(), ofPoint(10, 26));
  EXPECT_EQ(r.getCenter(), ofPoint(8, 23));
  EXPECT_EQ(r.getArea(), 24);
  EXPECT_EQ(r.getPerimeter(), 20);
  EXPECT_FLOAT_EQ(r.getAspectRatio(), 4.0f / 6.0f);
  // Standardized means non-negative width and height. getStandardized returns a fixed copy and
  // leaves r unchanged until standardize() is called.
  EXPECT_FALSE(r.isStandardized());
  expectRect(r.getStandardized(), 6, 20, 4, 6);
  r.standardize();
  EXPECT_TRUE(r.isStandardized());
  expectRect(r, 6, 20, 4, 6);
  EXPECT_TRUE(ofRectangle().isEmpty());
  EXPECT_FALSE(r.isEmpty());
}

TEST(ofRectangle, MoveAndScale) {
  ofRectangle r(0, 0, 10, 20);
  r.translate(5, 6);
  expectRect(r, 5, 6, 10, 20);
  r.translateX(-5);
  r.translateY(-6);
  // After the two translations the position is back at (0, 0), so the scales below change only the
  // sizes: 20 * 0.5 = 10 and 40 * 0.25 = 10.
  r.scale(2);
  expectRect(r, 0, 0, 20, 40);
  r.scale(0.5f, 0.25f);
  expectRect(r, 0, 0, 10, 10);
  // scaleFromCenter keeps the centre (5, 5): size 10 * 3 = 30 gives corner 5 - 15 = -10.
  // setFromCenter then puts a 4x2 rectangle's corner at (-2, -1).
  r.scaleFromCenter(3);
  expectRect(r, -10, -10, 30, 30);
  r.setFromCenter(0, 0, 4, 2);
  expectRect(r, -2, -1, 4, 2);
  // setPosition keeps x and y but drops z.
  r.setPosition(ofPoint(7, 8, 9));
  EXPECT_EQ(r.getPosition(), ofPoint(7, 8, 0));
  expectRect(ofRectangle(1, 1, 2, 2) + ofPoint(3, 4), 4, 5, 2, 2);
}

TEST(ofRectangle, InsideAndIntersects) {
  const ofRectangle r(0, 0, 10, 10);
  EXPECT_TRUE(r.inside(5, 5));
  // The test takes inside to be strict, so a point on the border does not count.
  EXPECT_FALSE(r.inside(0, 5));  // the edge is outside
  EXPECT_FALSE(r.inside(ofPoint(11, 5)));
  EXPECT_TRUE(r.inside(ofRectangle(1, 1, 2, 2)));
  EXPECT_FALSE(r.inside(ofRectangle(5, 5, 10, 10)));
  // Negative sizes span 0 to 10 as well, so (5, 5) is inside.
  EXPECT_TRUE(ofRectangle(10, 10, -10, -10).inside(5, 5));  // negative sizes work too

  EXPECT_TRUE(r.intersects(ofRectangle(5, 5, 10, 10)));
  EXPECT_FALSE(r.intersects(ofRectangle(10, 0, 5, 5)));  // touching edges only
  EXPECT_FALSE(r.intersects(ofRectangle(20, 20, 5, 5)));
  // A segment with both ends outside still intersects when it crosses. The segment from (-5,-5) to
  // (-1,20) stays left of x = 0 and misses.
  EXPECT_TRUE(r.intersects(ofPoint(-5, 5), ofPoint(15, 5)));  // a segment straight through
  EXPECT_TRUE(r.intersects(ofPoint(5, 5), ofPoint(50, 50)));  // one end inside
  EXPECT_FALSE(r.intersects(ofPoint(-5, -5), ofPoint(-1, 20)));
}

TEST(ofRectangle, IntersectionUnionGrow) {
  const ofRectangle a(0, 0, 10, 10), b(5, 5, 10, 10);
  // Overlap is 5 to 10 on both axes. With no overlap the result is an all-zero rectangle, not a
  // negative one.
  expectRect(a.getIntersection(b), 5, 5, 5, 5);
  expectRect(a.getIntersection(ofRectangle(20, 20, 1, 1)), 0, 0, 0, 0);
  expectRect(a.getUnion(b), 0, 0, 15, 15);
  ofRectangle g(0, 0, 1, 1);
  // Traced: (0,0,1,1) grown to (5,-2) spans x 0 to 5 and y -2 to 1. Adding x = -1 widens to 6. The
  // points (0,10) and (7,0) then stretch it to x -1 to 7 and y -2 to 10.
  g.growToInclude(5, -2);
  expectRect(g, 0, -2, 5, 3);
  g.growToInclude(ofRectangle(-1, 0, 1, 1));
  expectRect(g, -1, -2, 6, 3);
  g.growToInclude(ofPoint(0, 10), ofPoint(7, 0));
  expectRect(g, -1, -2, 8, 12);
}

TEST(ofRectangle, AlignAndScaleTo) {
  const ofRectangle target(0, 0, 100, 50);
  ofRectangle r(0, 0, 10, 10);
  // The target centre is (50, 25), so a 10x10 rectangle's corner goes to (45, 20). Right and
  // bottom give 100 - 10 = 90 and 50 - 10 = 40.
  r.alignTo(target);  // centre on centre
  expectRect(r, 45, 20, 10, 10);
  r.alignTo(target, OF_ALIGN_HORZ_RIGHT, OF_ALIGN_VERT_BOTTOM);
  expectRect(r, 90, 40, 10, 10);
  r.alignTo(ofPoint(0, 0), OF_ALIGN_HORZ_LEFT, OF_ALIGN_VERT_TOP);
  expectRect(r, 0, 0, 10, 10);
  // The IGNORE alignment leaves x where it was.
  r.alignToHorz(target, OF_ALIGN_HORZ_IGNORE);
  expectRect(r, 0, 0, 10, 10);
  EXPECT_EQ(target.getHorzAnchor(OF_ALIGN_HORZ_CENTER), 50);
  EXPECT_EQ(target.getVertAnchor(OF_ALIGN_VERT_BOTTOM), 50);

  struct Case {
    ofScaleMode mode;
    float x, y, w, h;
  };
  // FIT scales 10x10 by the shorter target side to 50x50, centred at x = (100 - 50) / 2 = 25. FILL
  // scales by the longer side to 100x100, centred at y = (50 - 100) / 2 = -25. CENTER keeps the
  // size, and STRETCH_TO_FILL takes the target exactly.
  const Case cases[] = {{OF_SCALEMODE_FIT, 25, 0, 50, 50},
                        {OF_SCALEMODE_FILL, 0, -25, 100, 100},
                        {OF_SCALEMODE_CENTER, 45, 20, 10, 10},
                        {OF_SCALEMODE_STRETCH_TO_FILL, 0, 0, 100, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale mode " << c.mode);
    ofRectangle s(0, 0, 10, 10);
    s.scaleTo(target, c.mode);
    expectRect(s, c.x, c.y, c.w, c.h);
  }
}
