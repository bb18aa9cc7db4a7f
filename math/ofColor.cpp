// ofColor_: hex and HSB conversion, clamping, inversion, interpolation and arithmetic, and the
// explicit instantiations for every supported component type.
#include "ofColor.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN fails both comparisons and passes through unchanged; conv then turns it into 0 for integer
// component types.
inline float clampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Starts from the default opaque white, but setHsb writes all four components, so none of the
// white remains.
template <typename PixelType>
ofColor_<PixelType> ofColor_<PixelType>::fromHsb(float hue, float saturation, float brightness,
                                                 float alpha) {
  ofColor_ c;
  c.setHsb(hue, saturation, brightness, alpha);
  return c;
}

template <typename PixelType>
ofColor_<PixelType> ofColor_<PixelType>::fromHex(int hexColor, float alpha) {
  ofColor_ c;
  c.setHex(hexColor, alpha);
  return c;
}

template <typename PixelType>
void ofColor_<PixelType>::setHex(int hexColor, float alpha) {
  // byte * limit / 255 is exact for 8 bits: the byte itself.
  r = conv(static_cast<float>((hexColor >> 16) & 0xff) * limit() / 255.0f);
  // Example for ofFloatColor and 0xff8000: r = 1, g = 128 / 255 ≈ 0.502, b = 0; bits above 23 are
  // masked off. Alpha is stored as given, not scaled from 0-255.
  g = conv(static_cast<float>((hexColor >> 8) & 0xff) * limit() / 255.0f);
  b = conv(static_cast<float>(hexColor & 0xff) * limit() / 255.0f);
  a = conv(alpha);
}

template <typename PixelType>
int ofColor_<PixelType>::getHex() const {
  // Other types are first converted to 8 bits (floats clamped to [0, 1], then scaled by 255) and
  // recurse once into this branch: ofFloatColor(1, 0.5, 0) becomes (255, 127, 0), giving 0xff7f00.
  if constexpr (std::is_same_v<PixelType, unsigned char>) {
    return (static_cast<int>(r) << 16) | (static_cast<int>(g) << 8) | static_cast<int>(b);
  } else {
    return ofColor_<unsigned char>(*this).getHex();
  }
}

template <typename PixelType>
float ofColor_<PixelType>::getBrightness() const {
  return std::max({static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)});
}

template <typename PixelType>
float ofColor_<PixelType>::getLightness() const {
  return (static_cast<float>(r) + static_cast<float>(g) + static_cast<float>(b)) / 3.0f;
}

template <typename PixelType>
void ofColor_<PixelType>::getHsb(float& hue, float& saturation, float& brightness) const {
  const float fr = static_cast<float>(r), fg = static_cast<float>(g), fb = static_cast<float>(b);
  const float max = getBrightness();
  const float min = std::min({fr, fg, fb});
  brightness = max;
  if (max <= 0) {  // black: hue and saturation are undefined, report 0
    hue = 0;
    saturation = 0;
    return;
  }
  const float delta = max - min;
  // Saturation is the spread between the largest and smallest component relative to the largest,
  // scaled to limit(); a gray gets 0 here before returning.
  saturation = limit() * delta / max;
  if (delta == 0) {  // gray
    hue = 0;
    return;
  }
  float h;
  // Ties go to red first, then green: for 8-bit (255, 255, 0) the red branch gives h = 1, so hue =
  // 255 / 6 = 42.5.
  if (fr == max) {
    h = (fg - fb) / delta;  // between yellow and magenta
  } else if (fg == max) {
    h = 2 + (fb - fr) / delta;  // between cyan and yellow
  } else {
    h = 4 + (fr - fg) / delta;  // between magenta and cyan
  }
  h /= 6.0f;
  // A red-max colour with blue above green gives a negative h; one added turn keeps hue in [0,
  // limit()). Example for 8 bits (255, 0, 128): h = -0.502 / 6 + 1 ≈ 0.916, hue ≈ 233.7.
  if (h < 0) h += 1.0f;
  hue = h * limit();
}

template <typename PixelType>
float ofColor_<PixelType>::getHue() const {
  float hue, saturation, brightness;
  getHsb(hue, saturation, brightness);
  return hue;
}

template <typename PixelType>
float ofColor_<PixelType>::getSaturation() const {
  float hue, saturation, brightness;
  getHsb(hue, saturation, brightness);
  return saturation;
}

template <typename PixelType>
void ofColor_<PixelType>::setHsb(float hue, float saturation, float brightness, float alpha) {
  // Hue wraps around the circle; saturation and brightness are clamped.
  const float L = limit();
  saturation = clampTo(saturation, 0, L);
  brightness = clampTo(brightness, 0, L);
  // fmod keeps the sign of its first argument, so a negative hue needs one more turn: -10 for 8
  // bits becomes 245.
  hue = std::fmod(hue, L);
  if (hue < 0) hue += L;
  if (brightness == 0) {
    r = g = b = conv(0);
  } else if (saturation == 0) {
    r = g = b = conv(brightness);
  } else {
    // Example for ofColor: hue 85, saturation 255, brightness 255 give hueSix = 2, sector 2, rest
    // 0, pv = tv = 0, so pure green (0, 255, 0).
    const float hueSix = hue * 6.0f / L;
    const float saturationNorm = saturation / L;
    const int sector = static_cast<int>(std::floor(hueSix));
    const float rest = hueSix - sector;
    const float pv = (1.0f - saturationNorm) * brightness;
    const float qv = (1.0f - saturationNorm * rest) * brightness;
    const float tv = (1.0f - saturationNorm * (1.0f - rest)) * brightness;
    float fr, fg, fb;
    switch (sector) {
      case 1:
        fr = qv;
        fg = brightness;
        fb = pv;
        break;
      case 2:
        fr = pv;
        fg = brightness;
        fb = tv;
        break;
      case 3:
        fr = pv;
        fg = qv;
        fb = brightness;
        break;
      case 4:
        fr = tv;
        fg = pv;
        fb = brightness;
        break;
      case 5:
        fr = brightness;
        fg = pv;
        fb = qv;
        break;
      default:
        fr = brightness;
        fg = tv;
        fb = pv;
        break;  // 0, or 6 from rounding
    }
    r = conv(fr);
    g = conv(fg);
    b = conv(fb);
  }
  // Alpha is stored without clamping, unlike saturation and brightness.
  a = conv(alpha);
}

// Saturation, brightness and alpha are kept. Black and grays report saturation 0, so changing
// their hue leaves them unchanged.
template <typename PixelType>
void ofColor_<PixelType>::setHue(float hue) {
  float oldHue, saturation, brightness;
  getHsb(oldHue, saturation, brightness);
  setHsb(hue, saturation, brightness);
}

template <typename PixelType>
void ofColor_<PixelType>::setSaturation(float saturation) {
  float hue, oldSaturation, brightness;
  getHsb(hue, oldSaturation, brightness);
  setHsb(hue, saturation, brightness);
}

// On black, getHsb reports hue and saturation 0, so raising the brightness gives a gray rather
// than a brighter version of the original hue.
template <typename PixelType>
void ofColor_<PixelType>::setBrightness(float brightness) {
  float hue, saturation, oldBrightness;
  getHsb(hue, saturation, oldBrightness);
  setHsb(hue, saturation, brightness);
}

template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::clamp() {
  // Unsigned components are already within [0, limit()], so only signed and floating types can be
  // moved by this.
  for (int i = 0; i < 4; i++) {
    (*this)[i] = conv(clampTo(static_cast<float>((*this)[i]), 0, limit()));
  }
  return *this;
}

template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::invert() {
  for (int i = 0; i < 3; i++) {
    (*this)[i] = conv(clampTo(limit() - static_cast<float>((*this)[i]), 0, limit()));
  }
  return *this;
}

template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::normalize() {
  // Example for ofColor: (100, 50, 0) has brightness 100, so it becomes (255, 127, 0), since 127.5
  // is truncated. Colours whose components are all zero or below return unchanged.
  const float brightness = getBrightness();
  if (brightness <= 0) return *this;
  for (int i = 0; i < 3; i++) {
    (*this)[i] = conv(limit() * (static_cast<float>((*this)[i]) / brightness));
  }
  return *this;
}

template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::lerp(const ofColor_& target, float amount) {
  const float inverse = 1.0f - amount;
  for (int i = 0; i < 4; i++) {
    (*this)[i] =
        conv(amount * static_cast<float>(target[i]) + inverse * static_cast<float>((*this)[i]));
  }
  return *this;
}

template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::operator+=(const ofColor_& color) {
  // Sums are clamped in float before conv, so 200 + 100 on 8 bits gives 255, not a wrapped value.
  for (int i = 0; i < 3; i++) {
    (*this)[i] =
        conv(clampTo(static_cast<float>((*this)[i]) + static_cast<float>(color[i]), 0, limit()));
  }
  return *this;
}

template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::operator+=(float value) {
  for (int i = 0; i < 3; i++) {
    (*this)[i] = conv(clampTo(static_cast<float>((*this)[i]) + value, 0, limit()));
  }
  return *this;
}

template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::operator-=(const ofColor_& color) {
  for (int i = 0; i < 3; i++) {
    (*this)[i] =
        conv(clampTo(static_cast<float>((*this)[i]) - static_cast<float>(color[i]), 0, limit()));
  }
  return *this;
}

template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::operator-=(float value) {
  for (int i = 0; i < 3; i++) {
    (*this)[i] = conv(clampTo(static_cast<float>((*this)[i]) - value, 0, limit()));
  }
  return *this;
}

// Example for 8 bits: 200 times 128 / 255 ≈ 0.502 gives about 100.4, stored as 100.
template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::operator*=(const ofColor_& color) {
  for (int i = 0; i < 3; i++) {
    const float fraction = static_cast<float>(color[i]) / limit();
    (*this)[i] = conv(clampTo(static_cast<float>((*this)[i]) * fraction, 0, limit()));
  }
  return *this;
}

template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::operator*=(float value) {
  for (int i = 0; i < 3; i++) {
    (*this)[i] = conv(clampTo(static_cast<float>((*this)[i]) * value, 0, limit()));
  }
  return *this;
}

// Dividing by a fraction brightens: for 8 bits, 100 divided by 128 / 255 gives about 199.2, stored
// as 199, clamped at 255 for larger results.
template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::operator/=(const ofColor_& color) {
  for (int i = 0; i < 3; i++) {
    if (color[i] == 0) continue;
    const float fraction = static_cast<float>(color[i]) / limit();
    (*this)[i] = conv(clampTo(static_cast<float>((*this)[i]) / fraction, 0, limit()));
  }
  return *this;
}

template <typename PixelType>
ofColor_<PixelType>& ofColor_<PixelType>::operator/=(float value) {
  if (value == 0) return *this;
  for (int i = 0; i < 3; i++) {
    (*this)[i] = conv(clampTo(static_cast<float>((*this)[i]) / value, 0, limit()));
  }
  return *this;
}

// The explicit instantiations that the header's extern template declarations refer to, emitting
// the non-template members for these ten component types.
template class ofColor_<char>;
template class ofColor_<unsigned char>;
template class ofColor_<short>;
template class ofColor_<unsigned short>;
template class ofColor_<int>;
template class ofColor_<unsigned int>;
template class ofColor_<long>;
template class ofColor_<unsigned long>;
template class ofColor_<float>;
template class ofColor_<double>;
