// ofQuaternion: rotations built from axes and vectors, their inverse queries, slerp and Euler.
#include "ofQuaternion.h"

#include <cmath>

#include "ofMath.h"
#include "ofMatrix4x4.h"

void ofQuaternion::set(const ofMatrix4x4& matrix) { *this = matrix.getRotate(); }

void ofQuaternion::get(ofMatrix4x4& matrix) const { matrix.makeRotationMatrix(*this); }

void ofQuaternion::makeRotate(float angle, float x, float y, float z) {
  angle = ofDegToRad(angle);
  const float epsilon = 1e-7f;
  float length = sqrtf(x * x + y * y + z * z);
  if (length < epsilon) {
    *this = ofQuaternion();  // no usable axis: no rotation
    return;
  }
  float inverseNorm = 1.0f / length;
  float cosHalfAngle = cosf(0.5f * angle);
  float sinHalfAngle = sinf(0.5f * angle);
  _v.x = x * sinHalfAngle * inverseNorm;
  _v.y = y * sinHalfAngle * inverseNorm;
  _v.z = z * sinHalfAngle * inverseNorm;
  _v.w = cosHalfAngle;
}

void ofQuaternion::makeRotate(float angle, const ofVec3f& axis) {
  makeRotate(angle, axis.x, axis.y, axis.z);
}

void ofQuaternion::makeRotate(float angle1, const ofVec3f& axis1, float angle2,
                              const ofVec3f& axis2, float angle3, const ofVec3f& axis3) {
  ofQuaternion q1, q2, q3;
  q1.makeRotate(angle1, axis1);
  q2.makeRotate(angle2, axis2);
  q3.makeRotate(angle3, axis3);
  *this = q1 * q2 * q3;
}

void ofQuaternion::makeRotate(const ofVec3f& from, const ofVec3f& to) {
  // Normalise only when needed, and reuse the first length when both have the same one.
  ofVec3f sourceVector = from;
  ofVec3f targetVector = to;

  float fromLen2 = from.lengthSquared();
  float fromLen = 1.0f;
  if ((fromLen2 < 1.0 - 1e-7) || (fromLen2 > 1.0 + 1e-7)) {
    fromLen = sqrtf(fromLen2);
    sourceVector /= fromLen;
  }

  float toLen2 = to.lengthSquared();
  if ((toLen2 < 1.0 - 1e-7) || (toLen2 > 1.0 + 1e-7)) {
    float toLen;
    if ((toLen2 > fromLen2 - 1e-7) && (toLen2 < fromLen2 + 1e-7)) {
      toLen = fromLen;
    } else {
      toLen = sqrtf(toLen2);
    }
    targetVector /= toLen;
  }

  // "dot product plus one" doubles as the test for a half turn and as the formula's input.
  double dotProdPlus1 = 1.0 + sourceVector.dot(targetVector);

  if (dotProdPlus1 < 1e-7) {
    // Opposite vectors: turn by 180 degrees about any axis perpendicular to the source. One
    // component of a unit vector is at least 0.6 in size, which picks a well-conditioned axis.
    if (std::fabs(sourceVector.x) < 0.6) {
      const double norm = sqrt(1.0 - sourceVector.x * sourceVector.x);
      _v.set(0.0f, static_cast<float>(sourceVector.z / norm),
             static_cast<float>(-sourceVector.y / norm), 0.0f);
    } else if (std::fabs(sourceVector.y) < 0.6) {
      const double norm = sqrt(1.0 - sourceVector.y * sourceVector.y);
      _v.set(static_cast<float>(-sourceVector.z / norm), 0.0f,
             static_cast<float>(sourceVector.x / norm), 0.0f);
    } else {
      const double norm = sqrt(1.0 - sourceVector.z * sourceVector.z);
      _v.set(static_cast<float>(sourceVector.y / norm), static_cast<float>(-sourceVector.x / norm),
             0.0f, 0.0f);
    }
  } else {
    // The shortest-arc quaternion; still valid for parallel vectors.
    const double s = sqrt(0.5 * dotProdPlus1);
    const ofVec3f tmp = sourceVector.getCrossed(targetVector) / static_cast<float>(2.0 * s);
    _v.set(tmp.x, tmp.y, tmp.z, static_cast<float>(s));
  }
}

void ofQuaternion::getRotate(float& angle, float& x, float& y, float& z) const {
  float sinHalfAngle = sqrtf(_v.x * _v.x + _v.y * _v.y + _v.z * _v.z);
  angle = ofRadToDeg(2.0f * atan2f(sinHalfAngle, _v.w));
  if (sinHalfAngle != 0) {
    x = _v.x / sinHalfAngle;
    y = _v.y / sinHalfAngle;
    z = _v.z / sinHalfAngle;
  } else {
    x = 0.0f;
    y = 0.0f;
    z = 1.0f;
  }
}

void ofQuaternion::getRotate(float& angle, ofVec3f& vec) const {
  getRotate(angle, vec.x, vec.y, vec.z);
}

void ofQuaternion::slerp(float t, const ofQuaternion& from, const ofQuaternion& to) {
  const double epsilon = 0.00001;
  double scaleFrom, scaleTo;

  ofQuaternion quatTo(to);
  double cosOmega = from.asVec4().dot(to.asVec4());
  if (cosOmega < 0.0) {
    // The other hemisphere: q and -q are the same rotation, and this way the arc is shorter.
    cosOmega = -cosOmega;
    quatTo = -to;
  }

  if ((1.0 - cosOmega) > epsilon) {
    double omega = acos(cosOmega);  // 0 <= omega <= pi
    double sinOmega = sin(omega);
    scaleFrom = sin((1.0 - t) * omega) / sinOmega;
    scaleTo = sin(t * omega) / sinOmega;
  } else {
    // The ends are so close that linear interpolation is as good and avoids dividing by ~0.
    scaleFrom = 1.0 - t;
    scaleTo = t;
  }
  *this = (from * static_cast<float>(scaleFrom)) + (quatTo * static_cast<float>(scaleTo));
}

ofVec3f ofQuaternion::getEuler() const {
  float test = x() * y() + z() * w();
  float heading, attitude, bank;
  if (test > 0.499) {  // singularity at the north pole
    heading = 2.0f * atan2f(x(), w());
    attitude = static_cast<float>(HALF_PI);
    bank = 0;
  } else if (test < -0.499) {  // singularity at the south pole
    heading = -2.0f * atan2f(x(), w());
    attitude = static_cast<float>(-HALF_PI);
    bank = 0;
  } else {
    float sqx = x() * x();
    float sqy = y() * y();
    float sqz = z() * z();
    heading = atan2f(2.0f * y() * w() - 2.0f * x() * z(), 1.0f - 2.0f * sqy - 2.0f * sqz);
    attitude = asinf(2.0f * test);
    bank = atan2f(2.0f * x() * w() - 2.0f * y() * z(), 1.0f - 2.0f * sqx - 2.0f * sqz);
  }
  return ofVec3f(ofRadToDeg(bank), ofRadToDeg(heading), ofRadToDeg(attitude));
}

std::ostream& operator<<(std::ostream& os, const ofQuaternion& q) {
  return os << q._v.x << ", " << q._v.y << ", " << q._v.z << ", " << q._v.w;
}
