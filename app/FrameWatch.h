// FrameWatch: what the command line asks of the frames, for the LED display and the player
// alike. --fps logs the frame rate every 2 s, counted from the second frame (the first pays for
// compiling the shaders): "Rendered 120 frames in 2.00 s (60.0 fps)". --frames N ends the
// program after N frames through the normal exit (status 0, the exit snapshot included).
// A listener on the core update event for its lifetime; nothing per frame but a few compares.
#pragma once

#include "ofEventArgs.h"

class FrameWatch {
 public:
  FrameWatch(bool reportRate, int lastFrame);
  ~FrameWatch();

  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

 private:
  void update(ofEventArgs& args);

  bool reportRate;
  int lastFrame;  // 0: no limit
  static constexpr float reportSeconds = 2.0f;
  float countStart = 0;
  int countStartFrame = 0;
};
