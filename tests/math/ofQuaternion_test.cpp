// ofQuaternion: axis-angle construction, product order, queries, slerp and Euler angles.
#include "ofQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ofMatrix4x4.h"

namespace {

// Compares the four components by index, which LayoutAndIdentity pins as x, y, z, w. Each must be
// within tolerance, and the message prints both whole quaternions so a failing component is seen
// in context.
void expectQuatNear(const ofQuaternion& actual, const ofQuaternion& expected,
                    float tolerance = 1e-6f) {
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(actual[i], expected[i], tolerance)
        << "component " << i << ": actual " << actual << ", expected " << expected;
  }
}

// The same rotation: q and -q both qualify.
void expectSameRotation(const ofQuaternion& actual, const ofQuaternion& expected,
                        float tolerance = 1e-5f) {
  // The sign is taken from the 4D dot product because q and -q are the same rotation. For example,
  // a dot of -0.9 gives sign -1, so an actual (0, 0, -h, -h) is compared as (0, 0, h, h).
  float sign = actual.asVec4().dot(expected.asVec4()) < 0 ? -1.0f : 1.0f;
  expectQuatNear(actual * sign, expected, tolerance);
}

void expectVec3Near(const ofVec3f& actual, const ofVec3f& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "actual " << actual << ", expected " << expected;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "actual " << actual << ", expected " << expected;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "actual " << actual << ", expected " << expected;
}

}  // namespace

TEST(ofQuaternion, LayoutAndIdentity) {
  // A static_assert fails the build, not the run, if anything besides the four floats makes the
  // type larger.
  static_assert(sizeof(ofQuaternion) == 4 * sizeof(float), "four floats");
  ofQuaternion q;
  EXPECT_EQ(q.x(), 0);
  EXPECT_EQ(q.y(), 0);
  EXPECT_EQ(q.z(), 0);
  EXPECT_EQ(q.w(), 1);
  EXPECT_TRUE(q.zeroRotation());
  ofQuaternion v(1, 2, 3, 4);
  EXPECT_EQ(v[0], 1);  // vector part first, scalar last
  EXPECT_EQ(v[3], 4);
}

TEST(ofQuaternion, MakeRotateFromAxisAndDegrees) {
  // h is sqrt(0.5), about 0.7071: the sine and cosine of 45 degrees, which is half of a 90 degree
  // turn. So 90 degrees about z is (0, 0, h, h).
  const float h = static_cast<float>(std::sqrt(0.5));
  struct Case {
    float angle, x, y, z;
    ofQuaternion expected;
  };
  // Traces: 180 about x gives sin 90 = 1 and cos 90 = 0, so (1, 0, 0, 0). -90 about y gives
  // sin(-45) = -h for y. A zero angle gives identity whatever the axis. A zero-length axis yields
  // identity rather than a division by its length.
  const Case cases[] = {
      {90, 0, 0, 1, ofQuaternion(0, 0, h, h)},
      {90, 0, 0, 7, ofQuaternion(0, 0, h, h)},  // the axis is normalised
      {180, 1, 0, 0, ofQuaternion(1, 0, 0, 0)},
      {-90, 0, 1, 0, ofQuaternion(0, -h, 0, h)},
      {0, 1, 2, 3, ofQuaternion(0, 0, 0, 1)},
      {45, 0, 0, 0, ofQuaternion(0, 0, 0, 1)},      // no axis: identity
      {45, 0, 0, 5e-8f, ofQuaternion(0, 0, 0, 1)},  // shorter than 1e-7: identity
  };
  for (const auto& c : cases) {
    ofQuaternion q;
    q.makeRotate(c.angle, c.x, c.y, c.z);
    // The trace labels each failure with its angle and axis, since every pass of the loop is
    // otherwise alike.
    SCOPED_TRACE(testing::Message()
                 << c.angle << " about (" << c.x << ", " << c.y << ", " << c.z << ")");
    expectQuatNear(q, c.expected, 1e-6f);
  }
  ofQuaternion zero;
  zero.makeRotate(45, 0, 0, 0);
  EXPECT_TRUE(zero.zeroRotation());

  // The single-precision recipe: angle via the double degree product, then sinf/cosf of half.
  ofQuaternion q;
  q.makeRotate(30, ofVec3f(0, 3, 4));
  // The constant is pi/180 as a double. The product is narrowed to float only afterwards, and
  // because EXPECT_EQ below is exact, this pins that order of operations down to the last bit.
  float angle = static_cast<float>(30 * 0.017453292519943295);
  // The axis (0, 3, 4) has length 5, so y and z are scaled by 1/5 and x stays 0.
  float inverse = 1.0f / 5.0f;
  EXPECT_EQ(q.y(), 3 * sinf(0.5f * angle) * inverse);
  EXPECT_EQ(q.z(), 4 * sinf(0.5f * angle) * inverse);
  EXPECT_EQ(q.w(), cosf(0.5f * angle));
}

TEST(ofQuaternion, ProductIsThisThenOther) {
  ofQuaternion a(1, 2, 3, 4), b(5, 6, 7, 8);
  // this * q2 is the Hamilton product q2 (x) this.
  ofQuaternion p = a * b;
  // Traced: x = 8 + 20 + 18 - 14 = 32, y = 16 - 15 + 24 + 7 = 32, z = 10 + 24 - 6 + 28 = 56, w =
  // 32 - 5 - 12 - 21 = -6. Small integers are exact in float, so EXPECT_EQ is safe.
  EXPECT_EQ(p.x(), 8 * 1 + 5 * 4 + 6 * 3 - 7 * 2);
  EXPECT_EQ(p.y(), 8 * 2 - 5 * 3 + 6 * 4 + 7 * 1);
  EXPECT_EQ(p.z(), 5 * 2 + 8 * 3 - 6 * 1 + 7 * 4);
  EXPECT_EQ(p.w(), 8 * 4 - 5 * 1 - 6 * 2 - 7 * 3);

  // a then b, as with row-vector matrices.
  ofQuaternion qa(90, ofVec3f(0, 0, 1)), qb(90, ofVec3f(1, 0, 0));
  ofQuaternion ab = qa * qb;
  // 90 degrees about z takes x to y, then 90 degrees about x takes y to z. This only holds if qa
  // acts first.
  expectVec3Near(ab * ofVec3f(1, 0, 0), ofVec3f(0, 0, 1));  // x -> y (about z) -> z (about x)
  // The matrices multiplied in the same left-to-right order must equal the matrix of ab, checked
  // float by float over all 16.
  ofMatrix4x4 m = ofMatrix4x4::newRotationMatrix(qa) * ofMatrix4x4::newRotationMatrix(qb);
  ofMatrix4x4 mq = ofMatrix4x4::newRotationMatrix(ab);
  for (int i = 0; i < 16; i++) EXPECT_NEAR(m.getPtr()[i], mq.getPtr()[i], 1e-6f) << "float " << i;

  // *= must produce exactly the bits of *, hence EXPECT_EQ rather than a tolerance.
  ofQuaternion c = qa;
  c *= qb;
  EXPECT_EQ(c, ab);
  // Dividing by qb removes the right-hand factor and leaves qa.
  expectQuatNear(ab / qb, qa);
}

TEST(ofQuaternion, RotatesVectors) {
  expectVec3Near(ofQuaternion(90, ofVec3f(0, 0, 1)) * ofVec3f(1, 0, 0), ofVec3f(0, 1, 0));
  // 120 degrees about (1, 1, 1) cycles the axes x to y to z. It also shows the unnormalised axis
  // is accepted.
  expectVec3Near(ofQuaternion(120, ofVec3f(1, 1, 1)) * ofVec3f(1, 0, 0), ofVec3f(0, 1, 0));
  ofVec3f v(0.3f, -2, 5);
  ofQuaternion q(33, ofVec3f(-1, 2, 0.5f));
  // The quaternion and its matrix must agree, with the vector on the left of the matrix as a row
  // vector.
  expectVec3Near(q * v, v * ofMatrix4x4::newRotationMatrix(q));
  expectVec3Near(q.inverse() * (q * v), v);
  // A unit quaternion times its conjugate is the identity.
  expectQuatNear(q * q.conj(), ofQuaternion(), 1e-6f);
}

TEST(ofQuaternion, GetRotate) {
  float angle, x, y, z;
  // The axis of length 2 comes back normalised to (0, 1, 0), and the angle comes back in degrees.
  ofQuaternion(60, ofVec3f(0, 2, 0)).getRotate(angle, x, y, z);
  EXPECT_NEAR(angle, 60, 1e-4f);
  EXPECT_NEAR(x, 0, 1e-6f);
  EXPECT_NEAR(y, 1, 1e-6f);
  EXPECT_NEAR(z, 0, 1e-6f);

  // The identity gives angle 0 and axis (0, 0, 1) exactly, rather than a zero or undefined axis.
  ofQuaternion().getRotate(angle, x, y, z);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, 1);

  ofVec3f axis;
  // An angle past 180 comes back as 250, not as 110 about the flipped axis. Rounding grows with
  // the angle, hence 1e-3.
  ofQuaternion(250, ofVec3f(1, 1, 0)).getRotate(angle, axis);
  EXPECT_NEAR(angle, 250, 1e-3f);
  expectVec3Near(axis, ofVec3f(1, 1, 0).normalized());
}

TEST(ofQuaternion, MakeRotateBetweenVectors) {
  ofQuaternion q;
  q.makeRotate(ofVec3f(2, 0, 0), ofVec3f(0, 3, 0));
  // The sign of the result is not pinned, so only the rotation is compared. Input lengths 2 and 3
  // show the vectors need not be unit.
  expectSameRotation(q, ofQuaternion(90, ofVec3f(0, 0, 1)));

  struct Case {
    ofVec3f from, to;
  };
  const Case cases[] = {{{1, 0, 0}, {-1, 0, 0}},  // half turns pick a perpendicular axis
                        {{0, 1, 0}, {0, -1, 0}},
                        {{0, 0, 2}, {0, 0, -5}},
                        {{1, 2, 3}, {-2, 0.5f, 7}},
                        {{1, 1, 0}, {1, 1, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " to " << c.to);
    q.makeRotate(c.from, c.to);
    // Checked by effect rather than by components, since for opposite vectors any perpendicular
    // axis is valid. Both ends are normalised because q turns without scaling.
    expectVec3Near(q * c.from.normalized(), c.to.normalized());
    EXPECT_NEAR(q.length(), 1, 1e-6f);
  }

  // Three successive rotations.
  q.makeRotate(90, ofVec3f(1, 0, 0), 90, ofVec3f(0, 1, 0), 90, ofVec3f(0, 0, 1));
  // The three-angle form must equal the product in the same order, so the rotation about x acts
  // first.
  expectQuatNear(q, ofQuaternion(90, ofVec3f(1, 0, 0)) * ofQuaternion(90, ofVec3f(0, 1, 0)) *
                        ofQuaternion(90, ofVec3f(0, 0, 1)));
}

TEST(ofQuaternion, Slerp) {
  const ofQuaternion from, to(90, ofVec3f(0, 0, 1));
  ofQuaternion q;
  q.slerp(0, from, to);
  expectQuatNear(q, from);
  q.slerp(1, from, to);
  expectQuatNear(q, to);
  q.slerp(0.5f, from, to);
  // Halfway between identity and 90 degrees is 45 degrees about the same axis. The 0.25 case below
  // gives 22.5, so the angle is interpolated, not the components.
  expectQuatNear(q, ofQuaternion(45, ofVec3f(0, 0, 1)));
  q.slerp(0.25f, from, to);
  expectQuatNear(q, ofQuaternion(22.5f, ofVec3f(0, 0, 1)));

  // The other hemisphere: -to is the same rotation, and the path stays the short one.
  q.slerp(0.5f, from, -to);
  expectQuatNear(q, ofQuaternion(45, ofVec3f(0, 0, 1)));

  // Nearly equal ends use the linear weights.
  const ofQuaternion near(0, 0, 1e-3f, 1);
  q.slerp(0.5f, from, near);
  // near is not a unit quaternion. The expected midpoint is the plain average of components, (0,
  // 0, 0.5e-3, 1), with weights 0.5 each and no renormalising.
  expectQuatNear(q, ofQuaternion(0, 0, 0.5e-3f, 1));
}

TEST(ofQuaternion, EulerAngles) {
  struct Case {
    ofQuaternion q;
    ofVec3f expected;  // degrees about x, y, z
  };
  const Case cases[] = {
      {ofQuaternion(30, ofVec3f(1, 0, 0)), ofVec3f(30, 0, 0)},
      {ofQuaternion(40, ofVec3f(0, 1, 0)), ofVec3f(0, 40, 0)},
      {ofQuaternion(50, ofVec3f(0, 0, 1)), ofVec3f(0, 0, 50)},
      {ofQuaternion(), ofVec3f(0, 0, 0)},
      // x*y + z*w at the limits: the pole cases, bank 0.
      {ofQuaternion(90, ofVec3f(0, 0, 1)), ofVec3f(0, 0, 90)},
      {ofQuaternion(-90, ofVec3f(0, 0, 1)), ofVec3f(0, 0, -90)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "quaternion " << c.q);
    // getEuler returns degrees about x, y and z. For 90 degrees about z, x*y + z*w = 0 + h*h =
    // 0.5, the limit the pole cases hit.
    expectVec3Near(c.q.getEuler(), c.expected, 1e-3f);
  }
}

TEST(ofQuaternion, MatrixRoundTrip) {
  ofQuaternion q(123, ofVec3f(0.2f, -1, 0.7f));
  ofMatrix4x4 m;
  q.get(m);
  ofQuaternion back;
  back.set(m);
  // A matrix cannot tell q from -q, so the round trip is compared as a rotation.
  expectSameRotation(back, q);
}
