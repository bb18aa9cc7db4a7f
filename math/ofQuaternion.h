// ofQuaternion: a rotation as four floats in the order x, y, z, w (vector part first, scalar last).
// The default is the identity (0, 0, 0, 1). Angles are in degrees; rotations are right-handed.
// Products read left to right in time: a * b is the rotation a followed by b, matching the
// row-vector convention of ofMatrix4x4 (p' = p * M).
#pragma once

#include <ostream>

#include "ofVec3f.h"
#include "ofVec4f.h"

class ofMatrix4x4;

class ofQuaternion {
 public:
  ofVec4f _v;  // x, y, z, w

  ofQuaternion() : _v(0, 0, 0, 1) {}
  ofQuaternion(float x, float y, float z, float w) : _v(x, y, z, w) {}
  ofQuaternion(const ofVec4f& v) : _v(v) {}
  ofQuaternion(float angle, const ofVec3f& axis) { makeRotate(angle, axis); }
  ofQuaternion(float angle1, const ofVec3f& axis1, float angle2, const ofVec3f& axis2, float angle3,
               const ofVec3f& axis3) {
    makeRotate(angle1, axis1, angle2, axis2, angle3, axis3);
  }

  ofQuaternion& operator=(const ofQuaternion& q) = default;
  ofQuaternion(const ofQuaternion& q) = default;

  bool operator==(const ofQuaternion& q) const { return _v == q._v; }
  bool operator!=(const ofQuaternion& q) const { return _v != q._v; }

  ofVec4f asVec4() const { return _v; }
  ofVec3f asVec3() const { return ofVec3f(_v.x, _v.y, _v.z); }

  void set(float x, float y, float z, float w) { _v.set(x, y, z, w); }
  void set(const ofVec4f& v) { _v = v; }
  void set(const ofMatrix4x4& matrix);  // the matrix's rotation (getRotate)
  void get(ofMatrix4x4& matrix) const;  // matrix := the rotation matrix of this quaternion

  float& operator[](int i) { return _v[i]; }
  float operator[](int i) const { return _v[i]; }
  float& x() { return _v.x; }
  float& y() { return _v.y; }
  float& z() { return _v.z; }
  float& w() { return _v.w; }
  float x() const { return _v.x; }
  float y() const { return _v.y; }
  float z() const { return _v.z; }
  float w() const { return _v.w; }

  // True for exactly (0, 0, 0, 1).
  bool zeroRotation() const { return _v.x == 0 && _v.y == 0 && _v.z == 0 && _v.w == 1; }

  ofQuaternion operator*(float s) const { return ofQuaternion(_v * s); }
  ofQuaternion& operator*=(float s) {
    _v *= s;
    return *this;
  }
  ofQuaternion operator/(float s) const { return ofQuaternion(_v * (1.0f / s)); }
  ofQuaternion& operator/=(float s) {
    _v *= 1.0f / s;
    return *this;
  }

  // this * q2 is the Hamilton product q2 (x) this: the rotation of this, then that of q2.
  ofQuaternion operator*(const ofQuaternion& q2) const {
    return ofQuaternion(q2._v.w * _v.x + q2._v.x * _v.w + q2._v.y * _v.z - q2._v.z * _v.y,
                        q2._v.w * _v.y - q2._v.x * _v.z + q2._v.y * _v.w + q2._v.z * _v.x,
                        q2._v.x * _v.y + q2._v.w * _v.z - q2._v.y * _v.x + q2._v.z * _v.w,
                        q2._v.w * _v.w - q2._v.x * _v.x - q2._v.y * _v.y - q2._v.z * _v.z);
  }
  ofQuaternion& operator*=(const ofQuaternion& q2) { return *this = *this * q2; }
  // this * inverse(q)
  ofQuaternion operator/(const ofQuaternion& q) const { return *this * q.inverse(); }
  ofQuaternion& operator/=(const ofQuaternion& q) { return *this = *this / q; }

  ofQuaternion operator+(const ofQuaternion& q) const { return ofQuaternion(_v + q._v); }
  ofQuaternion& operator+=(const ofQuaternion& q) {
    _v += q._v;
    return *this;
  }
  ofQuaternion operator-(const ofQuaternion& q) const { return ofQuaternion(_v - q._v); }
  ofQuaternion& operator-=(const ofQuaternion& q) {
    _v -= q._v;
    return *this;
  }
  ofQuaternion operator-() const { return ofQuaternion(-_v); }

  float length() const { return _v.length(); }
  float length2() const { return _v.lengthSquared(); }
  ofQuaternion conj() const { return ofQuaternion(-_v.x, -_v.y, -_v.z, _v.w); }
  ofQuaternion inverse() const { return conj() / length2(); }

  // Axis-angle to quaternion; an axis shorter than 1e-7 gives the identity.
  void makeRotate(float angle, float x, float y, float z);
  void makeRotate(float angle, const ofVec3f& axis);
  // The rotation by angle1 about axis1, then angle2 about axis2, then angle3 about axis3.
  void makeRotate(float angle1, const ofVec3f& axis1, float angle2, const ofVec3f& axis2,
                  float angle3, const ofVec3f& axis3);
  // The shortest rotation that turns the direction of vec1 into that of vec2.
  void makeRotate(const ofVec3f& vec1, const ofVec3f& vec2);

  // Axis and angle (degrees) of the rotation; the axis is (0, 0, 1) for the identity.
  void getRotate(float& angle, float& x, float& y, float& z) const;
  void getRotate(float& angle, ofVec3f& vec) const;

  // Spherical interpolation from `from` (t = 0) to `to` (t = 1) along the shorter arc.
  void slerp(float t, const ofQuaternion& from, const ofQuaternion& to);

  // The vector rotated by this quaternion.
  ofVec3f operator*(const ofVec3f& v) const {
    ofVec3f qvec(_v.x, _v.y, _v.z);
    ofVec3f uv = qvec.getCrossed(v);
    ofVec3f uuv = qvec.getCrossed(uv);
    uv *= (2.0f * _v.w);
    uuv *= 2.0f;
    return v + uv + uuv;
  }

  // Euler angles in degrees: (rotation about x, about y, about z), i.e. (bank, heading,
  // attitude); near the poles (x*y + z*w beyond +-0.499) the bank is 0.
  ofVec3f getEuler() const;
};

std::ostream& operator<<(std::ostream& os, const ofQuaternion& q);
