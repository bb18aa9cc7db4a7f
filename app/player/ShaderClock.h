// ShaderClock: the time the player's shaders are given.
// - loop (the default): seconds since the frame loop started, as always; the date is now's.
// - wall (--clock wall[:EPOCH]): the real-time clock minus EPOCH, taken for the moment the
//   frame is expected on the screen (ofFramesInFlight's estimate: the refresh after the last
//   flip where the display says when frames reach it, else the start of drawing plus the last
//   frame time), so that machines whose clocks agree (chrony, PTP) show the same instant within
//   their clocks' error and one frame. EPOCH is seconds since 1970 or a UTC time
//   (2024-06-01T18:00:00Z); without it, midnight UTC of the day: the time is then the UTC time
//   of day, which goes back to 0 at midnight on every machine at once. The date uniforms show
//   the same moment.
// - frozen (--time T, with either): always T, for stills and tests; the date is EPOCH + T.
// The frame counters are not the clock's: they stay each display's own.
// Per frame: two clock readings and arithmetic. In wall time, one line says what the estimate
// rests on, again only when that changes.
#pragma once

#include <string>

#include "ofFramesInFlight.h"

class ShaderClock {
 public:
  struct Reading {
    double time = 0;    // the shaders' time, seconds
    double delta = 0;   // since the frame before, never negative
    double moment = 0;  // the instant it stands for, seconds since 1970 UTC, for the date
  };

  // "loop", "wall" or "wall:EPOCH"; false with what is wrong, for a line that quotes the option.
  static bool parse(const std::string& text, ShaderClock& clock, std::string& problem);
  // A time for --time: a decimal number of seconds within +-1e9.
  static bool parseSeconds(const std::string& text, double& seconds, std::string& problem);

  // From now on the time stays at `seconds`.
  void freeze(double seconds);
  // The frames whose time on the screen wall time estimates.
  void follow(const ofFramesInFlight& frames) { shown = &frames; }
  bool isLoop() const { return !wall && !frozen; }

  // The frame about to be drawn.
  const Reading& tick();
  // The same from given readings: the real-time and monotonic clocks now, and when the frame
  // is expected on the screen.
  const Reading& tickAt(double realNow, double monotonicNow, const ofFrameOnScreen& onScreen);

 private:
  double epochFor(double moment) const;
  void sayBasis(const ofFrameOnScreen& onScreen);

  bool wall = false;
  bool hasEpoch = false;
  double epoch = 0;  // seconds since 1970, when given
  bool frozen = false;
  double frozenTime = 0;
  const ofFramesInFlight* shown = nullptr;
  Reading reading;
  bool ticked = false;
  ofFrameOnScreen::Basis said = ofFrameOnScreen::Basis::Now;
};
