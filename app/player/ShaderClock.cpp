/*
 * Parses the --clock and --time options into a ShaderClock and produces each frame's Reading. In
 * loop mode, tick() takes the frame loop's own time; otherwise it asks the followed frames when
 * this frame is expected on the screen and hands the real-time and monotonic readings to tickAt().
 * tickAt() does all the arithmetic and can be called directly with given readings. A frozen time
 * takes precedence over both modes.
 */
#include "ShaderClock.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <regex>

#include "ofAppRunner.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

constexpr double kSecondsPerDay = 86400;
// The end of 9999-12-31 UTC: far enough, and every such moment is a finite double with
// microseconds to spare.
constexpr double kLastEpoch = 253402300799;
constexpr double kMaxFrozenTime = 1e9;

double realTimeSeconds() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// A decimal number without sign or exponent, whole within `limit`.
bool parseDecimal(const std::string& text, double limit, double& value) {
  // Up to 15 whole digits and at most 9 decimals, with no sign, exponent or bare leading dot:
  // "1717264800" passes, while "1e9" and ".5" do not.
  static const std::regex decimal("[0-9]{1,15}(\\.[0-9]{1,9})?");
  if (!std::regex_match(text, decimal)) return false;
  value = std::strtod(text.c_str(), nullptr);
  return value <= limit;
}

// YYYY-MM-DDTHH:MM:SS[.fraction]Z, a time that exists, as seconds since 1970.
bool parseUtc(const std::string& text, double& seconds) {
  static const std::regex utc(
      "([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(\\.[0-9]{1,9})?Z");
  std::smatch parts;
  if (!std::regex_match(text, parts, utc)) return false;
  std::tm fields = {};
  fields.tm_year = std::stoi(parts[1]) - 1900;
  fields.tm_mon = std::stoi(parts[2]) - 1;
  fields.tm_mday = std::stoi(parts[3]);
  fields.tm_hour = std::stoi(parts[4]);
  fields.tm_min = std::stoi(parts[5]);
  fields.tm_sec = std::stoi(parts[6]);
  const std::tm given = fields;
  // timegm() normalises out-of-range fields and returns seconds since 1970 UTC; a negative result,
  // before 1970, is refused.
  const time_t whole = timegm(&fields);
  // timegm() carries a 31st of April into May: a date that does not exist comes back changed.
  std::tm back = {};
  // A time that does not exist comes back with different fields: 2023-02-29 comes back as March 1,
  // and hour 24 as the next day, so both are refused.
  if (whole < 0 || gmtime_r(&whole, &back) == nullptr || back.tm_year != given.tm_year ||
      back.tm_mon != given.tm_mon || back.tm_mday != given.tm_mday ||
      back.tm_hour != given.tm_hour || back.tm_min != given.tm_min || back.tm_sec != given.tm_sec) {
    return false;
  }
  // A fraction ".25" is read as "0.25" and added to the whole seconds.
  seconds = static_cast<double>(whole) +
            (parts[7].matched ? std::strtod(("0" + parts[7].str()).c_str(), nullptr) : 0.0);
  return true;
}

}  // namespace

bool ShaderClock::parse(const std::string& text, ShaderClock& clock, std::string& problem) {
  ShaderClock parsed;
  if (text == "loop") {
    clock = parsed;
    return true;
  }
  // Only "wall" and "wall:..." pass: "wallx" is refused, and "wall:" leaves an empty EPOCH that
  // both parsers refuse.
  if (text.compare(0, 4, "wall") != 0 || (text.size() > 4 && text[4] != ':')) {
    problem = "is not loop, wall or wall:EPOCH";
    return false;
  }
  parsed.wall = true;
  if (text.size() > 4) {
    const std::string epoch = text.substr(5);
    // Seconds since 1970 are tried first, then a UTC time.
    if (!parseDecimal(epoch, kLastEpoch, parsed.epoch) && !parseUtc(epoch, parsed.epoch)) {
      problem = "EPOCH " + epoch +
                " is neither seconds since 1970 nor a UTC time such as 2024-06-01T18:00:00Z";
      return false;
    }
    parsed.hasEpoch = true;
  }
  clock = parsed;
  return true;
}

bool ShaderClock::parseSeconds(const std::string& text, double& seconds, std::string& problem) {
  const bool negative = !text.empty() && text[0] == '-';
  double magnitude = 0;
  // One leading minus is taken off before the check, so "-5" gives -5 while "--5" and "+5" are
  // refused.
  if (!parseDecimal(text.substr(negative ? 1 : 0), kMaxFrozenTime, magnitude)) {
    problem = "is not a number of seconds from -1000000000 to 1000000000";
    return false;
  }
  seconds = negative ? -magnitude : magnitude;
  return true;
}

void ShaderClock::freeze(double seconds) {
  frozen = true;
  frozenTime = seconds;
}

const ShaderClock::Reading& ShaderClock::tick() {
  if (isLoop()) {
    reading.time = ofGetElapsedTimef();
    reading.delta = ofGetLastFrameTime();
    reading.moment = realTimeSeconds();
    return reading;
  }
  const double monotonicNow = ofGetMonotonicSeconds();
  ofFrameOnScreen onScreen;
  onScreen.seconds = monotonicNow;
  // When frozen, or when no frames are followed, the frame is taken to be on the screen now.
  if (!frozen && shown != nullptr) onScreen = shown->expectedOnScreen(monotonicNow);
  return tickAt(realTimeSeconds(), monotonicNow, onScreen);
}

const ShaderClock::Reading& ShaderClock::tickAt(double realNow, double monotonicNow,
                                                const ofFrameOnScreen& onScreen) {
  if (frozen) {
    reading.time = frozenTime;
    reading.delta = 0;
    // The frozen date is the epoch (the given one, or midnight UTC of today) plus T.
    reading.moment = epochFor(realNow) + frozenTime;
    return reading;
  }
  sayBasis(onScreen);
  // Moves the monotonic estimate onto the real-time clock: a frame expected 16 ms from now gives
  // realNow + 0.016.
  const double shown = realNow + (onScreen.seconds - monotonicNow);
  // Without an EPOCH this is the seconds since midnight UTC of that moment: one hour past a
  // midnight gives 3600.
  const double time = shown - epochFor(shown);
  // A clock set back, or midnight, is no reason for a shader to see time run backwards.
  reading.delta = ticked ? std::max(0.0, time - reading.time) : 0.0;
  reading.time = time;
  reading.moment = shown;
  // From here on reading.time holds a previous frame's time, so only the first wall-time frame has
  // a delta of 0.
  ticked = true;
  return reading;
}

double ShaderClock::epochFor(double moment) const {
  // Without an EPOCH, the moment is rounded down to a whole number of days since 1970, which is
  // midnight UTC of its day.
  return hasEpoch ? epoch : std::floor(moment / kSecondsPerDay) * kSecondsPerDay;
}

void ShaderClock::sayBasis(const ofFrameOnScreen& onScreen) {
  // Logs only when the basis changes, and never for Now.
  if (onScreen.basis == said || onScreen.basis == ofFrameOnScreen::Basis::Now) return;
  said = onScreen.basis;
  const double millis = onScreen.period * 1000;
  if (said == ofFrameOnScreen::Basis::Flips) {
    ofLogNotice("ShaderClock") << "wall clock: each frame's time is when the display shows it, "
                                  "the refresh after its last page flip (every "
                               << std::fixed << std::setprecision(2) << millis << " ms)";
  } else {
    ofLogNotice("ShaderClock") << "wall clock: the display does not say when frames reach the "
                                  "screen; each frame's time is when its drawing should be done, "
                                  "its start plus the last frame time ("
                               << std::fixed << std::setprecision(2) << millis << " ms)";
  }
}
