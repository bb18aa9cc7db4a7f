// The colour each controller gets: the gamma and brightness table, the channel orders, RGBW's
// white, and the power limit's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LedColours.h"
#include "LedPowerLimit.h"

TEST(LedColours, GammaBrightnessOrderAndWhite) {
  const LedColours linear(1, 1), usual(2.2, 1), dimmed(2.2, 0.5);
  for (int v : {0, 1, 64, 128, 200, 255}) {
    EXPECT_EQ(linear.level(static_cast<uint8_t>(v)), v);
    EXPECT_EQ(usual.level(static_cast<uint8_t>(v)), std::lround(std::pow(v / 255.0, 2.2) * 255));
    EXPECT_EQ(dimmed.level(static_cast<uint8_t>(v)),
              std::lround(std::pow(v / 255.0, 2.2) * 0.5 * 255));
  }
  struct Case {
    const char* order;
    std::vector<uint8_t> channels;
  };
  // Red 200, green 100, blue 50, linear: RGBW takes out min(r, g, b) = 50 as white.
  const Case cases[] = {{"rgb", {200, 100, 50}},    {"grb", {100, 200, 50}},
                        {"brg", {50, 200, 100}},    {"rbg", {200, 50, 100}},
                        {"gbr", {100, 50, 200}},    {"bgr", {50, 100, 200}},
                        {"rgbw", {150, 50, 0, 50}}, {"grbw", {50, 150, 0, 50}}};
  const uint8_t rgba[4] = {200, 100, 50, 255};
  for (const Case& c : cases) {
    LedColours::Order order;
    ASSERT_TRUE(LedColours::parseOrder(c.order, order)) << c.order;
    std::vector<uint8_t> channels(static_cast<size_t>(order.channels));
    linear.convert(rgba, 1, order, channels.data());
    EXPECT_EQ(channels, c.channels) << c.order;
  }
  LedColours::Order order;
  for (const char* bad : {"", "rg", "rgbb", "wrgb", "rgbx", "rgbwa"}) {
    EXPECT_FALSE(LedColours::parseOrder(bad, order)) << bad;
  }
}

TEST(LedPowerLimit, AFrameOverTheBudgetIsScaledDownWhole) {
  LedPowerLimit limit;
  std::string problem;
  ASSERT_TRUE(LedPowerLimit::parse("2@20", limit, problem)) << problem;
  // 150 LEDs white: 450 channels at full, 20 mA each: 9 A, scaled to 2 A.
  std::vector<uint8_t> white(450, 255);
  EXPECT_NEAR(limit.estimate(white.data(), white.size()), 9.0, 1e-9);
  EXPECT_NEAR(limit.apply(white.data(), white.size(), 0), 2.0 / 9, 1e-9);
  EXPECT_LE(limit.estimate(white.data(), white.size()), 2.0);
  EXPECT_GT(limit.estimate(white.data(), white.size()), 1.95);
  // Under the budget nothing changes.
  std::vector<uint8_t> dim(450, 20);
  EXPECT_EQ(limit.apply(dim.data(), dim.size(), 1), 1);
  EXPECT_EQ(dim, std::vector<uint8_t>(450, 20));
  for (const char* bad : {"0", "-1", "x", "5@", "5@0", "1e9"}) {
    EXPECT_FALSE(LedPowerLimit::parse(bad, limit, problem)) << bad;
  }
}
