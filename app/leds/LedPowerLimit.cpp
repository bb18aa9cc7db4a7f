/*
 * Parses the --led-limit text and scales frames down to fit the current budget. estimate sums the
 * channel bytes, each full channel counting milliampsPerChannel. When that sum passes `amps`,
 * apply multiplies every byte by a fixed-point factor, and it paces its log by the `now` it is
 * given.
 */
#include "LedPowerLimit.h"

#include <cmath>
#include <cstdlib>

#include "ofLog.h"

namespace {

constexpr double kLogEverySeconds = 60;

bool parsePositive(const std::string& text, double largest, double& value) {
  char* stop = nullptr;
  value = std::strtod(text.c_str(), &stop);
  // The whole text must be a finite number above 0 and at most `largest`; leading blanks and
  // trailing characters are refused.
  return !text.empty() && text[0] != ' ' && *stop == '\0' && std::isfinite(value) && value > 0 &&
         value <= largest;
}

}  // namespace

bool LedPowerLimit::parse(const std::string& text, LedPowerLimit& limit, std::string& problem) {
  const size_t at = text.find('@');
  LedPowerLimit parsed;
  // Without '@', substr(0, npos) is the whole text, and the milliamps keep their default.
  if (!parsePositive(text.substr(0, at), 10000, parsed.amps)) {
    problem = "\"" + text.substr(0, at) + "\" is not a current in amps (above 0, at most 10000)";
    return false;
  }
  if (at != std::string::npos &&
      !parsePositive(text.substr(at + 1), 1000, parsed.milliampsPerChannel)) {
    problem = "\"" + text.substr(at + 1) +
              "\" is not the milliamps of a channel at full (above 0, at most 1000)";
    return false;
  }
  limit = parsed;
  return true;
}

double LedPowerLimit::estimate(const uint8_t* channels, size_t size) const {
  uint64_t sum = 0;
  for (size_t i = 0; i < size; i++) sum += channels[i];
  // For example, 300 RGB LEDs at full give 900 × 255 / 255 × 20 mA = 18 A.
  return static_cast<double>(sum) / 255.0 * milliampsPerChannel / 1000.0;
}

double LedPowerLimit::apply(uint8_t* channels, size_t size, double now) {
  if (!on()) return 1;
  const double drawn = estimate(channels, size);
  if (drawn <= amps) return 1;
  const double scale = amps / drawn;
  // Here scale < 1, so the factor stays under 65536 and each byte times it fits in 32 bits. A 5 A
  // budget over 18 A gives a scale of about 0.278, a factor of 18204, and 255 becomes 70.
  const auto factor = static_cast<uint32_t>(scale * 65536);  // below 65536
  for (size_t i = 0; i < size; i++)
    channels[i] = static_cast<uint8_t>((channels[i] * factor) >> 16);
  // loggedAt starts at -1, so the first scaling is always logged.
  if (loggedAt < 0 || now - loggedAt >= kLogEverySeconds) {
    loggedAt = now;
    ofLogNotice("LedPowerLimit") << "the LEDs would draw " << std::round(drawn * 10) / 10
                                 << " A, more than the " << amps << " A limit (--led-limit): "
                                 << "scaled to " << std::lround(scale * 100) << " %";
  }
  return scale;
}
