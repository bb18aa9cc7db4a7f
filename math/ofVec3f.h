// ofVec3f (also ofPoint): a 3D vector of three floats, x, y and z. Vertices, normals and points.
// A plain value: no virtual functions, no other data members, copied by value.
// Angles are in degrees unless the function name ends in Rad; rotations are right-handed.
// Lengths use sqrtf and every operation stays in float.
#pragma once

#include <cmath>
#include <ostream>

#include "ofMathConstants.h"
#include "ofVec2f.h"

class ofVec4f;

class ofVec3f {
 public:
  float x, y, z;

  ofVec3f() : x(0), y(0), z(0) {}
  explicit ofVec3f(float scalar) : x(scalar), y(scalar), z(scalar) {}
  ofVec3f(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  ofVec3f(const ofVec2f& v) : x(v.x), y(v.y), z(0) {}  // (x, y, 0)
  ofVec3f(const ofVec4f& v);                           // keeps x, y and z

  static ofVec3f zero() { return ofVec3f(0, 0, 0); }
  static ofVec3f one() { return ofVec3f(1, 1, 1); }

  // The three floats, contiguous, x first.
  float* getPtr() { return &x; }
  const float* getPtr() const { return &x; }
  float& operator[](int n) { return getPtr()[n]; }
  float operator[](int n) const { return getPtr()[n]; }

  void set(float x_, float y_, float z_ = 0) {
    x = x_;
    y = y_;
    z = z_;
  }
  void set(const ofVec3f& v) {
    x = v.x;
    y = v.y;
    z = v.z;
  }
  void set(float scalar) { x = y = z = scalar; }

  // Exact comparison; match() compares within a tolerance.
  bool operator==(const ofVec3f& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const ofVec3f& v) const { return !(*this == v); }
  bool match(const ofVec3f& v, float tolerance = 0.0001f) const {
    return std::fabs(x - v.x) < tolerance && std::fabs(y - v.y) < tolerance &&
           std::fabs(z - v.z) < tolerance;
  }
  // True when the angle between the two vectors is below the tolerance (degrees).
  bool isAligned(const ofVec3f& v, float tolerance = 0.0001f) const { return angle(v) < tolerance; }
  bool isAlignedRad(const ofVec3f& v, float tolerance = 0.0001f) const {
    return angleRad(v) < tolerance;
  }

  ofVec3f operator+(const ofVec3f& v) const { return ofVec3f(x + v.x, y + v.y, z + v.z); }
  ofVec3f operator-(const ofVec3f& v) const { return ofVec3f(x - v.x, y - v.y, z - v.z); }
  ofVec3f operator*(const ofVec3f& v) const { return ofVec3f(x * v.x, y * v.y, z * v.z); }
  ofVec3f operator/(const ofVec3f& v) const { return ofVec3f(x / v.x, y / v.y, z / v.z); }
  ofVec3f operator+(float f) const { return ofVec3f(x + f, y + f, z + f); }
  ofVec3f operator-(float f) const { return ofVec3f(x - f, y - f, z - f); }
  ofVec3f operator*(float f) const { return ofVec3f(x * f, y * f, z * f); }
  ofVec3f operator/(float f) const { return ofVec3f(x / f, y / f, z / f); }
  ofVec3f operator-() const { return ofVec3f(-x, -y, -z); }
  ofVec3f& operator+=(const ofVec3f& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  ofVec3f& operator-=(const ofVec3f& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  ofVec3f& operator*=(const ofVec3f& v) {
    x *= v.x;
    y *= v.y;
    z *= v.z;
    return *this;
  }
  ofVec3f& operator/=(const ofVec3f& v) {
    x /= v.x;
    y /= v.y;
    z /= v.z;
    return *this;
  }
  ofVec3f& operator+=(float f) {
    x += f;
    y += f;
    z += f;
    return *this;
  }
  ofVec3f& operator-=(float f) {
    x -= f;
    y -= f;
    z -= f;
    return *this;
  }
  ofVec3f& operator*=(float f) {
    x *= f;
    y *= f;
    z *= f;
    return *this;
  }
  ofVec3f& operator/=(float f) {
    x /= f;
    y /= f;
    z /= f;
    return *this;
  }

  float length() const { return sqrtf(x * x + y * y + z * z); }
  float lengthSquared() const { return x * x + y * y + z * z; }
  float distance(const ofVec3f& p) const { return (p - *this).length(); }
  float squareDistance(const ofVec3f& p) const { return (p - *this).lengthSquared(); }
  float distanceSquared(const ofVec3f& p) const { return squareDistance(p); }
  float dot(const ofVec3f& v) const { return x * v.x + y * v.y + z * v.z; }

  // this x v
  ofVec3f getCrossed(const ofVec3f& v) const {
    return ofVec3f(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  ofVec3f& cross(const ofVec3f& v) { return *this = getCrossed(v); }
  ofVec3f crossed(const ofVec3f& v) const { return getCrossed(v); }

  // Unsigned angle between the two vectors, in [0, 180].
  float angle(const ofVec3f& v) const { return static_cast<float>(angleRad(v) * RAD_TO_DEG); }
  // atan2 of |a x b| and a . b stays accurate near 0 and 180 degrees, where acos does not.
  float angleRad(const ofVec3f& v) const { return atan2f(getCrossed(v).length(), dot(v)); }

  // Unit length: each component divided by the length; the zero vector stays zero.
  ofVec3f& normalize() {
    float l = length();
    if (l > 0) {
      x /= l;
      y /= l;
      z /= l;
    }
    return *this;
  }
  ofVec3f getNormalized() const { return ofVec3f(*this).normalize(); }
  ofVec3f normalized() const { return getNormalized(); }

  // Length limited to max; shorter vectors are unchanged.
  ofVec3f& limit(float max) {
    float l2 = lengthSquared();
    if (l2 > max * max && l2 > 0) {
      float ratio = max / sqrtf(l2);
      x *= ratio;
      y *= ratio;
      z *= ratio;
    }
    return *this;
  }
  ofVec3f getLimited(float max) const { return ofVec3f(*this).limit(max); }

  // Same direction, given length; the zero vector stays zero.
  ofVec3f& scale(float newLength) {
    float l = length();
    if (l > 0) {
      x = (x / l) * newLength;
      y = (y / l) * newLength;
      z = (z / l) * newLength;
    }
    return *this;
  }
  ofVec3f getScaled(float newLength) const { return ofVec3f(*this).scale(newLength); }

  // Rotation about the normalised axis through the origin (right-handed).
  ofVec3f& rotateRad(float angle, const ofVec3f& axis) {
    ofVec3f ax = axis.getNormalized();
    float sina = sinf(angle), cosa = cosf(angle), cosb = 1.0f - cosa;
    float nx = x * (ax.x * ax.x * cosb + cosa) + y * (ax.x * ax.y * cosb - ax.z * sina) +
               z * (ax.x * ax.z * cosb + ax.y * sina);
    float ny = x * (ax.y * ax.x * cosb + ax.z * sina) + y * (ax.y * ax.y * cosb + cosa) +
               z * (ax.y * ax.z * cosb - ax.x * sina);
    float nz = x * (ax.z * ax.x * cosb - ax.y * sina) + y * (ax.z * ax.y * cosb + ax.x * sina) +
               z * (ax.z * ax.z * cosb + cosa);
    x = nx;
    y = ny;
    z = nz;
    return *this;
  }
  ofVec3f& rotate(float angle, const ofVec3f& axis) {
    return rotateRad(static_cast<float>(angle * DEG_TO_RAD), axis);
  }
  // Rotation about the axis through pivot.
  ofVec3f& rotateRad(float angle, const ofVec3f& pivot, const ofVec3f& axis) {
    *this -= pivot;
    rotateRad(angle, axis);
    return *this += pivot;
  }
  ofVec3f& rotate(float angle, const ofVec3f& pivot, const ofVec3f& axis) {
    return rotateRad(static_cast<float>(angle * DEG_TO_RAD), pivot, axis);
  }
  // Euler rotation: about x by ax, then about y by ay, then about z by az.
  ofVec3f& rotateRad(float ax, float ay, float az) {
    rotateRad(ax, ofVec3f(1, 0, 0));
    rotateRad(ay, ofVec3f(0, 1, 0));
    return rotateRad(az, ofVec3f(0, 0, 1));
  }
  ofVec3f& rotate(float ax, float ay, float az) {
    return rotateRad(static_cast<float>(ax * DEG_TO_RAD), static_cast<float>(ay * DEG_TO_RAD),
                     static_cast<float>(az * DEG_TO_RAD));
  }
  ofVec3f getRotated(float angle, const ofVec3f& axis) const {
    return ofVec3f(*this).rotate(angle, axis);
  }
  ofVec3f getRotatedRad(float angle, const ofVec3f& axis) const {
    return ofVec3f(*this).rotateRad(angle, axis);
  }
  ofVec3f getRotated(float angle, const ofVec3f& pivot, const ofVec3f& axis) const {
    return ofVec3f(*this).rotate(angle, pivot, axis);
  }
  ofVec3f getRotatedRad(float angle, const ofVec3f& pivot, const ofVec3f& axis) const {
    return ofVec3f(*this).rotateRad(angle, pivot, axis);
  }
  ofVec3f getRotated(float ax, float ay, float az) const {
    return ofVec3f(*this).rotate(ax, ay, az);
  }
  ofVec3f getRotatedRad(float ax, float ay, float az) const {
    return ofVec3f(*this).rotateRad(ax, ay, az);
  }

  // This vector taken as coordinates in the frame (origin, vx, vy, vz).
  ofVec3f& map(const ofVec3f& origin, const ofVec3f& vx, const ofVec3f& vy, const ofVec3f& vz) {
    return *this = origin + vx * x + vy * y + vz * z;
  }
  ofVec3f getMapped(const ofVec3f& origin, const ofVec3f& vx, const ofVec3f& vy,
                    const ofVec3f& vz) const {
    return ofVec3f(*this).map(origin, vx, vy, vz);
  }

  // this * (1 - p) + pnt * p
  ofVec3f& interpolate(const ofVec3f& pnt, float p) {
    x = x * (1 - p) + pnt.x * p;
    y = y * (1 - p) + pnt.y * p;
    z = z * (1 - p) + pnt.z * p;
    return *this;
  }
  ofVec3f getInterpolated(const ofVec3f& pnt, float p) const {
    return ofVec3f(*this).interpolate(pnt, p);
  }
  ofVec3f& middle(const ofVec3f& pnt) { return interpolate(pnt, 0.5f); }
  ofVec3f getMiddle(const ofVec3f& pnt) const { return getInterpolated(pnt, 0.5f); }
  // Average of num points; this vector is unchanged when num is 0.
  ofVec3f& average(const ofVec3f* points, int num) {
    if (points == nullptr || num <= 0) return *this;
    ofVec3f sum;
    for (int i = 0; i < num; ++i) sum += points[i];
    return *this = sum / static_cast<float>(num);
  }

  // Unit vector perpendicular to both this and v (normalised cross product); zero when parallel.
  ofVec3f& perpendicular(const ofVec3f& v) { return *this = getCrossed(v).getNormalized(); }
  ofVec3f getPerpendicular(const ofVec3f& v) const { return getCrossed(v).getNormalized(); }
};

typedef ofVec3f ofPoint;

inline ofVec2f::ofVec2f(const ofVec3f& v) : x(v.x), y(v.y) {}

inline ofVec3f operator+(float f, const ofVec3f& v) { return ofVec3f(f + v.x, f + v.y, f + v.z); }
inline ofVec3f operator-(float f, const ofVec3f& v) { return ofVec3f(f - v.x, f - v.y, f - v.z); }
inline ofVec3f operator*(float f, const ofVec3f& v) { return ofVec3f(f * v.x, f * v.y, f * v.z); }
inline ofVec3f operator/(float f, const ofVec3f& v) { return ofVec3f(f / v.x, f / v.y, f / v.z); }

inline std::ostream& operator<<(std::ostream& os, const ofVec3f& v) {
  return os << v.x << ", " << v.y << ", " << v.z;
}
