// Vectors: plain layout, operators, lengths, cross products, rotation and conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "ofVec2f.h"
#include "ofVec3f.h"
#include "ofVec4f.h"

namespace {

void expectVec3Near(const ofVec3f& actual, const ofVec3f& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "actual " << actual << ", expected " << expected;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "actual " << actual << ", expected " << expected;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "actual " << actual << ", expected " << expected;
}

}  // namespace

TEST(ofVec, PlainLayout) {
  static_assert(sizeof(ofVec2f) == 2 * sizeof(float), "ofVec2f holds two floats only");
  static_assert(sizeof(ofVec3f) == 3 * sizeof(float), "ofVec3f holds three floats only");
  static_assert(sizeof(ofVec4f) == 4 * sizeof(float), "ofVec4f holds four floats only");
  // Trivially copyable means a byte copy such as memcpy gives an equal vector.
  static_assert(std::is_trivially_copyable<ofVec3f>::value, "copied like a plain record");
  // With standard layout the first member sits at the object's address, which the pointer checks
  // below depend on.
  static_assert(std::is_standard_layout<ofVec4f>::value, "x is the first float");
  // ofPoint is the same type, so every ofPoint in the other tests behaves as tested here.
  static_assert(std::is_same<ofPoint, ofVec3f>::value, "ofPoint is ofVec3f");

  ofVec4f v(1, 2, 3, 4);
  const float* p = v.getPtr();
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[3], 4);
  EXPECT_EQ(v[2], 3);
  // operator[] returns a writable reference: assigning index 1 changes y.
  v[1] = 7;
  EXPECT_EQ(v.y, 7);
}

TEST(ofVec, DefaultsAndConversions) {
  EXPECT_EQ(ofVec2f(), ofVec2f(0, 0));
  EXPECT_EQ(ofVec3f(), ofVec3f(0, 0, 0));
  EXPECT_EQ(ofVec4f(), ofVec4f(0, 0, 0, 0));
  EXPECT_EQ(ofVec3f(1, 2), ofVec3f(1, 2, 0));
  // One float fills all three components, while two floats leave z at 0.
  EXPECT_EQ(ofVec3f(5.0f), ofVec3f(5, 5, 5));

  EXPECT_EQ(ofVec2f(ofVec3f(1, 2, 3)), ofVec2f(1, 2));
  EXPECT_EQ(ofVec2f(ofVec4f(1, 2, 3, 4)), ofVec2f(1, 2));
  EXPECT_EQ(ofVec3f(ofVec2f(1, 2)), ofVec3f(1, 2, 0));
  EXPECT_EQ(ofVec3f(ofVec4f(1, 2, 3, 4)), ofVec3f(1, 2, 3));
  // Widening fills with 0, including w, so a point turned into an ofVec4f has w 0, not 1.
  EXPECT_EQ(ofVec4f(ofVec3f(1, 2, 3)), ofVec4f(1, 2, 3, 0));
  EXPECT_EQ(ofVec4f(ofVec2f(1, 2)), ofVec4f(1, 2, 0, 0));
}

TEST(ofVec, Operators) {
  ofVec3f a(1, 2, 3), b(4, 5, 6);
  EXPECT_EQ(a + b, ofVec3f(5, 7, 9));
  EXPECT_EQ(b - a, ofVec3f(3, 3, 3));
  // Multiplying or dividing two vectors works per component, not as a dot or cross product: 4/1,
  // 5/2, 6/3.
  EXPECT_EQ(a * b, ofVec3f(4, 10, 18));
  EXPECT_EQ(b / a, ofVec3f(4, 2.5f, 2));
  EXPECT_EQ(a * 2, ofVec3f(2, 4, 6));
  EXPECT_EQ(2 * a, ofVec3f(2, 4, 6));
  EXPECT_EQ(a / 2, ofVec3f(0.5f, 1, 1.5f));
  // Adding a scalar adds it to each component.
  EXPECT_EQ(a + 1, ofVec3f(2, 3, 4));
  EXPECT_EQ(-a, ofVec3f(-1, -2, -3));

  ofVec3f c = a;
  c += b;
  c -= ofVec3f(1, 1, 1);
  c *= 2;
  c /= ofVec3f(2, 2, 2);
  // Traced: (1,2,3) + (4,5,6) = (5,7,9), minus 1 gives (4,6,8), times 2 gives (8,12,16), divided
  // by 2 gives (4,6,8).
  EXPECT_EQ(c, ofVec3f(4, 6, 8));
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a == b);
  // match compares within a tolerance, unlike ==, so a difference of 1e-5 in x still matches.
  EXPECT_TRUE(a.match(ofVec3f(1.00001f, 2, 3)));

  ofVec2f d(1, 2);
  d += ofVec2f(1, 1);
  EXPECT_EQ(d * 3, ofVec2f(6, 9));
  ofVec4f e(1, 2, 3, 4);
  EXPECT_EQ(e + e, ofVec4f(2, 4, 6, 8));
  EXPECT_EQ(e * 0.5f, ofVec4f(0.5f, 1, 1.5f, 2));
}

TEST(ofVec, LengthsAndProducts) {
  ofVec3f v(2, 3, 6);
  // Traced: 4 + 9 + 36 = 49, whose root is 7. The distance check uses the same difference (2, 3,
  // 6), and the dot is 4 - 10 + 18 = 12.
  EXPECT_FLOAT_EQ(v.length(), 7);
  EXPECT_FLOAT_EQ(v.lengthSquared(), 49);
  EXPECT_FLOAT_EQ(ofVec3f(1, 1, 1).distance(ofVec3f(3, 4, 7)), 7);
  EXPECT_FLOAT_EQ(ofVec3f(1, 2, 3).dot(ofVec3f(4, -5, 6)), 12);
  EXPECT_FLOAT_EQ(ofVec2f(3, 4).length(), 5);
  EXPECT_FLOAT_EQ(ofVec4f(1, 1, 1, 1).length(), 2);

  // Right-handed: x cross y is z.
  EXPECT_EQ(ofVec3f(1, 0, 0).getCrossed(ofVec3f(0, 1, 0)), ofVec3f(0, 0, 1));
  EXPECT_EQ(ofVec3f(0, 1, 0).getCrossed(ofVec3f(1, 0, 0)), ofVec3f(0, 0, -1));
  // Traced: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3). cross() below stores the same result
  // in place.
  EXPECT_EQ(ofVec3f(1, 2, 3).getCrossed(ofVec3f(4, 5, 6)), ofVec3f(-3, 6, -3));
  ofVec3f c(1, 2, 3);
  c.cross(ofVec3f(4, 5, 6));
  EXPECT_EQ(c, ofVec3f(-3, 6, -3));
}

TEST(ofVec, NormalizeKeepsZero) {
  // A zero vector stays zero rather than dividing by its length of 0.
  EXPECT_EQ(ofVec3f(0, 0, 0).normalized(), ofVec3f(0, 0, 0));
  EXPECT_EQ(ofVec3f(0, 0, 0).getNormalized(), ofVec3f(0, 0, 0));
  EXPECT_EQ(ofVec2f(0, 0).getNormalized(), ofVec2f(0, 0));
  EXPECT_EQ(ofVec4f(0, 0, 0, 0).getNormalized(), ofVec4f(0, 0, 0, 0));
  expectVec3Near(ofVec3f(0, 3, 4).normalized(), ofVec3f(0, 0.6f, 0.8f));
  EXPECT_FLOAT_EQ(ofVec3f(7, -2, 9).normalized().length(), 1);
}

TEST(ofVec, LimitScaleInterpolate) {
  EXPECT_EQ(ofVec3f(3, 4, 0).getLimited(10), ofVec3f(3, 4, 0));
  // Length 5 limited to 2.5 halves each component. getScaled(10) doubles them to (6, 8, 0), and a
  // zero vector has no direction to scale.
  expectVec3Near(ofVec3f(3, 4, 0).getLimited(2.5f), ofVec3f(1.5f, 2, 0));
  expectVec3Near(ofVec3f(3, 4, 0).getScaled(10), ofVec3f(6, 8, 0));
  EXPECT_EQ(ofVec3f(0, 0, 0).getScaled(10), ofVec3f(0, 0, 0));
  EXPECT_EQ(ofVec3f(0, 0, 0).getInterpolated(ofVec3f(10, 20, 30), 0.25f), ofVec3f(2.5f, 5, 7.5f));
  EXPECT_EQ(ofVec3f(0, 0, 0).getMiddle(ofVec3f(2, 4, 6)), ofVec3f(1, 2, 3));
  EXPECT_EQ(ofVec2f(0, 0).getInterpolated(ofVec2f(4, 8), 0.5f), ofVec2f(2, 4));

  const ofVec3f points[] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {2, 4, 8}};
  ofVec3f avg;
  // Average of the four points: x (0+2+0+2)/4 = 1, y (0+0+4+4)/4 = 2, z 8/4 = 2.
  avg.average(points, 4);
  EXPECT_EQ(avg, ofVec3f(1, 2, 2));
}

TEST(ofVec, RotateIsRightHandedInDegrees) {
  // Right-handed: each axis turns the next axis into the one after it.
  expectVec3Near(ofVec3f(1, 0, 0).getRotated(90, ofVec3f(0, 0, 1)), ofVec3f(0, 1, 0));
  expectVec3Near(ofVec3f(0, 1, 0).getRotated(90, ofVec3f(1, 0, 0)), ofVec3f(0, 0, 1));
  expectVec3Near(ofVec3f(0, 0, 1).getRotated(90, ofVec3f(0, 1, 0)), ofVec3f(1, 0, 0));
  // The axis is normalised first.
  expectVec3Near(ofVec3f(1, 0, 0).getRotated(90, ofVec3f(0, 0, 5)), ofVec3f(0, 1, 0));
  // About a pivot.
  expectVec3Near(ofVec3f(2, 1, 0).getRotated(180, ofVec3f(1, 1, 0), ofVec3f(0, 0, 1)),
                 ofVec3f(0, 1, 0));
  ofVec3f v(1, 0, 0);
  v.rotate(90, ofVec3f(0, 0, 1));
  expectVec3Near(v, ofVec3f(0, 1, 0));

  ofVec2f p(1, 0);
  p.rotate(90);
  EXPECT_NEAR(p.x, 0, 1e-6f);
  EXPECT_NEAR(p.y, 1, 1e-6f);
  // The 2D angle is signed by direction, while the 3D angles below run 0 to 180 with no sign.
  EXPECT_NEAR(ofVec2f(1, 0).angle(ofVec2f(0, 1)), 90, 1e-4f);
  EXPECT_NEAR(ofVec2f(1, 0).angle(ofVec2f(0, -1)), -90, 1e-4f);
  EXPECT_NEAR(ofVec3f(1, 0, 0).angle(ofVec3f(0, 0, 3)), 90, 1e-4f);
  EXPECT_NEAR(ofVec3f(1, 0, 0).angle(ofVec3f(-1, 0, 0)), 180, 1e-4f);
  EXPECT_EQ(ofVec3f(1, 1, 0).angle(ofVec3f(2, 2, 0)), 0);  // exact for parallel vectors
  // 0.001 radians is about 0.0573 degrees, so even a tiny angle is not rounded to zero.
  EXPECT_NEAR(ofVec3f(1, 0, 0).angle(ofVec3f(1, 0.001f, 0)), 0.0572958f, 1e-5f);
  EXPECT_TRUE(ofVec3f(1, 2, 3).isAligned(ofVec3f(2, 4, 6)));
  // Changing z to 6.1 breaks the proportion, so the vectors are no longer aligned.
  EXPECT_FALSE(ofVec3f(1, 2, 3).isAligned(ofVec3f(2, 4, 6.1f)));
}

TEST(ofVec, PerpendicularAndMapping) {
  // (2,0) is normalised and turned a quarter turn to (0,1), so the result has unit length.
  EXPECT_EQ(ofVec2f(2, 0).getPerpendicular(), ofVec2f(0, 1));
  // The 3D perpendicular is the normalised cross product: (2,0,0) x (0,3,0) = (0,0,6), giving
  // (0,0,1). Parallel inputs cross to zero, and the next check expects zero back.
  expectVec3Near(ofVec3f(2, 0, 0).getPerpendicular(ofVec3f(0, 3, 0)), ofVec3f(0, 0, 1));
  EXPECT_EQ(ofVec3f(1, 0, 0).getPerpendicular(ofVec3f(2, 0, 0)), ofVec3f(0, 0, 0));
  // Traced: origin (10,10,10) + 1*(1,0,0) + 2*(0,2,0) + 3*(0,0,3) = (11, 14, 19).
  EXPECT_EQ(ofVec3f(1, 2, 3).getMapped(ofVec3f(10, 10, 10), ofVec3f(1, 0, 0), ofVec3f(0, 2, 0),
                                       ofVec3f(0, 0, 3)),
            ofVec3f(11, 14, 19));
}
