// ofVec2f: a 2D vector of two floats, x and y, used for texture coordinates and 2D points.
// A plain value: no virtual functions, no other data members, copied by value.
// Angles are in degrees unless the function name ends in Rad. The conversions from ofVec3f and
// ofVec4f (which keep x and y) are defined in those types' headers.
#pragma once

#include <cmath>
#include <ostream>

#include "ofMathConstants.h"

class ofVec3f;
class ofVec4f;

class ofVec2f {
 public:
  float x, y;

  ofVec2f() : x(0), y(0) {}
  explicit ofVec2f(float scalar) : x(scalar), y(scalar) {}
  ofVec2f(float x_, float y_) : x(x_), y(y_) {}
  ofVec2f(const ofVec3f& v);  // keeps x and y
  ofVec2f(const ofVec4f& v);  // keeps x and y

  static ofVec2f zero() { return ofVec2f(0, 0); }
  static ofVec2f one() { return ofVec2f(1, 1); }

  // The two floats, contiguous, x first.
  float* getPtr() { return &x; }
  const float* getPtr() const { return &x; }
  float& operator[](int n) { return getPtr()[n]; }
  float operator[](int n) const { return getPtr()[n]; }

  void set(float x_, float y_) {
    x = x_;
    y = y_;
  }
  void set(const ofVec2f& v) {
    x = v.x;
    y = v.y;
  }
  void set(float scalar) { x = y = scalar; }

  // Exact comparison; match() compares within a tolerance.
  bool operator==(const ofVec2f& v) const { return x == v.x && y == v.y; }
  bool operator!=(const ofVec2f& v) const { return x != v.x || y != v.y; }
  bool match(const ofVec2f& v, float tolerance = 0.0001f) const {
    return std::fabs(x - v.x) < tolerance && std::fabs(y - v.y) < tolerance;
  }
  // True when the angle between the two vectors is below the tolerance (degrees).
  bool isAligned(const ofVec2f& v, float tolerance = 0.0001f) const {
    return std::fabs(angle(v)) < tolerance;
  }
  bool isAlignedRad(const ofVec2f& v, float tolerance = 0.0001f) const {
    return std::fabs(angleRad(v)) < tolerance;
  }

  ofVec2f operator+(const ofVec2f& v) const { return ofVec2f(x + v.x, y + v.y); }
  ofVec2f operator-(const ofVec2f& v) const { return ofVec2f(x - v.x, y - v.y); }
  ofVec2f operator*(const ofVec2f& v) const { return ofVec2f(x * v.x, y * v.y); }
  ofVec2f operator/(const ofVec2f& v) const { return ofVec2f(x / v.x, y / v.y); }
  ofVec2f operator+(float f) const { return ofVec2f(x + f, y + f); }
  ofVec2f operator-(float f) const { return ofVec2f(x - f, y - f); }
  ofVec2f operator*(float f) const { return ofVec2f(x * f, y * f); }
  ofVec2f operator/(float f) const { return ofVec2f(x / f, y / f); }
  ofVec2f operator-() const { return ofVec2f(-x, -y); }
  ofVec2f& operator+=(const ofVec2f& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  ofVec2f& operator-=(const ofVec2f& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  ofVec2f& operator*=(const ofVec2f& v) {
    x *= v.x;
    y *= v.y;
    return *this;
  }
  ofVec2f& operator/=(const ofVec2f& v) {
    x /= v.x;
    y /= v.y;
    return *this;
  }
  ofVec2f& operator+=(float f) {
    x += f;
    y += f;
    return *this;
  }
  ofVec2f& operator-=(float f) {
    x -= f;
    y -= f;
    return *this;
  }
  ofVec2f& operator*=(float f) {
    x *= f;
    y *= f;
    return *this;
  }
  ofVec2f& operator/=(float f) {
    x /= f;
    y /= f;
    return *this;
  }

  float length() const { return sqrtf(x * x + y * y); }
  float lengthSquared() const { return x * x + y * y; }
  float distance(const ofVec2f& p) const { return (p - *this).length(); }
  float squareDistance(const ofVec2f& p) const { return (p - *this).lengthSquared(); }
  float distanceSquared(const ofVec2f& p) const { return squareDistance(p); }
  float dot(const ofVec2f& v) const { return x * v.x + y * v.y; }

  // Signed angle from this vector to v, in (-180, 180].
  float angle(const ofVec2f& v) const { return static_cast<float>(angleRad(v) * RAD_TO_DEG); }
  float angleRad(const ofVec2f& v) const { return atan2f(x * v.y - y * v.x, x * v.x + y * v.y); }

  // Unit length; the zero vector stays zero.
  ofVec2f& normalize() {
    float l = length();
    if (l > 0) {
      x /= l;
      y /= l;
    }
    return *this;
  }
  ofVec2f getNormalized() const { return ofVec2f(*this).normalize(); }
  ofVec2f normalized() const { return getNormalized(); }

  // Length limited to max; shorter vectors are unchanged.
  ofVec2f& limit(float max) {
    float l2 = lengthSquared();
    if (l2 > max * max && l2 > 0) {
      float ratio = max / sqrtf(l2);
      x *= ratio;
      y *= ratio;
    }
    return *this;
  }
  ofVec2f getLimited(float max) const { return ofVec2f(*this).limit(max); }

  // Same direction, given length; the zero vector stays zero.
  ofVec2f& scale(float newLength) {
    float l = length();
    if (l > 0) {
      x = (x / l) * newLength;
      y = (y / l) * newLength;
    }
    return *this;
  }
  ofVec2f getScaled(float newLength) const { return ofVec2f(*this).scale(newLength); }

  // Counter-clockwise rotation about the origin or about a pivot.
  ofVec2f& rotateRad(float angle) {
    float c = cosf(angle), s = sinf(angle);
    float xr = x * c - y * s;
    y = x * s + y * c;
    x = xr;
    return *this;
  }
  ofVec2f& rotate(float angle) { return rotateRad(static_cast<float>(angle * DEG_TO_RAD)); }
  ofVec2f& rotateRad(float angle, const ofVec2f& pivot) {
    *this -= pivot;
    rotateRad(angle);
    return *this += pivot;
  }
  ofVec2f& rotate(float angle, const ofVec2f& pivot) {
    return rotateRad(static_cast<float>(angle * DEG_TO_RAD), pivot);
  }
  ofVec2f getRotated(float angle) const { return ofVec2f(*this).rotate(angle); }
  ofVec2f getRotatedRad(float angle) const { return ofVec2f(*this).rotateRad(angle); }
  ofVec2f getRotated(float angle, const ofVec2f& pivot) const {
    return ofVec2f(*this).rotate(angle, pivot);
  }
  ofVec2f getRotatedRad(float angle, const ofVec2f& pivot) const {
    return ofVec2f(*this).rotateRad(angle, pivot);
  }

  // This vector taken as coordinates in the frame (origin, vx, vy).
  ofVec2f& map(const ofVec2f& origin, const ofVec2f& vx, const ofVec2f& vy) {
    float xm = origin.x + x * vx.x + y * vy.x;
    y = origin.y + x * vx.y + y * vy.y;
    x = xm;
    return *this;
  }
  ofVec2f getMapped(const ofVec2f& origin, const ofVec2f& vx, const ofVec2f& vy) const {
    return ofVec2f(*this).map(origin, vx, vy);
  }

  // this * (1 - p) + pnt * p
  ofVec2f& interpolate(const ofVec2f& pnt, float p) {
    x = x * (1 - p) + pnt.x * p;
    y = y * (1 - p) + pnt.y * p;
    return *this;
  }
  ofVec2f getInterpolated(const ofVec2f& pnt, float p) const {
    return ofVec2f(*this).interpolate(pnt, p);
  }
  ofVec2f& middle(const ofVec2f& pnt) { return interpolate(pnt, 0.5f); }
  ofVec2f getMiddle(const ofVec2f& pnt) const { return getInterpolated(pnt, 0.5f); }
  // Average of num points; this vector is unchanged when num is 0.
  ofVec2f& average(const ofVec2f* points, int num) {
    if (points == nullptr || num <= 0) return *this;
    ofVec2f sum;
    for (int i = 0; i < num; ++i) sum += points[i];
    return *this = sum / static_cast<float>(num);
  }

  // Unit vector perpendicular to this one (turned +90 degrees); the zero vector stays zero.
  ofVec2f& perpendicular() {
    float l = length();
    if (l > 0) {
      float xo = x;
      x = -(y / l);
      y = xo / l;
    }
    return *this;
  }
  ofVec2f getPerpendicular() const { return ofVec2f(*this).perpendicular(); }
};

inline ofVec2f operator+(float f, const ofVec2f& v) { return ofVec2f(f + v.x, f + v.y); }
inline ofVec2f operator-(float f, const ofVec2f& v) { return ofVec2f(f - v.x, f - v.y); }
inline ofVec2f operator*(float f, const ofVec2f& v) { return ofVec2f(f * v.x, f * v.y); }
inline ofVec2f operator/(float f, const ofVec2f& v) { return ofVec2f(f / v.x, f / v.y); }

inline std::ostream& operator<<(std::ostream& os, const ofVec2f& v) {
  return os << v.x << ", " << v.y;
}
