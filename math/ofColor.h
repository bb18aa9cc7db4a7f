// ofColor_: a colour of four components r, g, b, a of type PixelType, with a class-wide limit()
// that means full intensity (255 for unsigned char, 1 for float and double, the type's maximum for
// the other integer types).
//
// Constructors and set() take floats and never clamp. For integer component types a float is
// truncated toward zero into a 32-bit integer of the type's signedness (NaN gives 0, values past
// the 32-bit range saturate) and the type's low bits are kept: for ofColor 127.9 gives 127, 300
// gives 44 and -5 gives 0. Floating component types store the value unchanged.
//
// Conversion between instances scales by dstLimit / srcLimit: from 8 bits to float it multiplies
// by the single-precision factor 1.0f / 255.0f; from float, components are first clamped to [0, 1].
//
// The arithmetic operators, the HSB setters, lerp, invert and normalize clamp to [0, limit()] and
// leave alpha alone unless stated. Hue, saturation and brightness are all in [0, limit()].
// Equality compares r, g and b only: alpha is ignored.
#pragma once

#include <cstdint>
#include <limits>
#include <ostream>
#include <type_traits>

namespace ofColorConversion {

// A component value from a float or double, by the rule in the header comment.
template <typename T>
constexpr T fromNumber(double v) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(v);
  } else if constexpr (sizeof(T) <= 4 && std::is_signed_v<T>) {
    if (!(v == v)) return 0;  // NaN
    if (v >= 2147483648.0) return static_cast<T>(INT32_MAX);
    if (v <= -2147483648.0) return static_cast<T>(INT32_MIN);
    return static_cast<T>(static_cast<int32_t>(v));
  } else if constexpr (sizeof(T) <= 4) {
    if (!(v > 0)) return 0;  // NaN and every negative value truncate to 0
    if (v >= 4294967296.0) return static_cast<T>(UINT32_MAX);
    return static_cast<T>(static_cast<uint32_t>(v));
  } else if constexpr (std::is_signed_v<T>) {
    if (!(v == v)) return 0;
    if (v >= 9223372036854775808.0) return std::numeric_limits<T>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<T>::min();
    return static_cast<T>(v);
  } else {
    if (!(v > 0)) return 0;
    if (v >= 18446744073709551616.0) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
  }
}

}  // namespace ofColorConversion

template <typename PixelType>
class ofColor_ {
 public:
  PixelType r, g, b, a;

  // Full intensity for this component type.
  static constexpr float limit() {
    if constexpr (std::is_floating_point_v<PixelType>) {
      return 1.0f;
    } else {
      return static_cast<float>(std::numeric_limits<PixelType>::max());
    }
  }

  // Opaque white.
  constexpr ofColor_() : r(conv(limit())), g(conv(limit())), b(conv(limit())), a(conv(limit())) {}
  constexpr ofColor_(float red, float green, float blue, float alpha = limit())
      : r(conv(red)), g(conv(green)), b(conv(blue)), a(conv(alpha)) {}
  constexpr ofColor_(float gray, float alpha = limit())
      : r(conv(gray)), g(conv(gray)), b(conv(gray)), a(conv(alpha)) {}
  constexpr ofColor_(const ofColor_& color) = default;
  constexpr ofColor_(const ofColor_& color, float alpha)
      : r(color.r), g(color.g), b(color.b), a(conv(alpha)) {}
  // From another component type, scaled by the ratio of the limits.
  template <typename SrcType>
  ofColor_(const ofColor_<SrcType>& color);

  ofColor_& operator=(const ofColor_& color) = default;

  static ofColor_ fromHsb(float hue, float saturation, float brightness, float alpha = limit());
  static ofColor_ fromHex(int hexColor, float alpha = limit());

  void set(float red, float green, float blue, float alpha = limit()) {
    r = conv(red);
    g = conv(green);
    b = conv(blue);
    a = conv(alpha);
  }
  void set(float gray, float alpha = limit()) {
    r = g = b = conv(gray);
    a = conv(alpha);
  }
  void set(const ofColor_& color) { *this = color; }

  // r from bits 16-23, g from bits 8-15, b from bits 0-7, each scaled from 0-255 to the limit.
  void setHex(int hexColor, float alpha = limit());
  // (r << 16) | (g << 8) | b on the 8-bit scale; alpha is not included.
  int getHex() const;

  void setHue(float hue);
  void setSaturation(float saturation);
  void setBrightness(float brightness);
  void setHsb(float hue, float saturation, float brightness, float alpha);
  void setHsb(float hue, float saturation, float brightness) {
    setHsb(hue, saturation, brightness, static_cast<float>(a));
  }

  float getHue() const;
  float getSaturation() const;
  float getBrightness() const;  // the largest of r, g and b
  float getLightness() const;   // the mean of r, g and b
  void getHsb(float& hue, float& saturation, float& brightness) const;

  ofColor_& clamp();      // every component, alpha included, into [0, limit()]
  ofColor_& invert();     // limit() - component, for r, g and b
  ofColor_& normalize();  // scaled so the brightest of r, g, b is limit(); black stays black
  ofColor_& lerp(const ofColor_& target, float amount);  // all four components

  ofColor_ getClamped() const { return ofColor_(*this).clamp(); }
  ofColor_ getInverted() const { return ofColor_(*this).invert(); }
  ofColor_ getNormalized() const { return ofColor_(*this).normalize(); }
  ofColor_ getLerped(const ofColor_& target, float amount) const {
    return ofColor_(*this).lerp(target, amount);
  }

  bool operator==(const ofColor_& color) const {
    return r == color.r && g == color.g && b == color.b;
  }
  bool operator!=(const ofColor_& color) const { return !(*this == color); }

  ofColor_ operator+(const ofColor_& color) const { return ofColor_(*this) += color; }
  ofColor_ operator+(float value) const { return ofColor_(*this) += value; }
  ofColor_& operator+=(const ofColor_& color);
  ofColor_& operator+=(float value);
  ofColor_ operator-(const ofColor_& color) const { return ofColor_(*this) -= color; }
  ofColor_ operator-(float value) const { return ofColor_(*this) -= value; }
  ofColor_& operator-=(const ofColor_& color);
  ofColor_& operator-=(float value);
  // Component by component, the other colour taken as a fraction of the limit.
  ofColor_ operator*(const ofColor_& color) const { return ofColor_(*this) *= color; }
  ofColor_ operator*(float value) const { return ofColor_(*this) *= value; }
  ofColor_& operator*=(const ofColor_& color);
  ofColor_& operator*=(float value);
  // Division by zero (a zero component, or a zero value) leaves the component unchanged.
  ofColor_ operator/(const ofColor_& color) const { return ofColor_(*this) /= color; }
  ofColor_ operator/(float value) const { return ofColor_(*this) /= value; }
  ofColor_& operator/=(const ofColor_& color);
  ofColor_& operator/=(float value);

  // r, g, b, a for 0 to 3; any other index gives r.
  PixelType& operator[](int n) {
    switch (n) {
      case 1:
        return g;
      case 2:
        return b;
      case 3:
        return a;
      default:
        return r;
    }
  }
  const PixelType& operator[](int n) const { return const_cast<ofColor_&>(*this)[n]; }

  static const ofColor_ white;    // (L, L, L, L)
  static const ofColor_ gray;     // (L/2, L/2, L/2, L): 127 for 8 bits
  static const ofColor_ black;    // (0, 0, 0, L)
  static const ofColor_ red;      // (L, 0, 0, L)
  static const ofColor_ green;    // (0, L, 0, L)
  static const ofColor_ blue;     // (0, 0, L, L)
  static const ofColor_ cyan;     // (0, L, L, L)
  static const ofColor_ magenta;  // (L, 0, L, L)
  static const ofColor_ yellow;   // (L, L, 0, L)

 private:
  static constexpr PixelType conv(double v) { return ofColorConversion::fromNumber<PixelType>(v); }
};

typedef ofColor_<unsigned char> ofColor;
typedef ofColor_<float> ofFloatColor;
typedef ofColor_<unsigned short> ofShortColor;

template <typename PixelType>
template <typename SrcType>
ofColor_<PixelType>::ofColor_(const ofColor_<SrcType>& color) {
  constexpr float srcLimit = ofColor_<SrcType>::limit();
  for (int i = 0; i < 4; i++) {
    if constexpr (std::is_floating_point_v<SrcType>) {
      // From floating point: clamp to [0, 1] first, then scale in float.
      float v = static_cast<float>(color[i]);
      v = v < 0 ? 0 : (v > srcLimit ? srcLimit : v);
      (*this)[i] = conv(v * (limit() / srcLimit));
    } else if constexpr (std::is_floating_point_v<PixelType>) {
      // Integer to floating point: the single-precision factor, e.g. 1.0f / 255.0f.
      const float factor = limit() / srcLimit;
      (*this)[i] = static_cast<PixelType>(static_cast<float>(color[i]) * factor);
    } else {
      // Integer to integer: exact in double, so full intensity maps to full intensity.
      double v = static_cast<double>(color[i]);
      v = v < 0 ? 0 : v;
      (*this)[i] = conv(v * static_cast<double>(limit()) / static_cast<double>(srcLimit));
    }
  }
}

// The named colours are constant-initialised: usable from any static initialiser.
template <typename T>
const ofColor_<T> ofColor_<T>::white(limit(), limit(), limit(), limit());
template <typename T>
const ofColor_<T> ofColor_<T>::gray(limit() * 0.5f, limit() * 0.5f, limit() * 0.5f, limit());
template <typename T>
const ofColor_<T> ofColor_<T>::black(0, 0, 0, limit());
template <typename T>
const ofColor_<T> ofColor_<T>::red(limit(), 0, 0, limit());
template <typename T>
const ofColor_<T> ofColor_<T>::green(0, limit(), 0, limit());
template <typename T>
const ofColor_<T> ofColor_<T>::blue(0, 0, limit(), limit());
template <typename T>
const ofColor_<T> ofColor_<T>::cyan(0, limit(), limit(), limit());
template <typename T>
const ofColor_<T> ofColor_<T>::magenta(limit(), 0, limit(), limit());
template <typename T>
const ofColor_<T> ofColor_<T>::yellow(limit(), limit(), 0, limit());

// "r, g, b, a"; 8-bit components print as numbers.
template <typename PixelType>
std::ostream& operator<<(std::ostream& os, const ofColor_<PixelType>& color) {
  using Printed = std::conditional_t<(sizeof(PixelType) == 1), int, PixelType>;
  return os << static_cast<Printed>(color.r) << ", " << static_cast<Printed>(color.g) << ", "
            << static_cast<Printed>(color.b) << ", " << static_cast<Printed>(color.a);
}

// Instantiated once, in ofColor.cpp.
extern template class ofColor_<char>;
extern template class ofColor_<unsigned char>;
extern template class ofColor_<short>;
extern template class ofColor_<unsigned short>;
extern template class ofColor_<int>;
extern template class ofColor_<unsigned int>;
extern template class ofColor_<long>;
extern template class ofColor_<unsigned long>;
extern template class ofColor_<float>;
extern template class ofColor_<double>;
