// ofVec4f: a 4D vector of four floats, x, y, z and w. Rows of ofMatrix4x4 and homogeneous points.
// A plain value: no virtual functions, no other data members, copied by value.
// From ofVec3f it gives (x, y, z, 0) and from ofVec2f (x, y, 0, 0): a direction, not a point.
#pragma once

#include <cmath>
#include <ostream>

#include "ofVec2f.h"
#include "ofVec3f.h"

class ofVec4f {
 public:
  float x, y, z, w;

  ofVec4f() : x(0), y(0), z(0), w(0) {}
  // Explicit, so a bare float never turns into a vector unnoticed; mixed expressions such as v *
  // 2.0f use the float overloads.
  explicit ofVec4f(float scalar) : x(scalar), y(scalar), z(scalar), w(scalar) {}
  ofVec4f(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Not explicit, so an ofVec3f converts wherever an ofVec4f is expected; the point (1, 2, 3)
  // becomes (1, 2, 3, 0).
  ofVec4f(const ofVec3f& v) : x(v.x), y(v.y), z(v.z), w(0) {}
  ofVec4f(const ofVec2f& v) : x(v.x), y(v.y), z(0), w(0) {}

  static ofVec4f zero() { return ofVec4f(0, 0, 0, 0); }
  static ofVec4f one() { return ofVec4f(1, 1, 1, 1); }

  // The four floats, contiguous, x first.
  float* getPtr() { return &x; }
  const float* getPtr() const { return &x; }
  // n is not checked: 0 to 3 give x, y, z and w through the pointer from getPtr().
  float& operator[](int n) { return getPtr()[n]; }
  float operator[](int n) const { return getPtr()[n]; }

  void set(float x_, float y_, float z_, float w_) {
    x = x_;
    y = y_;
    z = z_;
    w = w_;
  }
  void set(const ofVec4f& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    w = v.w;
  }
  void set(float scalar) { x = y = z = w = scalar; }

  // Exact comparison; match() compares within a tolerance.
  bool operator==(const ofVec4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
  bool operator!=(const ofVec4f& v) const { return !(*this == v); }
  // Each component is tested on its own with a strict less-than, so a difference exactly equal to
  // the tolerance fails; with the default, 0.00005 apart matches and 0.0002 apart does not.
  bool match(const ofVec4f& v, float tolerance = 0.0001f) const {
    return std::fabs(x - v.x) < tolerance && std::fabs(y - v.y) < tolerance &&
           std::fabs(z - v.z) < tolerance && std::fabs(w - v.w) < tolerance;
  }

  ofVec4f operator+(const ofVec4f& v) const { return ofVec4f(x + v.x, y + v.y, z + v.z, w + v.w); }
  ofVec4f operator-(const ofVec4f& v) const { return ofVec4f(x - v.x, y - v.y, z - v.z, w - v.w); }
  // Component by component, not a dot product; dot() gives that.
  ofVec4f operator*(const ofVec4f& v) const { return ofVec4f(x * v.x, y * v.y, z * v.z, w * v.w); }
  // Each component is divided separately, so a zero component of v gives whatever float division
  // gives for that component alone.
  ofVec4f operator/(const ofVec4f& v) const { return ofVec4f(x / v.x, y / v.y, z / v.z, w / v.w); }
  ofVec4f operator+(float f) const { return ofVec4f(x + f, y + f, z + f, w + f); }
  ofVec4f operator-(float f) const { return ofVec4f(x - f, y - f, z - f, w - f); }
  ofVec4f operator*(float f) const { return ofVec4f(x * f, y * f, z * f, w * f); }
  ofVec4f operator/(float f) const { return ofVec4f(x / f, y / f, z / f, w / f); }
  ofVec4f operator-() const { return ofVec4f(-x, -y, -z, -w); }
  ofVec4f& operator+=(const ofVec4f& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    w += v.w;
    return *this;
  }
  ofVec4f& operator-=(const ofVec4f& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    w -= v.w;
    return *this;
  }
  ofVec4f& operator*=(const ofVec4f& v) {
    x *= v.x;
    y *= v.y;
    z *= v.z;
    w *= v.w;
    return *this;
  }
  ofVec4f& operator/=(const ofVec4f& v) {
    x /= v.x;
    y /= v.y;
    z /= v.z;
    w /= v.w;
    return *this;
  }
  ofVec4f& operator+=(float f) {
    x += f;
    y += f;
    z += f;
    w += f;
    return *this;
  }
  ofVec4f& operator-=(float f) {
    x -= f;
    y -= f;
    z -= f;
    w -= f;
    return *this;
  }
  ofVec4f& operator*=(float f) {
    x *= f;
    y *= f;
    z *= f;
    w *= f;
    return *this;
  }
  ofVec4f& operator/=(float f) {
    x /= f;
    y /= f;
    z /= f;
    w /= f;
    return *this;
  }

  // w counts like the others: (3, 4, 0, 0) has length 5, and a homogeneous point (0, 0, 0, 1) has
  // length 1.
  float length() const { return sqrtf(x * x + y * y + z * z + w * w); }
  float lengthSquared() const { return x * x + y * y + z * z + w * w; }
  float distance(const ofVec4f& p) const { return (p - *this).length(); }
  float squareDistance(const ofVec4f& p) const { return (p - *this).lengthSquared(); }
  float distanceSquared(const ofVec4f& p) const { return squareDistance(p); }
  float dot(const ofVec4f& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }

  // Unit length; the zero vector stays zero.
  ofVec4f& normalize() {
    float l = length();
    // The guard keeps the zero vector from becoming 0/0 in every component.
    if (l > 0) {
      x /= l;
      y /= l;
      z /= l;
      w /= l;
    }
    return *this;
  }
  ofVec4f getNormalized() const { return ofVec4f(*this).normalize(); }
  ofVec4f normalized() const { return getNormalized(); }

  // Length limited to max; shorter vectors are unchanged.
  ofVec4f& limit(float max) {
    float l2 = lengthSquared();
    // Squares are compared, so shorter vectors skip the square root, and l2 > 0 keeps the division
    // finite. Example: (3, 4, 0, 0) limited to 2.5 has l2 = 25 > 6.25, so ratio = 0.5, giving
    // (1.5, 2, 0, 0).
    if (l2 > max * max && l2 > 0) {
      float ratio = max / sqrtf(l2);
      x *= ratio;
      y *= ratio;
      z *= ratio;
      w *= ratio;
    }
    return *this;
  }
  ofVec4f getLimited(float max) const { return ofVec4f(*this).limit(max); }

  // Same direction, given length; the zero vector stays zero.
  ofVec4f& scale(float newLength) {
    float l = length();
    // Example: (0, 3, 0, 4) scaled to 10 has l = 5, so it is multiplied by 2, giving (0, 6, 0, 8).
    if (l > 0) *this *= newLength / l;
    return *this;
  }
  ofVec4f getScaled(float newLength) const { return ofVec4f(*this).scale(newLength); }

  // this * (1 - p) + pnt * p
  ofVec4f& interpolate(const ofVec4f& pnt, float p) {
    // p = 0 keeps this vector and p = 1 gives pnt; values outside 0..1 extrapolate. From (0, 0, 0,
    // 0) towards (8, 8, 8, 8) with p = 0.25, each component becomes 2.
    x = x * (1 - p) + pnt.x * p;
    y = y * (1 - p) + pnt.y * p;
    z = z * (1 - p) + pnt.z * p;
    w = w * (1 - p) + pnt.w * p;
    return *this;
  }
  ofVec4f getInterpolated(const ofVec4f& pnt, float p) const {
    return ofVec4f(*this).interpolate(pnt, p);
  }
  ofVec4f& middle(const ofVec4f& pnt) { return interpolate(pnt, 0.5f); }
  ofVec4f getMiddle(const ofVec4f& pnt) const { return getInterpolated(pnt, 0.5f); }
  // Average of num points; this vector is unchanged when num is 0.
  ofVec4f& average(const ofVec4f* points, int num) {
    // A null array or a count of zero or less returns at once, leaving this vector unchanged.
    if (points == nullptr || num <= 0) return *this;
    ofVec4f sum;
    for (int i = 0; i < num; ++i) sum += points[i];
    // Example: (0, 0, 0, 0) and (2, 4, 6, 8) with num 2 sum to (2, 4, 6, 8) and average to (1, 2,
    // 3, 4), stored here and returned.
    return *this = sum / static_cast<float>(num);
  }
};

// Defined here, where ofVec4f is complete; the narrower vector drops w, and the 2D one drops z as
// well.
inline ofVec2f::ofVec2f(const ofVec4f& v) : x(v.x), y(v.y) {}
inline ofVec3f::ofVec3f(const ofVec4f& v) : x(v.x), y(v.y), z(v.z) {}

inline ofVec4f operator+(float f, const ofVec4f& v) {
  return ofVec4f(f + v.x, f + v.y, f + v.z, f + v.w);
}
// The scalar comes first: 1 - (0.25, 0.5, 0, 1) gives (0.75, 0.5, 1, 0), not v - 1.
inline ofVec4f operator-(float f, const ofVec4f& v) {
  return ofVec4f(f - v.x, f - v.y, f - v.z, f - v.w);
}
inline ofVec4f operator*(float f, const ofVec4f& v) {
  return ofVec4f(f * v.x, f * v.y, f * v.z, f * v.w);
}
// The scalar is divided by each component, so a zero component gives float division by zero there
// alone.
inline ofVec4f operator/(float f, const ofVec4f& v) {
  return ofVec4f(f / v.x, f / v.y, f / v.z, f / v.w);
}

inline std::ostream& operator<<(std::ostream& os, const ofVec4f& v) {
  // Comma-separated with no brackets or line end: (1, 2, 3, 4) prints as "1, 2, 3, 4".
  return os << v.x << ", " << v.y << ", " << v.z << ", " << v.w;
}
