#include "ShaderClock.h"

#include <gtest/gtest.h>

#include "LogCapture.h"

namespace {

// 2024-06-01T18:00:00Z.
constexpr double kSixPm = 1717264800;

ofFrameOnScreen onFlips(double seconds) {
  ofFrameOnScreen shown;
  shown.seconds = seconds;
  shown.basis = ofFrameOnScreen::Basis::Flips;
  shown.period = 1.0 / 60;
  return shown;
}

}  // namespace

TEST(ShaderClock, EpochsAndTimesAreReadOrRefused) {
  struct Case {
    const char* text;
    bool good;
  };
  const Case clocks[] = {{"loop", true},
                         {"wall", true},
                         {"wall:0", true},
                         {"wall:1717264800.25", true},
                         {"wall:2024-06-01T18:00:00Z", true},
                         {"wall:2024-06-01T18:00:00.5Z", true},
                         {"wall:", false},
                         {"walls", false},
                         {"wall:-1", false},
                         {"wall:2024-06-31T18:00:00Z", false},  // no 31st of June
                         {"wall:2024-06-01 18:00:00", false},
                         {"wall:253402300800", false},  // past the year 9999
                         {"Loop", false}};
  for (const Case& c : clocks) {
    ShaderClock clock;
    std::string problem;
    EXPECT_EQ(ShaderClock::parse(c.text, clock, problem), c.good) << c.text << ": " << problem;
  }
  const Case times[] = {{"12.5", true},        {"-3", true},   {"1000000000", true},
                        {"1000000001", false}, {"1e3", false}, {"+1", false},
                        {"", false},           {"1.", false},  {"inf", false}};
  for (const Case& c : times) {
    double seconds = 0;
    std::string problem;
    EXPECT_EQ(ShaderClock::parseSeconds(c.text, seconds, problem), c.good) << c.text;
  }
}

// Wall time is the real time of the moment the frame is expected on the screen, less the epoch;
// two machines whose clocks agree compute the same time for the same refresh.
TEST(ShaderClock, WallTimeIsTheRealTimeWhenTheFrameIsShownLessTheEpoch) {
  ShaderClock clock;
  std::string problem;
  ASSERT_TRUE(ShaderClock::parse("wall:2024-06-01T18:00:00Z", clock, problem)) << problem;
  LogCapture log;
  // Drawing starts 5 ms before the frame is expected on the screen; the monotonic clock of
  // this machine reads 100 s then.
  const ShaderClock::Reading& first = clock.tickAt(kSixPm + 30, 100, onFlips(100.005));
  // Seconds since 1970 in a double: exact to a fraction of a microsecond.
  EXPECT_NEAR(first.time, 30.005, 1e-6);
  EXPECT_NEAR(first.moment, kSixPm + 30.005, 1e-6);
  EXPECT_EQ(first.delta, 0);
  // Another machine, its monotonic clock elsewhere, expecting its frame at the same instant.
  ShaderClock other = clock;
  EXPECT_NEAR(other.tickAt(kSixPm + 30.001, 5000.001, onFlips(5000.005)).time, 30.005, 1e-6);
  // The next frame, a refresh later.
  EXPECT_NEAR(clock.tickAt(kSixPm + 30.0167, 100.0167, onFlips(100.0217)).delta, 0.0167, 1e-6);
  // A clock set back does not run the shader's time backwards.
  EXPECT_EQ(clock.tickAt(kSixPm + 10, 100.04, onFlips(100.05)).delta, 0);
  // Said once: the basis did not change.
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u) << log.text();
  EXPECT_EQ(lines[0],
            "[ShaderClock:notice] wall clock: each frame's time is when the display shows it, "
            "the refresh after its last page flip (every 16.67 ms)");
}

TEST(ShaderClock, WithoutAnEpochTheTimeIsTheUtcTimeOfDay) {
  ShaderClock clock;
  std::string problem;
  ASSERT_TRUE(ShaderClock::parse("wall", clock, problem)) << problem;
  ofFrameOnScreen now;
  now.seconds = 7;
  EXPECT_NEAR(clock.tickAt(kSixPm + 0.25, 7, now).time, 18 * 3600 + 0.25, 1e-6);
  // Midnight: the time starts again from 0, on every machine at once.
  EXPECT_NEAR(clock.tickAt(kSixPm + 6 * 3600 + 1, 7, now).time, 1, 1e-6);
}

TEST(ShaderClock, AFrozenTimeStaysWhateverTheClocksSay) {
  ShaderClock clock;
  clock.freeze(12.5);
  EXPECT_FALSE(clock.isLoop());
  for (double real : {kSixPm, kSixPm + 1000}) {
    const ShaderClock::Reading& reading = clock.tickAt(real, real / 2, onFlips(real / 2));
    EXPECT_EQ(reading.time, 12.5);
    EXPECT_EQ(reading.delta, 0);
  }
  // The date is that of the epoch (midnight UTC of the day) plus the time.
  EXPECT_DOUBLE_EQ(clock.tickAt(kSixPm, 0, onFlips(0)).moment, kSixPm - 18 * 3600 + 12.5);
}
