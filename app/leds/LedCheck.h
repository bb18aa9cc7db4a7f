// LedCheck: --check with --leds: the layout and the outputs, as the options read them, and what
// a frame takes: for each group its LEDs and how they are sampled, for each output the universes
// or packets of a frame and the address its host resolves to (looked up here: --check runs no
// frame loop). A host that does not resolve fails the check.
#pragma once

#include <ostream>

#include "LedOptions.h"

class LedCheck {
 public:
  // 0 when every output resolves, 1 when one does not; nothing said and 0 without --leds.
  static int run(const LedSettings& leds, std::ostream& out, std::ostream& err);
};
