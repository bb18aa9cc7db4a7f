// ofMatrix4x4: storage order, composition order of the gl* calls, projection builders,
// inversion, decomposition and the row-vector products.
#include "ofMatrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Compares all 16 elements within the tolerance and prints both whole matrices on any mismatch.
void expectMatrixNear(const ofMatrix4x4& actual, const ofMatrix4x4& expected,
                      float tolerance = 1e-5f) {
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) {
      EXPECT_NEAR(actual(r, c), expected(r, c), tolerance)
          << "element [" << r << "][" << c << "]\nactual:\n"
          << actual << "\nexpected:\n"
          << expected;
    }
  }
}

void expectVec3Near(const ofVec3f& actual, const ofVec3f& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "actual " << actual << ", expected " << expected;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "actual " << actual << ", expected " << expected;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "actual " << actual << ", expected " << expected;
}

// Compares the raw bytes of all 16 floats. Unlike a tolerance check, this catches any rounding
// change or a 0 turning into -0.
bool bitIdentical(const ofMatrix4x4& a, const ofMatrix4x4& b) {
  return std::memcmp(a.getPtr(), b.getPtr(), 16 * sizeof(float)) == 0;
}

// A translate-rotate-scale matrix with distinct factors: scale first, then rotate, then move.
ofMatrix4x4 sampleAffine() {
  ofMatrix4x4 m;
  m.makeScaleMatrix(2, 3, 4);
  m.rotate(30, 1, 2, 3);
  m.translate(5, 6, 7);
  return m;
}

}  // namespace

// The static_assert rules out padding or extra members, so getPtr can hand out 16 floats. The
// constructor takes rows in order, so element (r, c) sits at float 4r + c.
TEST(ofMatrix4x4, StorageIsSixteenRowMajorFloats) {
  static_assert(sizeof(ofMatrix4x4) == 16 * sizeof(float), "sixteen contiguous floats");
  ofMatrix4x4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const float* p = m.getPtr();
  for (int i = 0; i < 16; i++) EXPECT_EQ(p[i], i) << "float " << i;
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) {
      EXPECT_EQ(m(r, c), 4 * r + c);
      EXPECT_EQ(m[r][c], 4 * r + c);
    }
  }
  float values[16];
  for (int i = 0; i < 16; i++) values[i] = 100.0f + i;
  // set copies 16 floats in the same row order, so (3, 2) is float 14, which holds 114.
  m.set(values);
  EXPECT_EQ(m(3, 2), 114);
  EXPECT_EQ(ofMatrix4x4(values), m);
}

TEST(ofMatrix4x4, DefaultIsIdentity) {
  ofMatrix4x4 m;
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) EXPECT_EQ(m(r, c), r == c ? 1.0f : 0.0f);
  }
  EXPECT_TRUE(m.isIdentity());
  ofMatrix4x4 copy = m;
  ofMatrix4x4& alias = copy;
  // The assignment goes through a reference, so the operator runs with source and target being the
  // same object.
  copy = alias;  // assignment to itself does nothing
  EXPECT_TRUE(copy.isIdentity());
}

// The result must be bit-identical, not just near. Multiplying by an identity could still change
// signed zeros or rounding, so these calls are expected to leave the matrix untouched. Both a zero
// axis and a zero angle count as no rotation.
TEST(ofMatrix4x4, ZeroTranslateAndZeroAxisRotateAreBitExact) {
  ofMatrix4x4 m = sampleAffine();
  const ofMatrix4x4 before = m;
  m.glTranslate(0, 0, 0);
  EXPECT_TRUE(bitIdentical(m, before));
  m.glRotate(45, 0, 0, 0);
  EXPECT_TRUE(bitIdentical(m, before));
  m.glRotate(0, 0, 0, 1);
  EXPECT_TRUE(bitIdentical(m, before));
}

TEST(ofMatrix4x4, TranslateThenScaleLikeOpenGL) {
  ofMatrix4x4 m;
  m.glTranslate(10, 20, 0);
  // Translation sits in row 3, floats 12 to 14. That is the same place a column-major OpenGL
  // matrix keeps it.
  EXPECT_EQ(m.getPtr()[12], 10);
  EXPECT_EQ(m.getPtr()[13], 20);
  EXPECT_EQ(m.getPtr()[14], 0);

  // glScale applies before the existing translate, so it scales only rows 0 to 2. The point (1, 1,
  // 0) becomes (2, 2, 0) plus (10, 20, 0), which is (12, 22, 0).
  m.glScale(2, 2, 1);
  EXPECT_EQ(m.rows[3], ofVec4f(10, 20, 0, 1));  // translation row unchanged
  EXPECT_EQ(m.rows[0], ofVec4f(2, 0, 0, 0));
  EXPECT_EQ(m.rows[1], ofVec4f(0, 2, 0, 0));
  EXPECT_EQ(m.rows[2], ofVec4f(0, 0, 1, 0));
  EXPECT_EQ(ofVec3f(1, 1, 0) * m, ofVec3f(12, 22, 0));
}

TEST(ofMatrix4x4, RotateIsRightHandedDegrees) {
  ofMatrix4x4 m;
  // Row 0 becomes (0, 1, 0), which is the image of x. A positive angle about +z therefore carries
  // x to y.
  m.glRotate(90, 0, 0, 1);
  expectMatrixNear(m, ofMatrix4x4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
  expectVec3Near(ofVec3f(1, 0, 0) * m, ofVec3f(0, 1, 0));  // +x turns towards +y
}

TEST(ofMatrix4x4, CompositionOrder) {
  struct Case {
    const char* name;
    ofMatrix4x4 matrix;
    ofVec3f expected;  // where (1, 0, 0) lands
  };
  // Traces for (1, 0, 0). glTR rotates to (0, 1, 0), then moves to (10, 1, 0). glRT moves to (11,
  // 0, 0), then rotates to (0, 11, 0). glTS scales to (2, 0, 0), then moves to (3, 2, 3).
  ofMatrix4x4 glTR, glRT, postTR, glTS;
  glTR.glTranslate(10, 0, 0);  // like glTranslate then glRotate: rotate the vertex first
  glTR.glRotate(90, 0, 0, 1);
  glRT.glRotate(90, 0, 0, 1);  // glRotate then glTranslate: move first, then rotate
  glRT.glTranslate(10, 0, 0);
  postTR.translate(10, 0, 0);  // post-multiplied: applied in the order written
  postTR.rotate(90, 0, 0, 1);
  glTS.glTranslate(1, 2, 3);
  glTS.glScale(2, 3, 4);
  const Case cases[] = {
      {"glTranslate, glRotate", glTR, ofVec3f(10, 1, 0)},
      {"glRotate, glTranslate", glRT, ofVec3f(0, 11, 0)},
      {"translate, rotate", postTR, ofVec3f(0, 11, 0)},
      {"glTranslate, glScale", glTS, ofVec3f(3, 2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectVec3Near(ofVec3f(1, 0, 0) * c.matrix, c.expected);
  }

  // a * b applies a first.
  ofMatrix4x4 t = ofMatrix4x4::newTranslationMatrix(10, 0, 0);
  ofMatrix4x4 r = ofMatrix4x4::newRotationMatrix(90, 0, 0, 1);
  expectVec3Near(ofVec3f(1, 0, 0) * (t * r), ofVec3f(0, 11, 0));
  expectVec3Near(ofVec3f(1, 0, 0) * (r * t), ofVec3f(10, 1, 0));
  expectMatrixNear(t * r, postTR);
  expectMatrixNear(r * t, glTR);
}

TEST(ofMatrix4x4, PreMultAndPostMult) {
  ofMatrix4x4 a = sampleAffine();
  // The perspective matrix uses a 50 degree field of view, aspect 1.5, near 0.5 and far 100. Its
  // nonzero column 3 makes the product depend fully on the operand order.
  ofMatrix4x4 b = ofMatrix4x4::newPerspectiveMatrix(50, 1.5, 0.5, 100);

  ofMatrix4x4 pre = a;
  pre.preMult(b);
  expectMatrixNear(pre, b * a);
  ofMatrix4x4 post = a;
  post.postMult(b);
  expectMatrixNear(post, a * b);

  // Either operand may be the target.
  ofMatrix4x4 lhsIsThis = a;
  // EXPECT_EQ is exact, so when the target is also an operand the product must still come out the
  // same as a * b. The inputs cannot be overwritten before they are fully read.
  lhsIsThis.makeFromMultiplicationOf(lhsIsThis, b);
  EXPECT_EQ(lhsIsThis, a * b);
  ofMatrix4x4 rhsIsThis = b;
  rhsIsThis.makeFromMultiplicationOf(a, rhsIsThis);
  EXPECT_EQ(rhsIsThis, a * b);

  ofMatrix4x4 squared = a;
  // The same aliasing rule holds for *= with itself.
  squared *= squared;
  EXPECT_EQ(squared, a * a);
  ofMatrix4x4 timesB = a;
  timesB *= b;
  EXPECT_EQ(timesB, a * b);
}

TEST(ofMatrix4x4, BuildersAndParts) {
  EXPECT_EQ(ofMatrix4x4::newScaleMatrix(2, 3, 4),
            ofMatrix4x4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
  EXPECT_EQ(ofMatrix4x4::newTranslationMatrix(ofVec3f(5, 6, 7)),
            ofMatrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1));

  ofMatrix4x4 m = sampleAffine();
  // setTranslation overwrites only the first three floats of row 3 and leaves the rotation and
  // scale rows alone.
  m.setTranslation(-1, -2, -3);
  EXPECT_EQ(m.getTranslation(), ofVec3f(-1, -2, -3));
  EXPECT_EQ(m.getPtr()[12], -1);

  // setRotate touches only the upper-left 3x3.
  ofMatrix4x4 p(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  p.setRotate(ofQuaternion(0, 0, 0, 0));  // degenerate: the 3x3 becomes the identity
  EXPECT_EQ(p, ofMatrix4x4(1, 0, 0, 4, 0, 1, 0, 8, 0, 0, 1, 12, 13, 14, 15, 16));

  // Rotation matrices from the various descriptions agree.
  ofQuaternion q(60, ofVec3f(0, 1, 0));
  expectMatrixNear(ofMatrix4x4::newRotationMatrix(q), ofMatrix4x4::newRotationMatrix(60, 0, 1, 0));
  expectMatrixNear(ofMatrix4x4::newRotationMatrix(60, ofVec3f(0, 2, 0)),
                   ofMatrix4x4::newRotationMatrix(60, 0, 1, 0));
  expectMatrixNear(ofMatrix4x4::newRotationMatrix(ofVec3f(1, 0, 0), ofVec3f(0, 1, 0)),
                   ofMatrix4x4::newRotationMatrix(90, 0, 0, 1));
  expectMatrixNear(
      ofMatrix4x4::newRotationMatrix(90, ofVec3f(1, 0, 0), 90, ofVec3f(0, 1, 0), 0,
                                     ofVec3f(0, 0, 1)),
      ofMatrix4x4::newRotationMatrix(90, 1, 0, 0) * ofMatrix4x4::newRotationMatrix(90, 0, 1, 0));
}

TEST(ofMatrix4x4, OrthoFor1280x720TopDown) {
  ofMatrix4x4 m;
  // Bottom is 720 and top is 0, so y is flipped. The scales are 2 / 1280 = 0.0015625 and 2 / (0 -
  // 720) = -0.0027777778, and -2 / (1 - -1) = -1. The translations are -(1280 + 0) / 1280 = -1,
  // -(0 + 720) / (0 - 720) = 1, and -(1 + -1) / 2 = 0.
  m.makeOrthoMatrix(0, 1280, 720, 0, -1, 1);
  const float expected[16] = {0.0015625f, 0,  0, 0, 0, -0.0027777778f, 0, 0, 0, 0, -1,
                              0,          -1, 1, 0, 1};
  for (int i = 0; i < 16; i++) {
    EXPECT_FLOAT_EQ(m.getPtr()[i], expected[i]) << "float " << i;
  }
  // Corners of the screen land on the corners of clip space, y flipped.
  expectVec3Near(ofVec3f(0, 0, 0) * m, ofVec3f(-1, 1, 0));
  expectVec3Near(ofVec3f(1280, 720, 0) * m, ofVec3f(1, -1, 0));

  // getOrtho reads the six parameters back from the elements. It hands back bottom as 720, so the
  // flip is preserved.
  double l = 0, r = 0, b = 0, t = 0, n = 0, f = 0;
  ASSERT_TRUE(m.getOrtho(l, r, b, t, n, f));
  EXPECT_NEAR(l, 0, 1e-3);
  EXPECT_NEAR(r, 1280, 1e-3);
  EXPECT_NEAR(b, 720, 1e-3);
  EXPECT_NEAR(t, 0, 1e-3);
  EXPECT_NEAR(n, -1, 1e-6);
  EXPECT_NEAR(f, 1, 1e-6);
}

TEST(ofMatrix4x4, PerspectiveSixtyDegrees) {
  const double aspect = 1280.0 / 720.0;
  ofMatrix4x4 m;
  m.makePerspectiveMatrix(60, aspect, 1, 1000);
  // f = 1 / tan(30 degrees) = 1.7320508, and x is scaled by f / aspect. Then (far + near) / (near
  // - far) = 1001 / -999, and 2 * far * near / (near - far) = -2000 / 999. The -1 at (2, 3) makes
  // clip w equal -z.
  EXPECT_FLOAT_EQ(m(1, 1), static_cast<float>(1.0 / tan(30.0 * M_PI / 180.0)));
  EXPECT_FLOAT_EQ(m(1, 1), 1.7320508f);
  EXPECT_FLOAT_EQ(m(0, 0), static_cast<float>(1.7320508075688772 / aspect));
  EXPECT_FLOAT_EQ(m(2, 2), static_cast<float>(-1001.0 / 999.0));
  EXPECT_EQ(m(2, 3), -1);
  EXPECT_FLOAT_EQ(m(3, 2), static_cast<float>(-2000.0 / 999.0));
  EXPECT_EQ(m(3, 3), 0);
  EXPECT_EQ(m(2, 0), 0);
  EXPECT_EQ(m(2, 1), 0);

  double fovy = 0, a = 0, n = 0, f = 0;
  ASSERT_TRUE(m.getPerspective(fovy, a, n, f));
  EXPECT_NEAR(fovy, 60, 1e-4);
  EXPECT_NEAR(a, aspect, 1e-5);
  EXPECT_NEAR(n, 1, 1e-4);
  EXPECT_NEAR(f, 1000, 1);
}

TEST(ofMatrix4x4, FrustumElements) {
  ofMatrix4x4 m;
  // The values are 2n / (r - l) = 4 / 4 = 1, 2n / (t - b) = 4 / 4 = 1, (r + l) / (r - l) = 2 / 4 =
  // 0.5 and (t + b) / (t - b) = 0. In the z column, -(f + n) / (f - n) = -12 / 8 = -1.5 and -2fn /
  // (f - n) = -40 / 8 = -5.
  m.makeFrustumMatrix(-1, 3, -2, 2, 2, 10);
  const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, -1.5f, -1, 0, 0, -5.0f, 0};
  for (int i = 0; i < 16; i++) {
    EXPECT_FLOAT_EQ(m.getPtr()[i], expected[i]) << "float " << i;
  }
  double l = 0, r = 0, b = 0, t = 0, n = 0, f = 0;
  ASSERT_TRUE(m.getFrustum(l, r, b, t, n, f));
  EXPECT_NEAR(l, -1, 1e-5);
  EXPECT_NEAR(r, 3, 1e-5);
  EXPECT_NEAR(b, -2, 1e-5);
  EXPECT_NEAR(t, 2, 1e-5);
  EXPECT_NEAR(n, 2, 1e-5);
  EXPECT_NEAR(f, 10, 1e-4);
}

TEST(ofMatrix4x4, ParameterQueriesRefuseTheOtherKind) {
  ofMatrix4x4 ortho = ofMatrix4x4::newOrthoMatrix(0, 10, 0, 10, -1, 1);
  ofMatrix4x4 frustum = ofMatrix4x4::newFrustumMatrix(-1, 1, -1, 1, 1, 10);
  // The 42 sentinels show that a refusal writes nothing to any output. getPerspective receives l
  // and r in the field-of-view and aspect slots.
  double l = 42, r = 42, b = 42, t = 42, n = 42, f = 42;
  EXPECT_FALSE(frustum.getOrtho(l, r, b, t, n, f));
  EXPECT_FALSE(ortho.getFrustum(l, r, b, t, n, f));
  EXPECT_FALSE(ortho.getPerspective(l, r, n, f));
  for (double v : {l, r, b, t, n, f}) EXPECT_EQ(v, 42);  // outputs untouched
}

TEST(ofMatrix4x4, LookAtView) {
  ofMatrix4x4 m;
  m.makeLookAtViewMatrix(ofVec3f(0, 0, 10), ofVec3f(0, 0, 0), ofVec3f(0, 1, 0));
  // Looking down -z from (0, 0, 10) needs no rotation, so the view only moves the world by -10 in
  // z.
  EXPECT_EQ(m, ofMatrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1));

  // From +x looking at the origin: the target ends up straight ahead, down -z.
  m.makeLookAtViewMatrix(ofVec3f(5, 0, 0), ofVec3f(0, 0, 0), ofVec3f(0, 1, 0));
  // Forward is -x. The camera's right axis is world -z and its back axis is world +x, which fill
  // the first and third columns. The origin lands at row 3, (0, 0, -5), which is 5 units straight
  // ahead.
  expectMatrixNear(m, ofMatrix4x4(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -5, 1));
  expectVec3Near(ofVec3f(0, 0, 0) * m, ofVec3f(0, 0, -5));
  expectVec3Near(ofVec3f(0, 1, 0) * m, ofVec3f(0, 1, -5));

  ofVec3f eye, center, up;
  // The last argument is the look distance: center = eye + 5 * forward, which gives the origin.
  m.getLookAt(eye, center, up, 5);
  expectVec3Near(eye, ofVec3f(5, 0, 0));
  expectVec3Near(center, ofVec3f(0, 0, 0));
  expectVec3Near(up, ofVec3f(0, 1, 0));

  // makeLookAtMatrix places an object; it is the inverse of the view matrix.
  ofMatrix4x4 placement;
  placement.makeLookAtMatrix(ofVec3f(5, 0, 0), ofVec3f(0, 0, 0), ofVec3f(0, 1, 0));
  expectMatrixNear(placement * m, ofMatrix4x4());
}

TEST(ofMatrix4x4, LookAtWithUpAlongTheViewLosesTheSideAxis) {
  ofMatrix4x4 m;
  // The up vector is parallel to the view direction, so their cross product is zero and the side
  // axis collapses.
  m.makeLookAtViewMatrix(ofVec3f(0, 0, 10), ofVec3f(0, 0, 0), ofVec3f(0, 0, 1));
  for (int r = 0; r < 3; r++) EXPECT_EQ(m(r, 0), 0) << "row " << r;  // xaxis is (0, 0, 0)
  EXPECT_EQ(m(2, 2), 1);                                             // zaxis survives
  EXPECT_EQ(m(3, 2), -10);
}

TEST(ofMatrix4x4, AffineInverse) {
  ofMatrix4x4 m = sampleAffine();
  ofMatrix4x4 inv;
  ASSERT_TRUE(inv.makeInvertOf(m));
  expectMatrixNear(m * inv, ofMatrix4x4());
  expectMatrixNear(inv * m, ofMatrix4x4());
  // The last column of an affine inverse must stay exactly (0, 0, 0, 1).
  EXPECT_EQ(inv.rows[0][3], 0);
  EXPECT_EQ(inv.rows[1][3], 0);
  EXPECT_EQ(inv.rows[2][3], 0);
  EXPECT_EQ(inv.rows[3][3], 1);

  // In place.
  ofMatrix4x4 same = m;
  // Inverting in place must give exactly the same bits as inverting into a separate matrix.
  ASSERT_TRUE(same.makeInvertOf(same));
  EXPECT_EQ(same, inv);
  expectMatrixNear(m.getInverse(), inv);

  // A translation inverts to the opposite translation.
  expectMatrixNear(ofMatrix4x4::newTranslationMatrix(1, 2, 3).getInverse(),
                   ofMatrix4x4::newTranslationMatrix(-1, -2, -3));
}

TEST(ofMatrix4x4, GeneralInverse) {
  // The perspective's nonzero column 3 rules out the affine route. The product is compared with a
  // looser 1e-4 tolerance.
  ofMatrix4x4 p = ofMatrix4x4::newPerspectiveMatrix(60, 1280.0 / 720.0, 1, 100);
  ofMatrix4x4 inv;
  ASSERT_TRUE(inv.makeInvertOf(p));
  expectMatrixNear(p * inv, ofMatrix4x4(), 1e-4f);

  // Row 3 is (0, 1, 0, 5), so this matrix is not affine either.
  ofMatrix4x4 full(2, 1, 0, 1, 0, 3, 1, 0, 1, 0, 4, 2, 0, 1, 0, 5);
  ASSERT_TRUE(inv.makeInvertOf(full));
  expectMatrixNear(full * inv, ofMatrix4x4());
  ofMatrix4x4 same = full;
  ASSERT_TRUE(same.makeInvertOf(same));
  expectMatrixNear(same, inv);
}

TEST(ofMatrix4x4, SingularGeneralInverseFails) {
  const ofMatrix4x4 singular[] = {
      ofMatrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0),  // a zero row
      ofMatrix4x4(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 1, 0),  // two dependent rows
      ofMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),  // all zero
  };
  for (const auto& m : singular) {
    ofMatrix4x4 inv;
    EXPECT_FALSE(inv.makeInvertOf(m)) << m;
  }
}

TEST(ofMatrix4x4, ProjectiveCorrectionOfTheAffineRoute) {
  // invert_4x3 called directly on a matrix with a perspective column still inverts it.
  ofMatrix4x4 m = sampleAffine();
  // rows[0][3] puts a nonzero perspective entry into column 3, and rows[3][3] sets w to 2.
  m.rows[0][3] = 0.1f;
  m.rows[3][3] = 2.0f;
  ofMatrix4x4 inv;
  ASSERT_TRUE(inv.invert_4x3(m));
  expectMatrixNear(m * inv, ofMatrix4x4(), 1e-4f);
}

TEST(ofMatrix4x4, OrthoNormal) {
  ofMatrix4x4 m = ofMatrix4x4::newRotationMatrix(30, 1, 1, 0);
  // postMultScale stretches columns 0 and 1. makeOrthoNormalOf must then rescale each column to
  // unit length while keeping the translation.
  m.postMultScale(ofVec3f(2, 3, 1));  // columns 0 and 1 stretched, column 2 already unit
  m.setTranslation(4, 5, 6);
  ofMatrix4x4 on;
  on.makeOrthoNormalOf(m);
  expectMatrixNear(
      on, ofMatrix4x4::newRotationMatrix(30, 1, 1, 0) * ofMatrix4x4::newTranslationMatrix(4, 5, 6));
  for (int r = 0; r < 3; r++) EXPECT_EQ(on(r, 2), m(r, 2));  // the unit column is copied as is
}

TEST(ofMatrix4x4, GetRotate) {
  ofQuaternion q(75, ofVec3f(1, -2, 0.5f));
  ofMatrix4x4 m = ofMatrix4x4::newRotationMatrix(q);
  ofQuaternion back = m.getRotate();
  // A quaternion and its negation describe the same rotation. The sign of w is matched before the
  // components are compared.
  float sign = back.w() * q.w() < 0 ? -1.0f : 1.0f;  // q and -q are the same rotation
  for (int i = 0; i < 4; i++) EXPECT_NEAR(back[i] * sign, q[i], 1e-5f) << "component " << i;

  // A uniform scale does not disturb it.
  m.glScale(3, 3, 3);
  back = m.getRotate();
  sign = back.w() * q.w() < 0 ? -1.0f : 1.0f;
  for (int i = 0; i < 4; i++) EXPECT_NEAR(back[i] * sign, q[i], 1e-5f) << "component " << i;
}

TEST(ofMatrix4x4, DecomposeTranslateRotateScale) {
  const ofQuaternion q(30, ofVec3f(1, 2, 3));
  ofMatrix4x4 m = sampleAffine();  // scale (2, 3, 4), rotate q, translate (5, 6, 7)

  ofVec3f t, s;
  ofQuaternion r, so;
  m.decompose(t, r, s, so);
  expectVec3Near(t, ofVec3f(5, 6, 7));
  expectVec3Near(s, ofVec3f(2, 3, 4), 1e-4f);
  float sign = r.w() * q.w() < 0 ? -1.0f : 1.0f;
  for (int i = 0; i < 4; i++) EXPECT_NEAR(r[i] * sign, q[i], 1e-5f) << "rotation component " << i;
  // With |w| near 1, the scale orientation is a near-identity rotation.
  EXPECT_NEAR(std::fabs(so.w()), 1, 1e-5f) << "no scale orientation needed: " << so;

  // Reassembled: scale in the frame so, then rotate, then translate.
  ofMatrix4x4 rebuilt = ofMatrix4x4::newRotationMatrix(so.inverse()) *
                        ofMatrix4x4::newScaleMatrix(s) * ofMatrix4x4::newRotationMatrix(so) *
                        ofMatrix4x4::newRotationMatrix(r) * ofMatrix4x4::newTranslationMatrix(t);
  expectMatrixNear(rebuilt, m, 1e-4f);
}

TEST(ofMatrix4x4, DecomposeRoundTrips) {
  struct Case {
    const char* name;
    ofMatrix4x4 matrix;
  };
  // The case list covers a mirrored x axis, a stretch along an axis set between two rotations, a
  // uniform scale, and two equal scale factors. Each is checked by rebuilding it from its parts
  // rather than by comparing the parts themselves.
  ofMatrix4x4 mirrored = ofMatrix4x4::newScaleMatrix(-2, 3, 4);
  mirrored.rotate(40, 0, 1, 0);
  mirrored.translate(1, 2, 3);
  ofMatrix4x4 sheared = ofMatrix4x4::newRotationMatrix(20, 0, 0, 1) *
                        ofMatrix4x4::newScaleMatrix(1, 5, 1) *
                        ofMatrix4x4::newRotationMatrix(50, 1, 0, 0);
  ofMatrix4x4 uniform = ofMatrix4x4::newScaleMatrix(3, 3, 3) *
                        ofMatrix4x4::newRotationMatrix(120, 1, 1, 1) *
                        ofMatrix4x4::newTranslationMatrix(-4, 0, 9);
  ofMatrix4x4 twoEqual =
      ofMatrix4x4::newScaleMatrix(2, 2, 5) * ofMatrix4x4::newRotationMatrix(10, 0, 1, 1);
  const Case cases[] = {{"identity", ofMatrix4x4()},  {"sample", sampleAffine()},
                        {"negative scale", mirrored}, {"stretch along a rotated axis", sheared},
                        {"uniform scale", uniform},   {"two equal scale factors", twoEqual}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ofVec3f t, s;
    ofQuaternion r, so;
    c.matrix.decompose(t, r, s, so);
    ofMatrix4x4 rebuilt = ofMatrix4x4::newRotationMatrix(so.inverse()) *
                          ofMatrix4x4::newScaleMatrix(s) * ofMatrix4x4::newRotationMatrix(so) *
                          ofMatrix4x4::newRotationMatrix(r) * ofMatrix4x4::newTranslationMatrix(t);
    expectMatrixNear(rebuilt, c.matrix, 1e-4f);
  }
}

TEST(ofMatrix4x4, VectorProducts) {
  // Row vector times matrix, with the perspective divide.
  ofMatrix4x4 p = ofMatrix4x4::newPerspectiveMatrix(90, 1, 1, 3);
  // With 90 degrees, aspect 1, near 1 and far 3, the perspective has f = 1, (f + n) / (n - f) = -2
  // and 2fn / (n - f) = -3. At z = -1: z clip = 2 - 3 = -1 and w = 1, so the result is -1. At z =
  // -3: z clip = 6 - 3 = 3 and w = 3, so the result is 1.
  ofVec3f ndc = ofVec3f(0.5f, 0.5f, -1) * p;  // on the near plane
  expectVec3Near(ndc, ofVec3f(0.5f, 0.5f, -1));
  ndc = ofVec3f(0, 0, -3) * p;  // on the far plane
  expectVec3Near(ndc, ofVec3f(0, 0, 1));
  // The ofVec4f product is returned without dividing by w, so w keeps the value -z = 2.
  ofVec4f clip = ofVec4f(1, 1, -2, 1) * p;
  EXPECT_FLOAT_EQ(clip.w, 2);

  // The class function transform3x3(m, v) takes v as a column; the other form as a row.
  ofMatrix4x4 m(1, 2, 3, 40, 4, 5, 6, 50, 7, 8, 9, 60, 10, 11, 12, 1);
  // As a column, (1, 0, 0) picks column 0, which is (1, 4, 7). As a row it picks row 0, which is
  // (1, 2, 3). Column (1, 1, 1) sums each row's first three entries to give 6, 15 and 24. Row 3
  // and column 3 are ignored.
  EXPECT_EQ(ofMatrix4x4::transform3x3(m, ofVec3f(1, 0, 0)), ofVec3f(1, 4, 7));
  EXPECT_EQ(ofMatrix4x4::transform3x3(ofVec3f(1, 0, 0), m), ofVec3f(1, 2, 3));
  EXPECT_EQ(ofMatrix4x4::transform3x3(m, ofVec3f(1, 1, 1)), ofVec3f(6, 15, 24));

  // M * v treats v as a column vector: the transpose of v * M.
  ofMatrix4x4 t = ofMatrix4x4::newTranslationMatrix(1, 2, 3);
  EXPECT_EQ(ofVec3f(1, 1, 1) * t, ofVec3f(2, 3, 4));
  // Transposing t moves its translation into column 3, so the column product gives the same (2, 3,
  // 4) as (1, 1, 1) * t.
  EXPECT_EQ(ofMatrix4x4::getTransposedOf(t) * ofVec3f(1, 1, 1), ofVec3f(2, 3, 4));
}
