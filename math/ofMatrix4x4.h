// ofMatrix4x4: a 4x4 float matrix for the row-vector convention (p' = p * M).
//
// Storage: four ofVec4f rows, sixteen contiguous floats, element [r][c] at float 4r + c. The
// translation sits in row 3 (floats 12, 13, 14) and a projection's perspective column in column 3.
// Read as column-major, the same sixteen floats are the OpenGL matrix of the same transform, so
// getPtr() goes to glUniformMatrix4fv with transpose GL_FALSE.
//
// Composition: a * b applies a first, then b. The gl* functions (glTranslate, glScale, glRotate)
// pre-multiply, so they compose exactly like the fixed-function OpenGL calls: the new transform
// reaches vertices before those already in the matrix. translate/scale/rotate post-multiply.
//
// Precision: projection builders and quaternion-to-matrix conversion work in double and round
// each element to float once; products, inverses and the rest are float.
// Angles are in degrees unless the name ends in Rad; rotations are right-handed.
#pragma once

#include <ostream>

#include "ofQuaternion.h"
#include "ofVec3f.h"
#include "ofVec4f.h"

class ofMatrix4x4 {
 public:
  ofVec4f rows[4];

  ofMatrix4x4() { makeIdentityMatrix(); }
  ofMatrix4x4(const ofMatrix4x4& mat) = default;
  explicit ofMatrix4x4(const float* ptr) { set(ptr); }
  explicit ofMatrix4x4(const ofQuaternion& quat) { makeRotationMatrix(quat); }
  // Floats in storage order, row 0 first.
  ofMatrix4x4(float a00, float a01, float a02, float a03, float a10, float a11, float a12,
              float a13, float a20, float a21, float a22, float a23, float a30, float a31,
              float a32, float a33) {
    set(a00, a01, a02, a03, a10, a11, a12, a13, a20, a21, a22, a23, a30, a31, a32, a33);
  }

  ofMatrix4x4& operator=(const ofMatrix4x4& rhs) {
    if (&rhs != this) set(rhs);
    return *this;
  }

  // Element-wise exact comparison.
  bool operator==(const ofMatrix4x4& m) const;
  bool operator!=(const ofMatrix4x4& m) const { return !(*this == m); }

  float& operator()(int row, int col) { return rows[row][col]; }
  float operator()(int row, int col) const { return rows[row][col]; }
  ofVec4f& operator[](int row) { return rows[row]; }
  const ofVec4f& operator[](int row) const { return rows[row]; }

  bool isValid() const { return !isNaN(); }
  bool isNaN() const;
  bool isIdentity() const;

  void set(const ofMatrix4x4& rhs) {
    for (int i = 0; i < 4; i++) rows[i] = rhs.rows[i];
  }
  void set(const float* ptr);  // ptr[0..15] in storage order
  void set(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13,
           float a20, float a21, float a22, float a23, float a30, float a31, float a32, float a33);

  // The sixteen floats in storage order.
  float* getPtr() { return rows[0].getPtr(); }
  const float* getPtr() const { return rows[0].getPtr(); }

  ofVec3f getRowAsVec3f(int i) const { return ofVec3f(rows[i].x, rows[i].y, rows[i].z); }
  ofVec4f getRowAsVec4f(int i) const { return rows[i]; }

  //------------------------------------------------------------------------------------------
  // Builders: each overwrites the whole matrix.

  void makeIdentityMatrix();
  void makeScaleMatrix(const ofVec3f& v) { makeScaleMatrix(v.x, v.y, v.z); }
  void makeScaleMatrix(float x, float y, float z);  // diagonal (x, y, z, 1)
  void makeTranslationMatrix(const ofVec3f& v) { makeTranslationMatrix(v.x, v.y, v.z); }
  void makeTranslationMatrix(float x, float y, float z);  // identity, row 3 = (x, y, z, 1)
  void makeRotationMatrix(const ofVec3f& from, const ofVec3f& to);
  void makeRotationMatrix(float angle, const ofVec3f& axis);
  void makeRotationMatrix(float angle, float x, float y, float z);
  void makeRotationMatrix(const ofQuaternion& quat);
  void makeRotationMatrix(float angle1, const ofVec3f& axis1, float angle2, const ofVec3f& axis2,
                          float angle3, const ofVec3f& axis3);

  // Inverse of mat (which may be this matrix). Affine matrices (column 3 = (0, 0, 0, 1)) take the
  // cofactor route and always succeed; others use Gauss-Jordan elimination with full pivoting and
  // return false on a singular matrix, leaving partial results.
  bool makeInvertOf(const ofMatrix4x4& mat);
  // Copy of mat with its three upper-left columns scaled to unit length.
  void makeOrthoNormalOf(const ofMatrix4x4& mat);
  // this := lhs * rhs; either may be this matrix.
  void makeFromMultiplicationOf(const ofMatrix4x4& lhs, const ofMatrix4x4& rhs);

  ofMatrix4x4 getInverse() const {
    ofMatrix4x4 inverse;
    inverse.makeInvertOf(*this);
    return inverse;
  }

  // Projections (double arithmetic): the standard OpenGL matrices, camera looking down -z.
  void makeOrthoMatrix(double left, double right, double bottom, double top, double zNear,
                       double zFar);
  void makeOrtho2DMatrix(double left, double right, double bottom, double top) {
    makeOrthoMatrix(left, right, bottom, top, -1.0, 1.0);
  }
  void makeFrustumMatrix(double left, double right, double bottom, double top, double zNear,
                         double zFar);
  // fovy is the full vertical angle in degrees; aspectRatio is width / height.
  void makePerspectiveMatrix(double fovy, double aspectRatio, double zNear, double zFar);

  // The placement of an object at eye looking at center: the inverse of the view matrix.
  void makeLookAtMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up);
  // The view matrix: the eye at the origin looking down -z with +y up.
  void makeLookAtViewMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up);

  // Recover the parameters of a matrix built by the matching builder. False, with the outputs
  // untouched, when column 3 is not (0, 0, 0, 1) (ortho) or (0, 0, -1, 0) (frustum, perspective).
  bool getOrtho(double& left, double& right, double& bottom, double& top, double& zNear,
                double& zFar) const;
  bool getFrustum(double& left, double& right, double& bottom, double& top, double& zNear,
                  double& zFar) const;
  bool getPerspective(double& fovy, double& aspectRatio, double& zNear, double& zFar) const;
  // Eye, target and up of a view matrix; the target is lookDistance in front of the eye.
  void getLookAt(ofVec3f& eye, ofVec3f& center, ofVec3f& up, float lookDistance = 1.0f) const;

  // Affine decomposition (Shoemake): the matrix is scale in the frame scaleOrientation, then
  // rotation, then translation. A negative determinant shows as negative scale factors.
  void decompose(ofVec3f& translation, ofQuaternion& rotation, ofVec3f& scale,
                 ofQuaternion& scaleOrientation) const;

  // Class-function versions of the builders.
  static ofMatrix4x4 newIdentityMatrix() { return ofMatrix4x4(); }
  static ofMatrix4x4 newScaleMatrix(const ofVec3f& sv);
  static ofMatrix4x4 newScaleMatrix(float sx, float sy, float sz);
  static ofMatrix4x4 newTranslationMatrix(const ofVec3f& dv);
  static ofMatrix4x4 newTranslationMatrix(float x, float y, float z);
  static ofMatrix4x4 newRotationMatrix(const ofVec3f& from, const ofVec3f& to);
  static ofMatrix4x4 newRotationMatrix(float angle, float x, float y, float z);
  static ofMatrix4x4 newRotationMatrix(float angle, const ofVec3f& axis);
  static ofMatrix4x4 newRotationMatrix(float angle1, const ofVec3f& axis1, float angle2,
                                       const ofVec3f& axis2, float angle3, const ofVec3f& axis3);
  static ofMatrix4x4 newRotationMatrix(const ofQuaternion& quat);
  static ofMatrix4x4 newOrthoMatrix(double left, double right, double bottom, double top,
                                    double zNear, double zFar);
  static ofMatrix4x4 newOrtho2DMatrix(double left, double right, double bottom, double top);
  static ofMatrix4x4 newFrustumMatrix(double left, double right, double bottom, double top,
                                      double zNear, double zFar);
  static ofMatrix4x4 newPerspectiveMatrix(double fovy, double aspectRatio, double zNear,
                                          double zFar);
  static ofMatrix4x4 newLookAtMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up);
  static ofMatrix4x4 getInverseOf(const ofMatrix4x4& matrix) { return matrix.getInverse(); }
  static ofMatrix4x4 getTransposedOf(const ofMatrix4x4& matrix);
  static ofMatrix4x4 getOrthoNormalOf(const ofMatrix4x4& matrix);

  //------------------------------------------------------------------------------------------
  // Parts

  // Overwrites the upper-left 3x3 with q's rotation; row 3 and column 3 are left alone.
  void setRotate(const ofQuaternion& q);
  // The rotation, after dividing each of the first three columns by its length.
  ofQuaternion getRotate() const;
  // Floats 12, 13, 14.
  void setTranslation(float tx, float ty, float tz);
  void setTranslation(const ofVec3f& v) { setTranslation(v.x, v.y, v.z); }
  ofVec3f getTranslation() const { return ofVec3f(rows[3].x, rows[3].y, rows[3].z); }
  // Lengths of the three upper-left columns.
  ofVec3f getScale() const;

  // Column-vector products with the upper-left 3x3: x' = m[0][0]*x + m[0][1]*y + m[0][2]*z ...
  static ofVec3f transform3x3(const ofMatrix4x4& m, const ofVec3f& v);
  // Row-vector products with the upper-left 3x3: x' = x*m[0][0] + y*m[1][0] + z*m[2][0] ...
  static ofVec3f transform3x3(const ofVec3f& v, const ofMatrix4x4& m);

  //------------------------------------------------------------------------------------------
  // Products

  void preMult(const ofMatrix4x4& m);   // this := m * this; m must not be this matrix
  void postMult(const ofMatrix4x4& m);  // this := this * m; m must not be this matrix

  ofMatrix4x4 operator*(const ofMatrix4x4& m) const {
    ofMatrix4x4 r;
    r.makeFromMultiplicationOf(*this, m);
    return r;
  }
  // this := this * m (through a copy when m is this matrix)
  ofMatrix4x4& operator*=(const ofMatrix4x4& m);

  // v * M: the point v (w = 1) through this matrix, divided by the resulting w.
  ofVec3f preMult(const ofVec3f& v) const;
  // M * v: v as a column vector (w = 1), divided by the resulting w.
  ofVec3f postMult(const ofVec3f& v) const;
  ofVec4f preMult(const ofVec4f& v) const;   // v * M
  ofVec4f postMult(const ofVec4f& v) const;  // M * v
  // M * v, the column-vector product. The row-vector product p * M is the free operator below.
  ofVec3f operator*(const ofVec3f& v) const { return postMult(v); }
  ofVec4f operator*(const ofVec4f& v) const { return postMult(v); }

  // Transforms applied after the current ones (post-multiplied).
  void translate(float tx, float ty, float tz);
  void translate(const ofVec3f& v) { translate(v.x, v.y, v.z); }
  void scale(float x, float y, float z);
  void scale(const ofVec3f& v) { scale(v.x, v.y, v.z); }
  void rotate(const ofQuaternion& q);
  void rotate(float angle, float x, float y, float z);
  void rotateRad(float angle, float x, float y, float z);

  // Transforms applied before the current ones (pre-multiplied), like the OpenGL calls.
  void glTranslate(float tx, float ty, float tz);
  void glTranslate(const ofVec3f& v) { glTranslate(v.x, v.y, v.z); }
  void glScale(float x, float y, float z);
  void glScale(const ofVec3f& v) { glScale(v.x, v.y, v.z); }
  void glRotate(float angle, float x, float y, float z);
  void glRotateRad(float angle, float x, float y, float z);
  void glRotate(const ofQuaternion& q);

  // Low-level pieces of the above.
  void preMultTranslate(const ofVec3f& v);
  void postMultTranslate(const ofVec3f& v);
  void preMultScale(const ofVec3f& v);
  void postMultScale(const ofVec3f& v);
  void preMultRotate(const ofQuaternion& q);
  void postMultRotate(const ofQuaternion& q);

  // The affine inverse (any matrix; a non-unit [3][3] or a non-zero column 3 brings in the
  // projective correction) and the general inverse. Both accept this matrix as input.
  bool invert_4x3(const ofMatrix4x4& rhs);
  bool invert_4x4(const ofMatrix4x4& rhs);
};

// p * M: the row-vector product, the convention of this matrix type.
inline ofVec3f operator*(const ofVec3f& v, const ofMatrix4x4& m) { return m.preMult(v); }
inline ofVec4f operator*(const ofVec4f& v, const ofMatrix4x4& m) { return m.preMult(v); }

std::ostream& operator<<(std::ostream& os, const ofMatrix4x4& m);
