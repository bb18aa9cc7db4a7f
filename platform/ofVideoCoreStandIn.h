// ofVideoCoreStandIn: a display manager that stands in for the Pi's VideoCore on any machine.
// It answers the calls of ofDispmanx with a display of 1920x1080 (or the size set with
// setDisplaySize or LEDGLOW_STANDIN_DISPLAY=WxH, sides up to 32767 and at most 32 Mi pixels, an
// 8K screen; anything else is warned about and not taken) and records the element it was given, so
// that the VideoCore layer's steps run and can be checked anywhere; ofNativeLayerOffscreen gives
// EGL an off-screen surface of that element's size.
#pragma once

#include <cstdint>

#include "ofDispmanx.h"

class ofVideoCoreStandIn {
 public:
  // What the last elementAdd call was given.
  struct Element {
    bool added = false;
    bool removed = false;
    int32_t layer = -1;
    ofDispmanxRect destination = {0, 0, 0, 0};
    ofDispmanxRect source = {0, 0, 0, 0};
    ofDispmanxAlpha alpha = {0, 0, 0};
    uint32_t protection = 0;
    uint32_t transform = 0;
    bool clamp = false;
  };

  static const ofDispmanxCalls& calls();
  // Overrides LEDGLOW_STANDIN_DISPLAY.
  static void setDisplaySize(uint32_t width, uint32_t height);
  static const Element& lastElement();
};
