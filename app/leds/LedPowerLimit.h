// LedPowerLimit: --led-limit AMPS[@MA_PER_CHANNEL], the power supply's budget. Each frame's
// current is estimated from its channels (MA_PER_CHANNEL, 20 mA by default, for a channel at
// full; none for a channel at 0), and a frame that would draw more than AMPS is scaled down as a
// whole until it does not, as WLED's automatic brightness limiter does. The scale is logged when
// it first applies, then at most once a minute while it does.
// Off unless given. Used on the LED sender's thread; nothing allocates but the log lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class LedPowerLimit {
 public:
  // "5" or "5@60": amps above 0 (at most 10000), milliamps above 0 (at most 1000).
  static bool parse(const std::string& text, LedPowerLimit& limit, std::string& problem);

  bool on() const { return amps > 0; }
  double budgetAmps() const { return amps; }
  // The frame's estimated current, in amps.
  double estimate(const uint8_t* channels, size_t size) const;
  // Scales `channels` down when the frame would pass the budget; the scale applied (1: none).
  // `now`: seconds of the monotonic clock, for the log's pace.
  double apply(uint8_t* channels, size_t size, double now);

 private:
  double amps = 0;
  double milliampsPerChannel = 20;
  double loggedAt = -1;  // when the scale was last logged
};
