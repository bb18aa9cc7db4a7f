// ofMatrix4x4::decompose: Ken Shoemake's affine decomposition (Graphics Gems IV, "Polar Matrix
// Decomposition"; Shoemake and Duff, "Matrix Animation and Polar Decomposition", 1992), in double.
//
// The matrix, transposed into the column-vector form the algorithm expects, is split as
// A = T F R U K U^T: translation T, sign of the determinant F, rotation R, and a stretch written as
// the scale factors K in the frame U. The polar decomposition gives R and the symmetric stretch;
// the Jacobi spectral decomposition of the stretch gives U and K; the "snuggle" step then picks,
// among the equivalent frames (axis permutations and sign flips), the one nearest to no rotation.
#include <cmath>
#include <utility>

#include "ofMatrix4x4.h"

namespace {

enum { X = 0, Y = 1, Z = 2, W = 3 };

typedef double HMatrix[4][4];

struct Quat {
  double x, y, z, w;
};
typedef Quat HVect;

struct AffineParts {
  HVect t;   // translation
  Quat q;    // essential rotation
  Quat u;    // stretch rotation (scale orientation)
  HVect k;   // stretch factors
  double f;  // sign of the determinant
};

const double kSqrtHalf = 0.7071067811865475244;

const HMatrix kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

void matCopy(HMatrix c, const HMatrix a, int n) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) c[i][j] = a[i][j];
}

void matTranspose(HMatrix at, const HMatrix a, int n) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) at[i][j] = a[j][i];
}

// Fill out a 3x3 matrix to 4x4.
void matPad(HMatrix a) {
  a[W][X] = a[X][W] = a[W][Y] = a[Y][W] = a[W][Z] = a[Z][W] = 0;
  a[W][W] = 1;
}

// Upper-left 3x3 of A * B.
void matMult(const HMatrix a, const HMatrix b, HMatrix ab) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      ab[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

double vdot(const double* va, const double* vb) {
  return va[0] * vb[0] + va[1] * vb[1] + va[2] * vb[2];
}

void vcross(const double* va, const double* vb, double* v) {
  v[0] = va[1] * vb[2] - va[2] * vb[1];
  v[1] = va[2] * vb[0] - va[0] * vb[2];
  v[2] = va[0] * vb[1] - va[1] * vb[0];
}

// MadjT := transpose of the inverse of M times the determinant of M.
void adjointTranspose(const HMatrix m, HMatrix madjT) {
  vcross(m[1], m[2], madjT[0]);
  vcross(m[2], m[0], madjT[1]);
  vcross(m[0], m[1], madjT[2]);
}

Quat qt(double x, double y, double z, double w) { return Quat{x, y, z, w}; }

Quat qtConj(const Quat& q) { return Quat{-q.x, -q.y, -q.z, q.w}; }

// qL * qR: the rotation qR, then qL.
Quat qtMul(const Quat& qL, const Quat& qR) {
  Quat qq;
  qq.w = qL.w * qR.w - qL.x * qR.x - qL.y * qR.y - qL.z * qR.z;
  qq.x = qL.w * qR.x + qL.x * qR.w + qL.y * qR.z - qL.z * qR.y;
  qq.y = qL.w * qR.y + qL.y * qR.w + qL.z * qR.x - qL.x * qR.z;
  qq.z = qL.w * qR.z + qL.z * qR.w + qL.x * qR.y - qL.y * qR.x;
  return qq;
}

Quat qtScale(const Quat& q, double w) { return Quat{q.x * w, q.y * w, q.z * w, q.w * w}; }

// Unit quaternion of a rotation matrix that multiplies column vectors. Picks the largest
// component first (w when the trace is not negative) to keep the divisions well away from zero.
Quat qtFromMatrix(const HMatrix mat) {
  Quat qu;
  double tr = mat[X][X] + mat[Y][Y] + mat[Z][Z];
  if (tr >= 0.0) {
    double s = sqrt(tr + mat[W][W]);
    qu.w = s * 0.5;
    s = 0.5 / s;
    qu.x = (mat[Z][Y] - mat[Y][Z]) * s;
    qu.y = (mat[X][Z] - mat[Z][X]) * s;
    qu.z = (mat[Y][X] - mat[X][Y]) * s;
  } else {
    int h = X;
    if (mat[Y][Y] > mat[X][X]) h = Y;
    if (mat[Z][Z] > mat[h][h]) h = Z;
    // (i, j, k) is h's cyclic order; q[i] is the large component.
    int i = h, j = (h + 1) % 3, k = (h + 2) % 3;
    double q[3];
    double s = sqrt((mat[i][i] - (mat[j][j] + mat[k][k])) + mat[W][W]);
    q[i] = s * 0.5;
    s = 0.5 / s;
    q[j] = (mat[i][j] + mat[j][i]) * s;
    q[k] = (mat[k][i] + mat[i][k]) * s;
    qu.w = (mat[k][j] - mat[j][k]) * s;
    qu.x = q[X];
    qu.y = q[Y];
    qu.z = q[Z];
  }
  if (mat[W][W] != 1.0) qu = qtScale(qu, 1 / sqrt(mat[W][W]));
  return qu;
}

// The one norm (tpose) or the infinity norm of the 3x3 part.
double matNorm(const HMatrix m, bool tpose) {
  double max = 0.0;
  for (int i = 0; i < 3; i++) {
    double sum = tpose ? std::fabs(m[0][i]) + std::fabs(m[1][i]) + std::fabs(m[2][i])
                       : std::fabs(m[i][0]) + std::fabs(m[i][1]) + std::fabs(m[i][2]);
    if (max < sum) max = sum;
  }
  return max;
}

double normInf(const HMatrix m) { return matNorm(m, false); }
double normOne(const HMatrix m) { return matNorm(m, true); }

// Column of M holding the largest absolute entry, or -1 when M is zero.
int findMaxCol(const HMatrix m) {
  double max = 0.0;
  int col = -1;
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) {
      double a = std::fabs(m[i][j]);
      if (a > max) {
        max = a;
        col = j;
      }
    }
  }
  return col;
}

// u := the Householder reflection that zeroes all of v but its last component.
void makeReflector(const double* v, double* u) {
  double s = sqrt(vdot(v, v));
  u[0] = v[0];
  u[1] = v[1];
  u[2] = v[2] + ((v[2] < 0.0) ? -s : s);
  s = sqrt(2.0 / vdot(u, u));
  u[0] = u[0] * s;
  u[1] = u[1] * s;
  u[2] = u[2] * s;
}

// Apply the reflection u to the columns of M.
void reflectCols(HMatrix m, const double* u) {
  for (int i = 0; i < 3; i++) {
    double s = u[0] * m[0][i] + u[1] * m[1][i] + u[2] * m[2][i];
    for (int j = 0; j < 3; j++) m[j][i] -= u[j] * s;
  }
}

// Apply the reflection u to the rows of M.
void reflectRows(HMatrix m, const double* u) {
  for (int i = 0; i < 3; i++) {
    double s = vdot(u, m[i]);
    for (int j = 0; j < 3; j++) m[i][j] -= u[j] * s;
  }
}

// Orthogonal factor Q of a matrix M of rank 1 or less.
void doRank1(HMatrix m, HMatrix q) {
  matCopy(q, kIdentity, 4);
  int col = findMaxCol(m);
  if (col < 0) return;  // rank 0
  double v1[3] = {m[0][col], m[1][col], m[2][col]};
  makeReflector(v1, v1);
  reflectCols(m, v1);
  double v2[3] = {m[2][0], m[2][1], m[2][2]};
  makeReflector(v2, v2);
  reflectRows(m, v2);
  if (m[2][2] < 0.0) q[2][2] = -1.0;
  reflectCols(q, v1);
  reflectRows(q, v2);
}

// Orthogonal factor Q of a matrix M of rank 2 or less, from its adjoint transpose.
void doRank2(HMatrix m, HMatrix madjT, HMatrix q) {
  int col = findMaxCol(madjT);
  if (col < 0) {  // rank < 2
    doRank1(m, q);
    return;
  }
  double v1[3] = {madjT[0][col], madjT[1][col], madjT[2][col]};
  makeReflector(v1, v1);
  reflectCols(m, v1);
  double v2[3];
  vcross(m[0], m[1], v2);
  makeReflector(v2, v2);
  reflectRows(m, v2);
  double w = m[0][0], x = m[0][1], y = m[1][0], z = m[1][1];
  double c, s, d;
  if (w * z > x * y) {
    c = z + w;
    s = y - x;
    d = sqrt(c * c + s * s);
    c = c / d;
    s = s / d;
    q[0][0] = q[1][1] = c;
    q[0][1] = -(q[1][0] = s);
  } else {
    c = z - w;
    s = y + x;
    d = sqrt(c * c + s * s);
    c = c / d;
    s = s / d;
    q[0][0] = -(q[1][1] = c);
    q[0][1] = q[1][0] = s;
  }
  q[0][2] = q[2][0] = q[1][2] = q[2][1] = 0.0;
  q[2][2] = 1.0;
  reflectCols(q, v1);
  reflectRows(q, v2);
}

// Polar decomposition M = Q S of the 3x3 part (Higham and Schreiber's iteration); returns the
// determinant of the last iterate.
double polarDecomp(const HMatrix m, HMatrix q, HMatrix s) {
  const double kTolerance = 1.0e-6;
  HMatrix mk, madjTk, ek;
  double det, mOne, mInf, madjTOne, madjTInf, eOne, gamma, g1, g2;
  matTranspose(mk, m, 3);
  mOne = normOne(mk);
  mInf = normInf(mk);
  do {
    adjointTranspose(mk, madjTk);
    det = vdot(mk[0], madjTk[0]);
    if (det == 0.0) {
      doRank2(mk, madjTk, mk);
      break;
    }
    madjTOne = normOne(madjTk);
    madjTInf = normInf(madjTk);
    gamma = sqrt(sqrt((madjTOne * madjTInf) / (mOne * mInf)) / std::fabs(det));
    g1 = gamma * 0.5;
    g2 = 0.5 / (gamma * det);
    matCopy(ek, mk, 3);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) mk[i][j] = g1 * mk[i][j] + g2 * madjTk[i][j];
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) ek[i][j] -= mk[i][j];
    eOne = normOne(ek);
    mOne = normOne(mk);
    mInf = normInf(mk);
  } while (eOne > (mOne * kTolerance));
  matTranspose(q, mk, 3);
  matPad(q);
  matMult(mk, m, s);
  matPad(s);
  for (int i = 0; i < 3; i++)
    for (int j = i; j < 3; j++) s[i][j] = s[j][i] = 0.5 * (s[i][j] + s[j][i]);
  return det;
}

// Spectral decomposition of the symmetric positive semi-definite S by Jacobi rotations:
// S = U K U^T with the rotation U and the returned diagonal K.
HVect spectDecomp(const HMatrix s, HMatrix u) {
  static const int nxt[] = {Y, Z, X};
  double diag[3], offD[3];  // offD is the off-diagonal, indexed by the omitted index
  matCopy(u, kIdentity, 4);
  diag[X] = s[X][X];
  diag[Y] = s[Y][Y];
  diag[Z] = s[Z][Z];
  offD[X] = s[Y][Z];
  offD[Y] = s[Z][X];
  offD[Z] = s[X][Y];
  for (int sweep = 20; sweep > 0; sweep--) {
    double sm = std::fabs(offD[X]) + std::fabs(offD[Y]) + std::fabs(offD[Z]);
    if (sm == 0.0) break;
    for (int i = Z; i >= X; i--) {
      int p = nxt[i];
      int q = nxt[p];
      double fabsOffDi = std::fabs(offD[i]);
      double g = 100.0 * fabsOffDi;
      if (fabsOffDi > 0.0) {
        double h = diag[q] - diag[p];
        double fabsh = std::fabs(h);
        double t;
        if (fabsh + g == fabsh) {
          t = offD[i] / h;
        } else {
          double theta = 0.5 * h / offD[i];
          t = 1.0 / (std::fabs(theta) + sqrt(theta * theta + 1.0));
          if (theta < 0.0) t = -t;
        }
        double c = 1.0 / sqrt(t * t + 1.0);
        double sn = t * c;
        double tau = sn / (c + 1.0);
        double ta = t * offD[i];
        offD[i] = 0.0;
        diag[p] -= ta;
        diag[q] += ta;
        double offDq = offD[q];
        offD[q] -= sn * (offD[p] + tau * offD[q]);
        offD[p] += sn * (offDq - tau * offD[p]);
        for (int j = Z; j >= X; j--) {
          double a = u[j][p];
          double b = u[j][q];
          u[j][p] -= sn * (b + tau * a);
          u[j][q] += sn * (a - tau * b);
        }
      }
    }
  }
  return HVect{diag[X], diag[Y], diag[Z], 1.0};
}

inline double sgn(bool negative, double v) { return negative ? -v : v; }

inline void swapEntries(double* a, int i, int j) {
  a[3] = a[i];
  a[i] = a[j];
  a[j] = a[3];
}

inline void cycle(double* a, bool p) {
  if (p) {
    a[3] = a[0];
    a[0] = a[1];
    a[1] = a[2];
    a[2] = a[3];
  } else {
    a[3] = a[2];
    a[2] = a[1];
    a[1] = a[0];
    a[0] = a[3];
  }
}

// Given the unit quaternion q and the scale vector k, find the unit quaternion p that permutes
// the axes and turns freely in the plane of equal scale factors so that q p has the largest
// possible w, i.e. the smallest angle; k is permuted to go with q p instead of q.
Quat snuggle(Quat q, HVect* k) {
  static const Quat qxtoz = {0, kSqrtHalf, 0, kSqrtHalf};
  static const Quat qytoz = {kSqrtHalf, 0, 0, kSqrtHalf};
  static const Quat qppmm = {0.5, 0.5, -0.5, -0.5};
  static const Quat qpppp = {0.5, 0.5, 0.5, 0.5};
  static const Quat qmpmm = {-0.5, 0.5, -0.5, -0.5};
  static const Quat qpppm = {0.5, 0.5, 0.5, -0.5};
  static const Quat q0001 = {0.0, 0.0, 0.0, 1.0};
  static const Quat q1000 = {1.0, 0.0, 0.0, 0.0};

  Quat p = q0001;
  double ka[4];
  int turn = -1;
  ka[X] = k->x;
  ka[Y] = k->y;
  ka[Z] = k->z;
  if (ka[X] == ka[Y]) {
    turn = (ka[X] == ka[Z]) ? W : Z;
  } else if (ka[X] == ka[Z]) {
    turn = Y;
  } else if (ka[Y] == ka[Z]) {
    turn = X;
  }

  if (turn >= 0) {
    // Two or three equal factors: any rotation in their plane is free.
    Quat qtoz;
    bool neg[3];
    double mag[3];
    int win;
    switch (turn) {
      case X:
        q = qtMul(q, qtoz = qxtoz);
        swapEntries(ka, X, Z);
        break;
      case Y:
        q = qtMul(q, qtoz = qytoz);
        swapEntries(ka, Y, Z);
        break;
      case Z:
        qtoz = q0001;
        break;
      default:  // all three equal: any rotation will do
        return qtConj(q);
    }
    q = qtConj(q);
    mag[0] = q.z * q.z + q.w * q.w - 0.5;
    mag[1] = q.x * q.z - q.y * q.w;
    mag[2] = q.y * q.z + q.x * q.w;
    for (int i = 0; i < 3; i++) {
      neg[i] = mag[i] < 0.0;
      if (neg[i]) mag[i] = -mag[i];
    }
    if (mag[0] > mag[1]) {
      win = (mag[0] > mag[2]) ? 0 : 2;
    } else {
      win = (mag[1] > mag[2]) ? 1 : 2;
    }
    switch (win) {
      case 0:
        p = neg[0] ? q1000 : q0001;
        break;
      case 1:
        p = neg[1] ? qppmm : qpppp;
        cycle(ka, false);
        break;
      default:
        p = neg[2] ? qmpmm : qpppm;
        cycle(ka, true);
        break;
    }
    Quat qp = qtMul(q, p);
    double t = sqrt(mag[win] + 0.5);
    p = qtMul(p, qt(0.0, 0.0, -qp.z / t, qp.w / t));
    p = qtMul(qtoz, qtConj(p));
  } else {
    // Three different factors: only axis permutations and sign flips are free.
    double qa[4], pa[4];
    bool neg[4];
    bool par = false;
    qa[0] = q.x;
    qa[1] = q.y;
    qa[2] = q.z;
    qa[3] = q.w;
    for (int i = 0; i < 4; i++) {
      pa[i] = 0.0;
      neg[i] = qa[i] < 0.0;
      if (neg[i]) qa[i] = -qa[i];
      par ^= neg[i];
    }
    // The two largest components, indices in hi and lo.
    int lo = (qa[0] > qa[1]) ? 0 : 1;
    int hi = (qa[2] > qa[3]) ? 2 : 3;
    if (qa[lo] > qa[hi]) {
      if (qa[lo ^ 1] > qa[hi]) {
        hi = lo;
        lo ^= 1;
      } else {
        std::swap(hi, lo);
      }
    } else {
      if (qa[hi ^ 1] > qa[lo]) lo = hi ^ 1;
    }
    double all = (qa[0] + qa[1] + qa[2] + qa[3]) * 0.5;
    double two = (qa[hi] + qa[lo]) * kSqrtHalf;
    double big = qa[hi];
    if (all > two) {
      if (all > big) {  // all four
        for (int i = 0; i < 4; i++) pa[i] = sgn(neg[i], 0.5);
        cycle(ka, par);
      } else {  // the biggest
        pa[hi] = sgn(neg[hi], 1.0);
      }
    } else {
      if (two > big) {  // the two biggest
        pa[hi] = sgn(neg[hi], kSqrtHalf);
        pa[lo] = sgn(neg[lo], kSqrtHalf);
        if (lo > hi) std::swap(hi, lo);
        if (hi == W) {
          static const int next[] = {1, 2, 0};
          hi = next[lo];
          lo = 3 - hi - lo;
        }
        swapEntries(ka, hi, lo);
      } else {  // the biggest
        pa[hi] = sgn(neg[hi], 1.0);
      }
    }
    p.x = -pa[0];
    p.y = -pa[1];
    p.z = -pa[2];
    p.w = pa[3];
  }
  k->x = ka[X];
  k->y = ka[Y];
  k->z = ka[Z];
  return p;
}

// A = T F R U K U^T for an affine A that multiplies column vectors.
void decompAffine(const HMatrix a, AffineParts* parts) {
  HMatrix q, s, u;
  parts->t = qt(a[X][W], a[Y][W], a[Z][W], 0);
  double det = polarDecomp(a, q, s);
  if (det < 0.0) {
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) q[i][j] = -q[i][j];
    parts->f = -1;
  } else {
    parts->f = 1;
  }
  parts->q = qtFromMatrix(q);
  parts->k = spectDecomp(s, u);
  parts->u = qtFromMatrix(u);
  Quat p = snuggle(parts->u, &parts->k);
  parts->u = qtMul(parts->u, p);
}

}  // namespace

void ofMatrix4x4::decompose(ofVec3f& t, ofQuaternion& r, ofVec3f& s, ofQuaternion& so) const {
  // Transposed copy: the algorithm works on matrices that multiply column vectors.
  HMatrix hmatrix;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) hmatrix[i][j] = rows[j][i];

  AffineParts parts;
  decompAffine(hmatrix, &parts);

  double mul = 1.0;
  if (parts.t.w != 0.0) mul = 1.0 / parts.t.w;
  t.x = static_cast<float>(parts.t.x * mul);
  t.y = static_cast<float>(parts.t.y * mul);
  t.z = static_cast<float>(parts.t.z * mul);

  r.set(static_cast<float>(parts.q.x), static_cast<float>(parts.q.y), static_cast<float>(parts.q.z),
        static_cast<float>(parts.q.w));

  mul = 1.0;
  if (parts.k.w != 0.0) mul = 1.0 / parts.k.w;
  mul *= parts.f;  // a negative determinant shows as negative scale
  s.x = static_cast<float>(parts.k.x * mul);
  s.y = static_cast<float>(parts.k.y * mul);
  s.z = static_cast<float>(parts.k.z * mul);

  so.set(static_cast<float>(parts.u.x), static_cast<float>(parts.u.y),
         static_cast<float>(parts.u.z), static_cast<float>(parts.u.w));
}
