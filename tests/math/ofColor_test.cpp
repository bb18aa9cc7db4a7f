// ofColor_: defaults, the float-to-component conversion, named colours, hex, conversion between
// instances, equality, indexing, and the HSB and arithmetic helpers.
#include "ofColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

// Checks all four components, printing the whole colour on any mismatch.
template <typename T>
void expectColor(const ofColor_<T>& c, T r, T g, T b, T a) {
  EXPECT_EQ(c.r, r) << "colour " << c;
  EXPECT_EQ(c.g, g) << "colour " << c;
  EXPECT_EQ(c.b, b) << "colour " << c;
  EXPECT_EQ(c.a, a) << "colour " << c;
}

using uc = unsigned char;

}  // namespace

TEST(ofColor, Defaults) {
  static_assert(sizeof(ofColor) == 4, "four bytes, no base class, no vtable");
  static_assert(sizeof(ofFloatColor) == 16, "four floats");
  expectColor<uc>(ofColor(), 255, 255, 255, 255);
  expectColor<float>(ofFloatColor(), 1, 1, 1, 1);
  expectColor<unsigned short>(ofShortColor(), 65535, 65535, 65535, 65535);
  // Limit is the value of full intensity for each sample type, and every default colour sits at
  // it: opaque white.
  EXPECT_EQ(ofColor::limit(), 255.0f);
  EXPECT_EQ(ofFloatColor::limit(), 1.0f);
  EXPECT_EQ(ofShortColor::limit(), 65535.0f);
}

// Values from 0 up to 256 truncate toward zero; higher values keep only their remainder after 256,
// so 300 gives 44 and 511 gives 255; values below zero and NaN give 0, and values past 2^32 give
// 255.
TEST(ofColor, FloatArgumentsTruncateAndWrap) {
  struct Case {
    float in;
    uc out;
  };
  const Case cases[] = {
      {0, 0},
      {38.25f, 38},
      {127.9f, 127},
      {255, 255},
      {255.9f, 255},
      {256, 0},
      {300, 44},
      {-5, 0},
      {-0.5f, 0},
      {511, 255},
      {1e10f, 255},  // past 2^32: saturates to all ones, low byte 255
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 255},
      {-std::numeric_limits<float>::infinity(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ofColor(c.in, 0, 0, 0).r, c.out) << "from " << c.in;
  }
  expectColor<uc>(ofColor(38.25f, 38.25f, 38.25f, 255), 38, 38, 38, 255);
  expectColor<uc>(ofColor(300, -5, 255.9f, 256), 44, 0, 255, 0);

  // set() follows the same rule; nothing is clamped.
  ofColor c;
  c.set(300, -5, 255.9f, 256);
  expectColor<uc>(c, 44, 0, 255, 0);
  // The two-argument set is grey and alpha: 127.5 truncates to 127, and 1000 - 3 * 256 = 232.
  c.set(127.5f, 1000);
  expectColor<uc>(c, 127, 127, 127, 232);

  // Float colours keep their values unchanged.
  expectColor<float>(ofFloatColor(2.5f, -1, 0.25f, 7), 2.5f, -1, 0.25f, 7);
}

TEST(ofColor, GrayAndAlphaConstructors) {
  expectColor<uc>(ofColor(100), 100, 100, 100, 255);
  expectColor<uc>(ofColor(100, 50), 100, 100, 100, 50);
  expectColor<uc>(ofColor(ofColor(1, 2, 3, 4), 99), 1, 2, 3, 99);
  expectColor<uc>(ofColor(1, 2, 3), 1, 2, 3, 255);
  ofColor c(10, 20, 30, 40);
  ofColor d = c;
  expectColor<uc>(d, 10, 20, 30, 40);
  d.set(ofColor(5, 6, 7, 8));
  expectColor<uc>(d, 5, 6, 7, 8);
}

// Grey is half of each limit truncated: 127 for bytes, 0.5 for floats, 32767 for shorts.
TEST(ofColor, NamedColours) {
  struct Case {
    const char* name;
    ofColor actual;
    ofColor expected;
  };
  const Case cases[] = {
      {"white", ofColor::white, ofColor(255, 255, 255, 255)},
      {"gray", ofColor::gray, ofColor(127, 127, 127, 255)},
      {"black", ofColor::black, ofColor(0, 0, 0, 255)},
      {"red", ofColor::red, ofColor(255, 0, 0, 255)},
      {"green", ofColor::green, ofColor(0, 255, 0, 255)},
      {"blue", ofColor::blue, ofColor(0, 0, 255, 255)},
      {"cyan", ofColor::cyan, ofColor(0, 255, 255, 255)},
      {"magenta", ofColor::magenta, ofColor(255, 0, 255, 255)},
      {"yellow", ofColor::yellow, ofColor(255, 255, 0, 255)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectColor<uc>(c.actual, c.expected.r, c.expected.g, c.expected.b, c.expected.a);
  }
  expectColor<float>(ofFloatColor::gray, 0.5f, 0.5f, 0.5f, 1);
  expectColor<float>(ofFloatColor::magenta, 1, 0, 1, 1);
  expectColor<unsigned short>(ofShortColor::gray, 32767, 32767, 32767, 65535);
}

// setHex splits 0xRRGGBB into one byte per component and takes alpha separately; float colours
// divide each byte by 255.
TEST(ofColor, Hex) {
  const int hex = 0x336699;
  ofColor c;
  c.setHex(hex, 128);
  expectColor<uc>(c, 0x33, 0x66, 0x99, 128);
  EXPECT_EQ(c.getHex(), hex);
  EXPECT_EQ(ofColor(1, 2, 3, 0).getHex(), 0x010203);  // alpha is not included
  expectColor<uc>(ofColor::fromHex(0xff8000), 255, 128, 0, 255);
  EXPECT_EQ(ofColor::fromHex(0x123456, 7).getHex(), 0x123456);

  ofFloatColor f;
  f.setHex(0xff0033);
  EXPECT_FLOAT_EQ(f.r, 1);
  EXPECT_FLOAT_EQ(f.g, 0);
  EXPECT_FLOAT_EQ(f.b, 0x33 / 255.0f);
  EXPECT_EQ(f.getHex(), 0xff0033);
}

// Equality compares only r, g and b.
TEST(ofColor, EqualityIgnoresAlpha) {
  EXPECT_TRUE(ofColor(1, 2, 3, 4) == ofColor(1, 2, 3, 200));
  EXPECT_FALSE(ofColor(1, 2, 3, 4) != ofColor(1, 2, 3, 200));
  EXPECT_TRUE(ofColor(1, 2, 3, 4) != ofColor(1, 2, 4, 4));
  EXPECT_TRUE(ofFloatColor(0.5f, 0, 0, 0) == ofFloatColor(0.5f, 0, 0, 1));
}

// Any index other than 0 to 3, 7 or -1 here, returns r, and writing through it sets r.
TEST(ofColor, IndexOutsideZeroToThreeGivesRed) {
  ofColor c(10, 20, 30, 40);
  EXPECT_EQ(c[0], 10);
  EXPECT_EQ(c[1], 20);
  EXPECT_EQ(c[2], 30);
  EXPECT_EQ(c[3], 40);
  EXPECT_EQ(c[7], 10);
  EXPECT_EQ(c[-1], 10);
  c[7] = 99;
  EXPECT_EQ(c.r, 99);
  const ofFloatColor f(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(f[7], 0.1f);
}

// Byte to float multiplies by the ratio of the limits in single precision, so 128 becomes 128 * (1
// / 255.0f), which need not equal 128 / 255.0f in its last bit.
TEST(ofColor, ToFloatUsesTheSinglePrecisionFactor) {
  const float factor = ofFloatColor::limit() / ofColor::limit();
  EXPECT_EQ(factor, 1.0f / 255.0f);
  ofFloatColor f = ofColor(255, 0, 128, 255);
  EXPECT_EQ(f.r, 255 * factor);
  EXPECT_EQ(f.g, 0);
  EXPECT_EQ(f.b, 128 * factor);  // a product, not 128 / 255
  EXPECT_NEAR(f.b, 0.50196f, 1e-5f);
  EXPECT_EQ(f.a, 255 * factor);
  EXPECT_FLOAT_EQ(f.r, 1);
}

// Float 0.5 * 255 = 127.5 truncates to 127; byte to short multiplies by 65535 / 255 = 257, so 128
// gives 32896, and short to byte divides by 257 again; double and float share a limit of 1, so
// values carry over unchanged.
TEST(ofColor, ConversionsBetweenOtherInstances) {
  // From float: clamped to [0, 1], then scaled and truncated.
  expectColor<uc>(ofColor(ofFloatColor(0.5f, 2, -1, 1)), 127, 255, 0, 255);
  // Between integer types, full intensity stays full intensity.
  expectColor<unsigned short>(ofShortColor(ofColor(255, 0, 128, 255)), 65535, 0, 32896, 65535);
  expectColor<uc>(ofColor(ofShortColor(65535, 0, 32896, 65535)), 255, 0, 128, 255);
  expectColor<double>(ofColor_<double>(ofFloatColor(0.25f, 0.5f, 1, 0)), 0.25, 0.5, 1, 0);
}

// Hue, saturation and brightness use the byte scale: green is 255 / 3 = 85, blue 170, yellow half
// of green's hue at 42.5 and magenta 212.5; brightness is the largest component, so grey 128 has
// saturation 0 and brightness 128, and fromHsb must come back within one step.
TEST(ofColor, HsbRoundTrip) {
  struct Case {
    ofColor rgb;
    float hue, saturation, brightness;
  };
  const Case cases[] = {
      {ofColor(255, 0, 0), 0, 255, 255},       {ofColor(0, 255, 0), 85, 255, 255},
      {ofColor(0, 0, 255), 170, 255, 255},     {ofColor(255, 255, 0), 42.5f, 255, 255},
      {ofColor(128, 128, 128), 0, 0, 128},     {ofColor(0, 0, 0), 0, 0, 0},
      {ofColor(255, 0, 255), 212.5f, 255, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour " << c.rgb);
    float h, s, b;
    c.rgb.getHsb(h, s, b);
    EXPECT_NEAR(h, c.hue, 0.01f);
    EXPECT_NEAR(s, c.saturation, 0.01f);
    EXPECT_NEAR(b, c.brightness, 0.01f);
    EXPECT_NEAR(c.rgb.getHue(), c.hue, 0.01f);
    EXPECT_NEAR(c.rgb.getSaturation(), c.saturation, 0.01f);
    EXPECT_EQ(c.rgb.getBrightness(), c.brightness);
    ofColor back = ofColor::fromHsb(h, s, b);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(back[i], c.rgb[i], 1) << "component " << i;
  }
  // Float colours use the 0 to 1 scale, where two thirds of the hue circle is blue, and alpha is
  // passed through.
  ofFloatColor f = ofFloatColor::fromHsb(2.0f / 3.0f, 1, 1, 0.5f);  // blue on the 0-1 scale
  EXPECT_NEAR(f.r, 0, 1e-5f);
  EXPECT_NEAR(f.g, 0, 1e-5f);
  EXPECT_NEAR(f.b, 1, 1e-5f);
  EXPECT_EQ(f.a, 0.5f);

  // Each setter keeps the other two HSB values and alpha: red at hue 85 is green, then brightness
  // 128 halves it, then saturation 0 makes it grey; equality ignores alpha, so 77 is checked on
  // its own.
  ofColor c(255, 0, 0, 77);
  c.setHue(85);
  EXPECT_EQ(c, ofColor(0, 255, 0));
  EXPECT_EQ(c.a, 77);
  c.setBrightness(128);
  EXPECT_EQ(c, ofColor(0, 128, 0));
  c.setSaturation(0);
  EXPECT_EQ(c, ofColor(128, 128, 128));
  EXPECT_FLOAT_EQ(ofColor(30, 60, 90).getLightness(), 60);
}

// The operators act on r, g and b, clamp to 0 to 255 and keep the left colour's alpha: 200 + 100
// clamps to 255, 100 - 150 to 0, and a colour multiplies by other / 255, so 50 * 51 / 255 = 10;
// dividing by 0 leaves the colour unchanged.
TEST(ofColor, ArithmeticClampsAndKeepsAlpha) {
  ofColor a(200, 100, 50, 10);
  expectColor<uc>(a + ofColor(100, 100, 100, 100), 255, 200, 150, 10);
  expectColor<uc>(a - ofColor(100, 150, 0, 100), 100, 0, 50, 10);
  expectColor<uc>(a * 2, 255, 200, 100, 10);
  expectColor<uc>(a * ofColor(255, 0, 51), 200, 0, 10, 10);
  expectColor<uc>(a / 2, 100, 50, 25, 10);
  expectColor<uc>(a / 0, 200, 100, 50, 10);
  expectColor<uc>(a + 60, 255, 160, 110, 10);
  expectColor<uc>(a - 60, 140, 40, 0, 10);
  ofColor b = a;
  // Halving gives 100, 50, 25, then adding 1 gives 101, 51, 26.
  b *= 0.5f;
  b += ofColor(1, 1, 1);
  expectColor<uc>(b, 101, 51, 26, 10);
  ofFloatColor f(0.5f, 0.5f, 0.5f, 0.5f);
  expectColor<float>(f + ofFloatColor(0.75f, 0, 0), 1, 0.5f, 0.5f, 0.5f);
}

// Lerp includes alpha, 255 * 0.5 = 127.5 giving 127; inverting is 255 minus each colour component
// with alpha kept; normalising scales so the largest component reaches 255, 2.55 times here,
// giving 127.5 and 63.75 truncated; getClamped clamps alpha too.
TEST(ofColor, LerpClampInvertNormalize) {
  expectColor<uc>(ofColor(0, 0, 0, 0).getLerped(ofColor(200, 100, 50, 255), 0.5f), 100, 50, 25,
                  127);
  expectColor<uc>(ofColor(10, 20, 30, 40).getInverted(), 245, 235, 225, 40);
  expectColor<uc>(ofColor(50, 100, 25, 9).getNormalized(), 127, 255, 63, 9);
  expectColor<uc>(ofColor(0, 0, 0, 9).getNormalized(), 0, 0, 0, 9);  // black stays black
  expectColor<float>(ofFloatColor(1.5f, -0.5f, 0.5f, 2).getClamped(), 1, 0, 0.5f, 1);
}

// Printed as the four components separated by commas, alpha included.
TEST(ofColor, Prints) {
  std::ostringstream out;
  out << ofColor(1, 2, 3, 4);
  EXPECT_EQ(out.str(), "1, 2, 3, 4");
}
