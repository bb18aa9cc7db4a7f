// ofMatrix4x4: builders, products, inversion and queries. The affine decomposition lives in
// ofMatrixDecompose.cpp.
#include "ofMatrix4x4.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <utility>

#include "ofMath.h"

namespace {

// Sum over k of a[r][k] * b[k][c], in float, left to right.
inline float innerProduct(const ofMatrix4x4& a, const ofMatrix4x4& b, int r, int c) {
  // Row r of a dotted with column c of b. In the row-vector layout this is entry (r, c) of a * b,
  // and it reads only row r of a and column c of b, which preMult and postMult rely on.
  return a.rows[r][0] * b.rows[0][c] + a.rows[r][1] * b.rows[1][c] + a.rows[r][2] * b.rows[2][c] +
         a.rows[r][3] * b.rows[3][c];
}

// Narrows each double to float. The projection builders compute in double and store through this
// helper.
inline void setRow(ofMatrix4x4& m, int r, double v0, double v1, double v2, double v3) {
  m.rows[r].set(static_cast<float>(v0), static_cast<float>(v1), static_cast<float>(v2),
                static_cast<float>(v3));
}

// Whether a and b are within epsilon of each other.
inline bool equivalent(double a, double b, double epsilon = 1e-6) {
  // Example: equivalent(1.0000005, 1.0) is true and equivalent(1.00001, 1.0) is false.
  double d = b - a;
  return d < 0 ? d >= -epsilon : d <= epsilon;
}

}  // namespace

// Exact comparison through the rows' operator!=, with no tolerance.
bool ofMatrix4x4::operator==(const ofMatrix4x4& m) const {
  for (int r = 0; r < 4; r++) {
    if (rows[r] != m.rows[r]) return false;
  }
  return true;
}

// Scans all 16 entries through getPtr and stops at the first NaN.
bool ofMatrix4x4::isNaN() const {
  const float* p = getPtr();
  for (int i = 0; i < 16; i++) {
    if (std::isnan(p[i])) return true;
  }
  return false;
}

// Exact equality with a default-constructed matrix, so a product that is off only by rounding does
// not count as identity.
bool ofMatrix4x4::isIdentity() const { return *this == ofMatrix4x4(); }

// Reads 16 floats in row-major order: ptr[4 * r + c] lands in rows[r][c], so the translation comes
// from ptr[12..14].
void ofMatrix4x4::set(const float* ptr) {
  for (int r = 0; r < 4; r++)
    rows[r].set(ptr[4 * r], ptr[4 * r + 1], ptr[4 * r + 2], ptr[4 * r + 3]);
}

void ofMatrix4x4::set(float a00, float a01, float a02, float a03, float a10, float a11, float a12,
                      float a13, float a20, float a21, float a22, float a23, float a30, float a31,
                      float a32, float a33) {
  rows[0].set(a00, a01, a02, a03);
  rows[1].set(a10, a11, a12, a13);
  rows[2].set(a20, a21, a22, a23);
  rows[3].set(a30, a31, a32, a33);
}

//--------------------------------------------------------------------------------------------------
// Builders

void ofMatrix4x4::makeIdentityMatrix() {
  rows[0].set(1, 0, 0, 0);
  rows[1].set(0, 1, 0, 0);
  rows[2].set(0, 0, 1, 0);
  rows[3].set(0, 0, 0, 1);
}

void ofMatrix4x4::makeScaleMatrix(float x, float y, float z) {
  rows[0].set(x, 0, 0, 0);
  rows[1].set(0, y, 0, 0);
  rows[2].set(0, 0, z, 0);
  rows[3].set(0, 0, 0, 1);
}

// The translation sits in row 3, the row-vector layout: (x, y, z, 1) times this matrix adds (x, y,
// z).
void ofMatrix4x4::makeTranslationMatrix(float x, float y, float z) {
  rows[0].set(1, 0, 0, 0);
  rows[1].set(0, 1, 0, 0);
  rows[2].set(0, 0, 1, 0);
  rows[3].set(x, y, z, 1);
}

void ofMatrix4x4::makeRotationMatrix(const ofVec3f& from, const ofVec3f& to) {
  // Identity comes first because setRotate writes only the upper 3x3 and leaves row 3 and column 3
  // as they were.
  makeIdentityMatrix();
  ofQuaternion quat;
  quat.makeRotate(from, to);
  setRotate(quat);
}

void ofMatrix4x4::makeRotationMatrix(float angle, const ofVec3f& axis) {
  makeIdentityMatrix();
  ofQuaternion quat;
  quat.makeRotate(angle, axis);
  setRotate(quat);
}

void ofMatrix4x4::makeRotationMatrix(float angle, float x, float y, float z) {
  makeIdentityMatrix();
  ofQuaternion quat;
  quat.makeRotate(angle, x, y, z);
  setRotate(quat);
}

void ofMatrix4x4::makeRotationMatrix(const ofQuaternion& quat) {
  makeIdentityMatrix();
  setRotate(quat);
}

void ofMatrix4x4::makeRotationMatrix(float angle1, const ofVec3f& axis1, float angle2,
                                     const ofVec3f& axis2, float angle3, const ofVec3f& axis3) {
  makeIdentityMatrix();
  ofQuaternion quat;
  quat.makeRotate(angle1, axis1, angle2, axis2, angle3, axis3);
  setRotate(quat);
}

void ofMatrix4x4::makeFromMultiplicationOf(const ofMatrix4x4& lhs, const ofMatrix4x4& rhs) {
  // Aliased operands go to the in-place products, which save only the row or column they
  // overwrite. The general loop below would read rows of an aliased operand after replacing them.
  if (&lhs == this) {
    postMult(rhs);
    return;
  }
  if (&rhs == this) {
    preMult(lhs);
    return;
  }
  // this = lhs * rhs, filled row by row.
  for (int r = 0; r < 4; r++) {
    rows[r].set(innerProduct(lhs, rhs, r, 0), innerProduct(lhs, rhs, r, 1),
                innerProduct(lhs, rhs, r, 2), innerProduct(lhs, rhs, r, 3));
  }
}

void ofMatrix4x4::makeOrthoNormalOf(const ofMatrix4x4& rhs) {
  // Each column is read whole before it is written, so rhs may be this matrix.
  for (int c = 0; c < 3; c++) {
    float c0 = rhs.rows[0][c], c1 = rhs.rows[1][c], c2 = rhs.rows[2][c];
    float mag2 = c0 * c0 + c1 * c1 + c2 * c2;
    // Columns within 1e-6 of unit length are kept bit for bit, and near-zero columns are not
    // divided. For example, column (3, 0, 4) has mag2 25 and becomes (0.6, 0, 0.8).
    if (!equivalent(mag2, 1.0) && !equivalent(mag2, 0.0)) {
      float mag = sqrtf(mag2);
      c0 /= mag;
      c1 /= mag;
      c2 /= mag;
    }
    rows[0][c] = c0;
    rows[1][c] = c1;
    rows[2][c] = c2;
  }
  // Column 3 and row 3 are copied unchanged, so the translation and any perspective terms pass
  // through.
  rows[0][3] = rhs.rows[0][3];
  rows[1][3] = rhs.rows[1][3];
  rows[2][3] = rhs.rows[2][3];
  rows[3] = rhs.rows[3];
}

//--------------------------------------------------------------------------------------------------
// Inversion

bool ofMatrix4x4::makeInvertOf(const ofMatrix4x4& rhs) {
  // Exact test: column 3 must be (0, 0, 0, 1) bit for bit. Anything else, however close, takes the
  // general 4x4 route.
  bool affine = rhs.rows[0][3] == 0.0f && rhs.rows[1][3] == 0.0f && rhs.rows[2][3] == 0.0f &&
                rhs.rows[3][3] == 1.0f;
  return affine ? invert_4x3(rhs) : invert_4x4(rhs);
}

bool ofMatrix4x4::invert_4x3(const ofMatrix4x4& mat) {
  // Inverting into itself would overwrite entries that are still to be read, so a copy is inverted
  // instead.
  if (&mat == this) {
    ofMatrix4x4 copy(mat);
    return invert_4x3(copy);
  }

  float r00 = mat.rows[0][0], r01 = mat.rows[0][1], r02 = mat.rows[0][2];
  float r10 = mat.rows[1][0], r11 = mat.rows[1][1], r12 = mat.rows[1][2];
  float r20 = mat.rows[2][0], r21 = mat.rows[2][1], r22 = mat.rows[2][2];

  // First row of the adjugate, then the determinant from it (no test for zero: an affine
  // matrix is assumed invertible).
  rows[0][0] = r11 * r22 - r12 * r21;
  rows[0][1] = r02 * r21 - r01 * r22;
  rows[0][2] = r01 * r12 - r02 * r11;
  // Determinant expanded along the first column of mat. For diag(2, 4, 8): rows[0][0] = 32, det =
  // 2 * 32 = 64 and oneOverDet = 1/64.
  float oneOverDet = 1.0f / (r00 * rows[0][0] + r10 * rows[0][1] + r20 * rows[0][2]);
  r00 *= oneOverDet;  // the remaining cofactors come out already divided
  r10 *= oneOverDet;
  r20 *= oneOverDet;

  // Row 0 was computed before oneOverDet existed, so it is scaled here. The example's rows[0][0]
  // becomes 32/64 = 0.5.
  rows[0][0] *= oneOverDet;
  rows[0][1] *= oneOverDet;
  rows[0][2] *= oneOverDet;
  rows[0][3] = 0.0f;
  // Every term below holds exactly one of r00, r10 or r20, which is why pre-scaling those three
  // divides each cofactor by the determinant. The example gives rows[1][1] = (2/64) * 8 = 0.25 and
  // rows[2][2] = (2/64) * 4 = 0.125.
  rows[1][0] = r12 * r20 - r10 * r22;
  rows[1][1] = r00 * r22 - r02 * r20;
  rows[1][2] = r02 * r10 - r00 * r12;
  rows[1][3] = 0.0f;
  rows[2][0] = r10 * r21 - r11 * r20;
  rows[2][1] = r01 * r20 - r00 * r21;
  rows[2][2] = r00 * r11 - r01 * r10;
  rows[2][3] = 0.0f;
  rows[3][3] = 1.0f;

  float d = mat.rows[3][3];
  // This branch runs when d differs from 1 by more than 0.001, since its square then exceeds 1e-6.
  if ((d - 1.0) * (d - 1.0) > 1.0e-6) {
    // A perspective part: invert the translation-and-correction factor separately and
    // multiply it in.
    rows[3][0] = rows[3][1] = rows[3][2] = 0.0f;
    float a = mat.rows[0][3], b = mat.rows[1][3], c = mat.rows[2][3];
    float px = rows[0][0] * a + rows[0][1] * b + rows[0][2] * c;
    float py = rows[1][0] * a + rows[1][1] * b + rows[1][2] * c;
    float pz = rows[2][0] * a + rows[2][1] * b + rows[2][2] * c;
    float tx = mat.rows[3][0], ty = mat.rows[3][1], tz = mat.rows[3][2];
    float oneOverS = static_cast<float>(1.0 / (d - (tx * px + ty * py + tz * pz)));
    tx *= oneOverS;
    ty *= oneOverS;
    tz *= oneOverS;

    ofMatrix4x4 tpInv;
    tpInv.rows[0].set(tx * px + 1.0f, ty * px, tz * px, -px * oneOverS);
    tpInv.rows[1].set(tx * py, ty * py + 1.0f, tz * py, -py * oneOverS);
    tpInv.rows[2].set(tx * pz, ty * pz, tz * pz + 1.0f, -pz * oneOverS);
    tpInv.rows[3].set(-tx, -ty, -tz, oneOverS);
    // tpInv is applied on the left of the 3x3 inverse already built in this matrix.
    preMult(tpInv);
  } else {
    // Column 3 is (0, 0, 0, 1): row 3 := -(row 3 of mat) * inverse 3x3.
    float tx = mat.rows[3][0], ty = mat.rows[3][1], tz = mat.rows[3][2];
    // Example: a pure translation by (5, 0, 0) has an identity 3x3, so row 3 becomes (-5, 0, 0).
    rows[3][0] = -(tx * rows[0][0] + ty * rows[1][0] + tz * rows[2][0]);
    rows[3][1] = -(tx * rows[0][1] + ty * rows[1][1] + tz * rows[2][1]);
    rows[3][2] = -(tx * rows[0][2] + ty * rows[1][2] + tz * rows[2][2]);
  }
  return true;
}

bool ofMatrix4x4::invert_4x4(const ofMatrix4x4& mat) {
  if (&mat == this) {
    ofMatrix4x4 copy(mat);
    return invert_4x4(copy);
  }

  // Gauss-Jordan elimination with full pivoting (Numerical Recipes' gaussj), in place.
  int indxc[4], indxr[4], ipiv[4] = {0, 0, 0, 0};
  // ipiv counts how often each column has served as pivot, and indxr and indxc record each step's
  // pivot row and column for the unscrambling pass.
  int icol = 0, irow = 0;
  *this = mat;

  for (int i = 0; i < 4; i++) {
    // The largest remaining element; ">=" lets ties go to the later one in row-major order.
    double big = 0.0;
    for (int j = 0; j < 4; j++) {
      // Rows that already hold a pivot are skipped.
      if (ipiv[j] == 1) continue;
      for (int k = 0; k < 4; k++) {
        if (ipiv[k] == 0) {
          double value = std::fabs(rows[j][k]);
          // big starts at 0 and the test is >=, so even an all-zero remainder selects a pivot. The
          // zero check below then reports such a matrix as singular.
          if (value >= big) {
            big = value;
            irow = j;
            icol = k;
          }
        } else if (ipiv[k] > 1) {
          return false;  // a pivot column used twice: singular
        }
      }
    }
    ++ipiv[icol];
    // The pivot is moved onto the diagonal by a row swap, which is recorded so it can be undone as
    // a column swap at the end.
    if (irow != icol) {
      for (int l = 0; l < 4; l++) std::swap(rows[irow][l], rows[icol][l]);
    }
    indxr[i] = irow;
    indxc[i] = icol;
    // On any false return this matrix is left partly reduced, not restored to mat.
    if (rows[icol][icol] == 0) return false;  // singular

    double pivinv = 1.0 / rows[icol][icol];
    // Setting the pivot slot to 1 before scaling leaves pivinv there. The matrix is overwritten by
    // its own inverse as elimination proceeds, with no separate identity matrix.
    rows[icol][icol] = 1;
    for (int l = 0; l < 4; l++) rows[icol][l] = static_cast<float>(rows[icol][l] * pivinv);
    for (int ll = 0; ll < 4; ll++) {
      if (ll == icol) continue;
      double dum = rows[ll][icol];
      // Same trick: the zeroed slot ends as -dum * pivinv, the inverse's entry for this row.
      rows[ll][icol] = 0;
      for (int l = 0; l < 4; l++)
        rows[ll][l] = static_cast<float>(rows[ll][l] - rows[icol][l] * dum);
    }
  }
  // Undo the row interchanges as column interchanges, in reverse order.
  for (int lx = 4; lx > 0; --lx) {
    if (indxr[lx - 1] != indxc[lx - 1]) {
      for (int k = 0; k < 4; k++) std::swap(rows[k][indxr[lx - 1]], rows[k][indxc[lx - 1]]);
    }
  }
  return true;
}

//--------------------------------------------------------------------------------------------------
// Projections

void ofMatrix4x4::makeOrthoMatrix(double left, double right, double bottom, double top,
                                  double zNear, double zFar) {
  // Example: left 0, right 800 gives rows[0][0] = 2/800 = 0.0025 and tx = -1, so x = 0 maps to -1
  // and x = 800 maps to 1.
  double tx = -(right + left) / (right - left);
  double ty = -(top + bottom) / (top - bottom);
  double tz = -(zFar + zNear) / (zFar - zNear);
  setRow(*this, 0, 2.0 / (right - left), 0.0, 0.0, 0.0);
  setRow(*this, 1, 0.0, 2.0 / (top - bottom), 0.0, 0.0);
  // The negative z scale flips the axis: eye-space z = -zNear maps to -1 and z = -zFar maps to 1.
  setRow(*this, 2, 0.0, 0.0, -2.0 / (zFar - zNear), 0.0);
  setRow(*this, 3, tx, ty, tz, 1.0);
}

bool ofMatrix4x4::getOrtho(double& left, double& right, double& bottom, double& top, double& zNear,
                           double& zFar) const {
  // Refuses any matrix whose column 3 is not exactly (0, 0, 0, 1), which excludes every
  // perspective matrix.
  if (rows[0][3] != 0.0f || rows[1][3] != 0.0f || rows[2][3] != 0.0f || rows[3][3] != 1.0f) {
    return false;
  }
  // Inverts the builder's formulas. For the example above, left = -(1 - 1)/0.0025 = 0 and right =
  // (1 + 1)/0.0025 = 800, up to float rounding of the stored entries.
  zNear = (rows[3][2] + 1.0) / rows[2][2];
  zFar = (rows[3][2] - 1.0) / rows[2][2];
  left = -(1.0 + rows[3][0]) / rows[0][0];
  right = (1.0 - rows[3][0]) / rows[0][0];
  bottom = -(1.0 + rows[3][1]) / rows[1][1];
  top = (1.0 - rows[3][1]) / rows[1][1];
  return true;
}

void ofMatrix4x4::makeFrustumMatrix(double left, double right, double bottom, double top,
                                    double zNear, double zFar) {
  double a = (right + left) / (right - left);
  double b = (top + bottom) / (top - bottom);
  double c = -(zFar + zNear) / (zFar - zNear);
  double d = -2.0 * zFar * zNear / (zFar - zNear);
  setRow(*this, 0, 2.0 * zNear / (right - left), 0.0, 0.0, 0.0);
  setRow(*this, 1, 0.0, 2.0 * zNear / (top - bottom), 0.0, 0.0);
  // The -1 in column 3 copies -z into w for the perspective divide.
  setRow(*this, 2, a, b, c, -1.0);
  setRow(*this, 3, 0.0, 0.0, d, 0.0);
}

bool ofMatrix4x4::getFrustum(double& left, double& right, double& bottom, double& top,
                             double& zNear, double& zFar) const {
  // Column 3 must be exactly (0, 0, -1, 0), the pattern that makeFrustumMatrix writes.
  if (rows[0][3] != 0.0f || rows[1][3] != 0.0f || rows[2][3] != -1.0f || rows[3][3] != 0.0f) {
    return false;
  }
  // Locals first: zNear and zFar may be the same variable as another output.
  double tempNear = rows[3][2] / (rows[2][2] - 1.0);
  // With c = rows[2][2] and d = rows[3][2], c - 1 = -2 zFar / (zFar - zNear) and c + 1 = -2 zNear
  // / (zFar - zNear). So d / (c - 1) gives zNear and d / (c + 1) gives zFar.
  double tempFar = rows[3][2] / (1.0 + rows[2][2]);
  left = tempNear * (rows[2][0] - 1.0) / rows[0][0];
  right = tempNear * (1.0 + rows[2][0]) / rows[0][0];
  top = tempNear * (1.0 + rows[2][1]) / rows[1][1];
  bottom = tempNear * (rows[2][1] - 1.0) / rows[1][1];
  zNear = tempNear;
  zFar = tempFar;
  return true;
}

void ofMatrix4x4::makePerspectiveMatrix(double fovy, double aspectRatio, double zNear,
                                        double zFar) {
  // fovy is the full vertical angle in degrees, and the constant is DEG_TO_RAD. With fovy 90,
  // aspect 2 and zNear 1, tanHalf = 1, so the near plane spans x -2..2 and y -1..1.
  double tanHalf = tan(fovy * 0.5 * 0.017453292519943295);
  double right = tanHalf * aspectRatio * zNear;
  double top = tanHalf * zNear;
  makeFrustumMatrix(-right, right, -top, top, zNear, zFar);
}

bool ofMatrix4x4::getPerspective(double& fovy, double& aspectRatio, double& zNear,
                                 double& zFar) const {
  double left = 0, right = 0, bottom = 0, top = 0, tempNear = 0, tempFar = 0;
  if (!getFrustum(left, right, bottom, top, tempNear, tempFar)) return false;
  // The vertical angle comes from the two edge slopes at the near plane, so off-centre frusta work
  // too. The example gives atan(1) - atan(-1) = 90 degrees and aspect 4 / 2 = 2.
  fovy = (atan(top / tempNear) - atan(bottom / tempNear)) * 57.29577951308232;
  aspectRatio = (right - left) / (top - bottom);
  zNear = tempNear;
  zFar = tempFar;
  return true;
}

void ofMatrix4x4::makeLookAtViewMatrix(const ofVec3f& eye, const ofVec3f& center,
                                       const ofVec3f& up) {
  ofVec3f zaxis = (eye - center).normalized();  // from the target back to the eye
  // up only needs to point away from the view direction: it is crossed with z to get x, and y is
  // rebuilt orthogonal from z and x.
  ofVec3f xaxis = up.getCrossed(zaxis).normalized();
  ofVec3f yaxis = zaxis.getCrossed(xaxis);
  // The axes go into columns, making the 3x3 the transpose (and inverse) of the camera rotation.
  // Row 3 holds minus the eye projected on each axis, so the eye maps to the origin.
  rows[0].set(xaxis.x, yaxis.x, zaxis.x, 0);
  rows[1].set(xaxis.y, yaxis.y, zaxis.y, 0);
  rows[2].set(xaxis.z, yaxis.z, zaxis.z, 0);
  rows[3].set(-xaxis.dot(eye), -yaxis.dot(eye), -zaxis.dot(eye), 1);
}

void ofMatrix4x4::makeLookAtMatrix(const ofVec3f& eye, const ofVec3f& center, const ofVec3f& up) {
  ofVec3f zaxis = (eye - center).normalized();
  ofVec3f xaxis = up.getCrossed(zaxis).normalized();
  ofVec3f yaxis = zaxis.getCrossed(xaxis);
  // The same axes as rows, with the eye as translation: the camera-to-world transform, the inverse
  // of makeLookAtViewMatrix's result.
  rows[0].set(xaxis.x, xaxis.y, xaxis.z, 0);
  rows[1].set(yaxis.x, yaxis.y, yaxis.z, 0);
  rows[2].set(zaxis.x, zaxis.y, zaxis.z, 0);
  rows[3].set(eye.x, eye.y, eye.z, 1);
}

void ofMatrix4x4::getLookAt(ofVec3f& eye, ofVec3f& center, ofVec3f& up, float lookDistance) const {
  ofMatrix4x4 inv;
  inv.makeInvertOf(*this);
  // The inverse takes view space back to world space, and the view-space origin is the eye.
  eye = ofVec3f(0, 0, 0) * inv;
  // transform3x3(*this, v) multiplies by the transposed 3x3, which for an orthonormal view
  // rotation is its inverse. So up is column 1 and the look direction is minus column 2, both in
  // world space.
  up = transform3x3(*this, ofVec3f(0, 1, 0));
  center = transform3x3(*this, ofVec3f(0, 0, -1));
  center.normalize();
  // center lies lookDistance along the normalized look direction. up is not normalized.
  center = eye + center * lookDistance;
}

//--------------------------------------------------------------------------------------------------
// Class-function builders

ofMatrix4x4 ofMatrix4x4::newScaleMatrix(const ofVec3f& sv) {
  // The new* helpers below, except the quaternion one, default-construct a matrix and fill it with
  // the matching make* call.
  ofMatrix4x4 m;
  m.makeScaleMatrix(sv);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newScaleMatrix(float sx, float sy, float sz) {
  ofMatrix4x4 m;
  m.makeScaleMatrix(sx, sy, sz);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newTranslationMatrix(const ofVec3f& dv) {
  ofMatrix4x4 m;
  m.makeTranslationMatrix(dv);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newTranslationMatrix(float x, float y, float z) {
  ofMatrix4x4 m;
  m.makeTranslationMatrix(x, y, z);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newRotationMatrix(const ofVec3f& from, const ofVec3f& to) {
  ofMatrix4x4 m;
  m.makeRotationMatrix(from, to);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newRotationMatrix(float angle, float x, float y, float z) {
  ofMatrix4x4 m;
  m.makeRotationMatrix(angle, x, y, z);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newRotationMatrix(float angle, const ofVec3f& axis) {
  ofMatrix4x4 m;
  m.makeRotationMatrix(angle, axis);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newRotationMatrix(float angle1, const ofVec3f& axis1, float angle2,
                                           const ofVec3f& axis2, float angle3,
                                           const ofVec3f& axis3) {
  ofMatrix4x4 m;
  m.makeRotationMatrix(angle1, axis1, angle2, axis2, angle3, axis3);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newRotationMatrix(const ofQuaternion& quat) { return ofMatrix4x4(quat); }

ofMatrix4x4 ofMatrix4x4::newOrthoMatrix(double left, double right, double bottom, double top,
                                        double zNear, double zFar) {
  ofMatrix4x4 m;
  m.makeOrthoMatrix(left, right, bottom, top, zNear, zFar);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newOrtho2DMatrix(double left, double right, double bottom, double top) {
  ofMatrix4x4 m;
  m.makeOrtho2DMatrix(left, right, bottom, top);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newFrustumMatrix(double left, double right, double bottom, double top,
                                          double zNear, double zFar) {
  ofMatrix4x4 m;
  m.makeFrustumMatrix(left, right, bottom, top, zNear, zFar);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newPerspectiveMatrix(double fovy, double aspectRatio, double zNear,
                                              double zFar) {
  ofMatrix4x4 m;
  m.makePerspectiveMatrix(fovy, aspectRatio, zNear, zFar);
  return m;
}

ofMatrix4x4 ofMatrix4x4::newLookAtMatrix(const ofVec3f& eye, const ofVec3f& center,
                                         const ofVec3f& up) {
  ofMatrix4x4 m;
  m.makeLookAtMatrix(eye, center, up);
  return m;
}

ofMatrix4x4 ofMatrix4x4::getTransposedOf(const ofMatrix4x4& matrix) {
  ofMatrix4x4 t;
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) t.rows[r][c] = matrix.rows[c][r];
  }
  return t;
}

ofMatrix4x4 ofMatrix4x4::getOrthoNormalOf(const ofMatrix4x4& matrix) {
  ofMatrix4x4 m;
  m.makeOrthoNormalOf(matrix);
  return m;
}

//--------------------------------------------------------------------------------------------------
// Parts

void ofMatrix4x4::setRotate(const ofQuaternion& q) {
  const float qx = q._v.x, qy = q._v.y, qz = q._v.z, qw = q._v.w;
  // The squared length is summed in float, in this order, and only then widened.
  const float length2f = qy * qy + qx * qx + qz * qz + qw * qw;
  const double length2 = length2f;
  // A zero quaternion writes identity into the 3x3 and keeps column 3. This method never touches
  // row 3.
  if (std::fabs(length2) <= std::numeric_limits<double>::min()) {
    setRow(*this, 0, 1.0, 0.0, 0.0, rows[0][3]);
    setRow(*this, 1, 0.0, 1.0, 0.0, rows[1][3]);
    setRow(*this, 2, 0.0, 0.0, 1.0, rows[2][3]);
    return;
  }
  // f = 2 / |q|^2 makes a non-unit quaternion rotate like its normalized form, and unit length
  // skips the division.
  const double f = (length2 != 1.0) ? 2.0 / length2 : 2.0;
  const double x2 = f * qx, y2 = f * qy, z2 = f * qz;
  const double xx = qx * x2, xy = qx * y2, xz = qx * z2;
  const double yy = qy * y2, yz = qy * z2, zz = qz * z2;
  const double wx = qw * x2, wy = qw * y2, wz = qw * z2;

  // The entries are the transposed column-vector form, matching row vectors. For q = (0, 0,
  // 0.7071, 0.7071): f = 2, zz = 1 and wz = 1, so row 0 becomes (0, 1, 0) and row 1 becomes (-1,
  // 0, 0), turning (1, 0, 0) into (0, 1, 0).
  rows[0][0] = static_cast<float>(1.0 - (yy + zz));
  rows[1][0] = static_cast<float>(xy - wz);
  rows[2][0] = static_cast<float>(xz + wy);
  rows[0][1] = static_cast<float>(xy + wz);
  rows[1][1] = static_cast<float>(1.0 - (xx + zz));
  rows[2][1] = static_cast<float>(yz - wx);
  rows[0][2] = static_cast<float>(xz - wy);
  rows[1][2] = static_cast<float>(yz + wx);
  rows[2][2] = static_cast<float>(1.0 - (xx + yy));
}

ofVec3f ofMatrix4x4::getScale() const {
  // Column lengths of the upper 3x3, so makeScaleMatrix(2, 3, 4) reads back as (2, 3, 4). A
  // negative scale comes back positive, and any shear is folded into the lengths.
  ofVec3f xVec(rows[0][0], rows[1][0], rows[2][0]);
  ofVec3f yVec(rows[0][1], rows[1][1], rows[2][1]);
  ofVec3f zVec(rows[0][2], rows[1][2], rows[2][2]);
  return ofVec3f(xVec.length(), yVec.length(), zVec.length());
}

ofQuaternion ofMatrix4x4::getRotate() const {
  // Divide each of the first three columns by its length (a zero column is left alone).
  ofMatrix4x4 m = *this;
  ofVec3f s = getScale();
  for (int c = 0; c < 3; c++) {
    if (s[c] == 0) continue;
    float inv = 1.0f / s[c];
    // Row 3 entries are scaled too, but only the upper 3x3 is read afterwards.
    for (int r = 0; r < 4; r++) m.rows[r][c] *= inv;
  }

  // Start from the largest of the four candidate traces, which keeps the square root and the
  // divisions away from zero.
  double tq[4];
  // For a pure rotation each candidate is four times a squared component: tq[0] = 4w^2, tq[1] =
  // 4x^2, tq[2] = 4y^2 and tq[3] = 4z^2.
  tq[0] = 1.0 + m.rows[0][0] + m.rows[1][1] + m.rows[2][2];
  tq[1] = 1.0 + m.rows[0][0] - m.rows[1][1] - m.rows[2][2];
  tq[2] = 1.0 - m.rows[0][0] + m.rows[1][1] - m.rows[2][2];
  tq[3] = 1.0 - m.rows[0][0] - m.rows[1][1] + m.rows[2][2];
  int j = 0;
  for (int i = 1; i < 4; i++) j = (tq[i] > tq[j]) ? i : j;

  double qx, qy, qz, qw;
  const ofVec4f* r = m.rows;
  if (j == 0) {
    qw = tq[0];
    qx = r[1][2] - r[2][1];
    qy = r[2][0] - r[0][2];
    qz = r[0][1] - r[1][0];
  } else if (j == 1) {
    qw = r[1][2] - r[2][1];
    qx = tq[1];
    qy = r[0][1] + r[1][0];
    qz = r[2][0] + r[0][2];
  } else if (j == 2) {
    qw = r[2][0] - r[0][2];
    qx = r[0][1] + r[1][0];
    qy = tq[2];
    qz = r[1][2] + r[2][1];
  } else {
    qw = r[0][1] - r[1][0];
    qx = r[2][0] + r[0][2];
    qy = r[1][2] + r[2][1];
    qz = tq[3];
  }
  // The chosen component becomes tq[j] * sqrt(0.25 / tq[j]) = sqrt(tq[j]) / 2, and the other sums,
  // each four times a product with it, divide down to their own values. Identity gives tq = (4, 0,
  // 0, 0) and q = (0, 0, 0, 1).
  double s2 = sqrt(0.25 / tq[j]);
  return ofQuaternion(static_cast<float>(qx * s2), static_cast<float>(qy * s2),
                      static_cast<float>(qz * s2), static_cast<float>(qw * s2));
}

void ofMatrix4x4::setTranslation(float tx, float ty, float tz) {
  // Overwrites row 3 only, keeping the 3x3 and column 3.
  rows[3][0] = tx;
  rows[3][1] = ty;
  rows[3][2] = tz;
}

ofVec3f ofMatrix4x4::transform3x3(const ofMatrix4x4& m, const ofVec3f& v) {
  // Treats v as a column, so each result component is a row of the 3x3 dotted with v. The
  // translation and column 3 are ignored.
  return ofVec3f(m.rows[0][0] * v.x + m.rows[0][1] * v.y + m.rows[0][2] * v.z,
                 m.rows[1][0] * v.x + m.rows[1][1] * v.y + m.rows[1][2] * v.z,
                 m.rows[2][0] * v.x + m.rows[2][1] * v.y + m.rows[2][2] * v.z);
}

ofVec3f ofMatrix4x4::transform3x3(const ofVec3f& v, const ofMatrix4x4& m) {
  // Treats v as a row vector, v times the 3x3, the same orientation as the point transforms but
  // without translation.
  return ofVec3f(m.rows[0][0] * v.x + m.rows[1][0] * v.y + m.rows[2][0] * v.z,
                 m.rows[0][1] * v.x + m.rows[1][1] * v.y + m.rows[2][1] * v.z,
                 m.rows[0][2] * v.x + m.rows[1][2] * v.y + m.rows[2][2] * v.z);
}

//--------------------------------------------------------------------------------------------------
// Products

void ofMatrix4x4::preMult(const ofMatrix4x4& other) {
  // Column by column: only the column being replaced is saved first.
  for (int col = 0; col < 4; col++) {
    // this = other * this. Column col of the product needs only column col of this, so all four
    // values are computed before any is written.
    float t0 = innerProduct(other, *this, 0, col);
    float t1 = innerProduct(other, *this, 1, col);
    float t2 = innerProduct(other, *this, 2, col);
    float t3 = innerProduct(other, *this, 3, col);
    rows[0][col] = t0;
    rows[1][col] = t1;
    rows[2][col] = t2;
    rows[3][col] = t3;
  }
}

void ofMatrix4x4::postMult(const ofMatrix4x4& other) {
  // Row by row: only the row being replaced is saved first.
  for (int row = 0; row < 4; row++) {
    // this = this * other. Row r of the product needs only row r of this.
    float t0 = innerProduct(*this, other, row, 0);
    float t1 = innerProduct(*this, other, row, 1);
    float t2 = innerProduct(*this, other, row, 2);
    float t3 = innerProduct(*this, other, row, 3);
    rows[row].set(t0, t1, t2, t3);
  }
}

ofMatrix4x4& ofMatrix4x4::operator*=(const ofMatrix4x4& other) {
  // postMult reads other while it writes this row by row, so a self-product works on a copy.
  if (this == &other) {
    ofMatrix4x4 temp(other);
    postMult(temp);
  } else {
    postMult(other);
  }
  return *this;
}

ofVec3f ofMatrix4x4::preMult(const ofVec3f& v) const {
  // v as the row (x, y, z, 1) times the matrix, then divided by the resulting w. For an affine
  // matrix w is 1 and this is the usual point transform.
  float d = 1.0f / (rows[0][3] * v.x + rows[1][3] * v.y + rows[2][3] * v.z + rows[3][3]);
  return ofVec3f((rows[0][0] * v.x + rows[1][0] * v.y + rows[2][0] * v.z + rows[3][0]) * d,
                 (rows[0][1] * v.x + rows[1][1] * v.y + rows[2][1] * v.z + rows[3][1]) * d,
                 (rows[0][2] * v.x + rows[1][2] * v.y + rows[2][2] * v.z + rows[3][2]) * d);
}

ofVec3f ofMatrix4x4::postMult(const ofVec3f& v) const {
  // The column-vector form: the matrix times (x, y, z, 1), divided by w, which equals transforming
  // by the transposed matrix.
  float d = 1.0f / (rows[3][0] * v.x + rows[3][1] * v.y + rows[3][2] * v.z + rows[3][3]);
  return ofVec3f((rows[0][0] * v.x + rows[0][1] * v.y + rows[0][2] * v.z + rows[0][3]) * d,
                 (rows[1][0] * v.x + rows[1][1] * v.y + rows[1][2] * v.z + rows[1][3]) * d,
                 (rows[2][0] * v.x + rows[2][1] * v.y + rows[2][2] * v.z + rows[2][3]) * d);
}

ofVec4f ofMatrix4x4::preMult(const ofVec4f& v) const {
  // Row vector with the given w, and no division.
  return ofVec4f(rows[0][0] * v.x + rows[1][0] * v.y + rows[2][0] * v.z + rows[3][0] * v.w,
                 rows[0][1] * v.x + rows[1][1] * v.y + rows[2][1] * v.z + rows[3][1] * v.w,
                 rows[0][2] * v.x + rows[1][2] * v.y + rows[2][2] * v.z + rows[3][2] * v.w,
                 rows[0][3] * v.x + rows[1][3] * v.y + rows[2][3] * v.z + rows[3][3] * v.w);
}

ofVec4f ofMatrix4x4::postMult(const ofVec4f& v) const {
  return ofVec4f(rows[0][0] * v.x + rows[0][1] * v.y + rows[0][2] * v.z + rows[0][3] * v.w,
                 rows[1][0] * v.x + rows[1][1] * v.y + rows[1][2] * v.z + rows[1][3] * v.w,
                 rows[2][0] * v.x + rows[2][1] * v.y + rows[2][2] * v.z + rows[2][3] * v.w,
                 rows[3][0] * v.x + rows[3][1] * v.y + rows[3][2] * v.z + rows[3][3] * v.w);
}

//--------------------------------------------------------------------------------------------------
// Incremental transforms

void ofMatrix4x4::preMultTranslate(const ofVec3f& v) {
  // row 3 += t * row i; zero components are skipped so a zero move is bit-exact.
  for (int i = 0; i < 3; i++) {
    // this = T * this, so the move happens in the matrix's local axes. On identity with v = (1, 2,
    // 3), row 3 becomes (1, 2, 3, 1).
    float t = v[i];
    if (t == 0) continue;
    rows[3][0] += t * rows[i][0];
    rows[3][1] += t * rows[i][1];
    rows[3][2] += t * rows[i][2];
    rows[3][3] += t * rows[i][3];
  }
}

void ofMatrix4x4::postMultTranslate(const ofVec3f& v) {
  // column i += t * column 3
  for (int i = 0; i < 3; i++) {
    // this = this * T. For an affine matrix column 3 is (0, 0, 0, 1), so only rows[3][i] changes
    // and the move is added after the existing transform.
    float t = v[i];
    if (t == 0) continue;
    rows[0][i] += t * rows[0][3];
    rows[1][i] += t * rows[1][3];
    rows[2][i] += t * rows[2][3];
    rows[3][i] += t * rows[3][3];
  }
}

void ofMatrix4x4::preMultScale(const ofVec3f& v) {
  // S * this scales rows 0 to 2, so the scale acts in local space before the existing transform
  // and the translation is untouched.
  rows[0] *= v.x;
  rows[1] *= v.y;
  rows[2] *= v.z;
}

void ofMatrix4x4::postMultScale(const ofVec3f& v) {
  // this * S scales columns 0 to 2 in every row, translation included. A translation of (5, 0, 0)
  // followed by postMultScale(2, 1, 1) becomes (10, 0, 0).
  for (int r = 0; r < 4; r++) {
    rows[r][0] *= v.x;
    rows[r][1] *= v.y;
    rows[r][2] *= v.z;
  }
}

void ofMatrix4x4::preMultRotate(const ofQuaternion& q) {
  // When q reports zeroRotation, no rotation matrix or product is formed.
  if (q.zeroRotation()) return;
  ofMatrix4x4 r;
  r.setRotate(q);
  preMult(r);
}

void ofMatrix4x4::postMultRotate(const ofQuaternion& q) {
  if (q.zeroRotation()) return;
  ofMatrix4x4 r;
  r.setRotate(q);
  postMult(r);
}

void ofMatrix4x4::translate(float tx, float ty, float tz) {
  // The plain transforms post-multiply, so with row vectors they act after everything already in
  // the matrix.
  postMultTranslate(ofVec3f(tx, ty, tz));
}

void ofMatrix4x4::scale(float x, float y, float z) { postMultScale(ofVec3f(x, y, z)); }

void ofMatrix4x4::rotate(const ofQuaternion& q) { postMultRotate(q); }

void ofMatrix4x4::rotate(float angle, float x, float y, float z) {
  ofQuaternion q;
  q.makeRotate(angle, x, y, z);
  postMultRotate(q);
}

void ofMatrix4x4::rotateRad(float angle, float x, float y, float z) {
  // rotate takes degrees, so the radians are converted first.
  rotate(ofRadToDeg(angle), x, y, z);
}

void ofMatrix4x4::glTranslate(float tx, float ty, float tz) {
  // The gl* forms pre-multiply instead, so the new transform acts on a point before the existing
  // ones, the order of OpenGL's matrix stack.
  preMultTranslate(ofVec3f(tx, ty, tz));
}

void ofMatrix4x4::glScale(float x, float y, float z) { preMultScale(ofVec3f(x, y, z)); }

void ofMatrix4x4::glRotate(float angle, float x, float y, float z) {
  ofQuaternion q;
  q.makeRotate(angle, x, y, z);
  preMultRotate(q);
}

void ofMatrix4x4::glRotateRad(float angle, float x, float y, float z) {
  glRotate(ofRadToDeg(angle), x, y, z);
}

void ofMatrix4x4::glRotate(const ofQuaternion& q) { preMultRotate(q); }

std::ostream& operator<<(std::ostream& os, const ofMatrix4x4& m) {
  for (int r = 0; r < 4; r++) {
    os << std::setw(10) << m(r, 0) << ", " << std::setw(10) << m(r, 1) << ", " << std::setw(10)
       << m(r, 2) << ", " << std::setw(10) << m(r, 3);
    // Rows go on separate lines with each entry padded to width 10, and no newline follows the
    // last row.
    if (r < 3) os << '\n';
  }
  return os;
}
