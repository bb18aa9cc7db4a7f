// FrameWatch: what the command line asks of the frames, for the LED display and the player
// alike. It counts only frames whose GL work has completed (on a display that says when frames
// reach the screen: frames shown), so that a rate is what the screen really got.
//
// --fps logs every 2 s the frames completed in that time, their rate and the time between them
// (median and 99th percentile), and where the display reports its refreshes the vertical
// blanks it missed: "Rendered 120 frames in 2.00 s (60.0 fps; frame time median 16.7 ms, 99th
// percentile 17.1 ms; 0 vblanks missed)". The count starts once the first frame completed: it
// pays for compiling the shaders.
// Another room's figures (FrameFigures: the LED frames sent) follow the rate in each report:
// "...; 0 vblanks missed); LEDs: 88 frames sent (44.0 a second), 0 packets dropped".
// --frames N ends the program after N frames through the normal exit (status 0, the exit
// snapshot included); with --fps it waits for the N frames to complete and logs their rate
// since the first frame began: "Rendered 300 frames in 9.95 s (30.2 fps)".
// A listener on the core update event for its lifetime. Per frame: a few compares and, when a
// frame completed, one number stored in a buffer allocated up front.
// Limits: frame times beyond the first kMaxSamples of a report are counted in its rate only.
#pragma once

#include <vector>

#include "FrameFigures.h"
#include "ofEventArgs.h"
#include "ofFramesInFlight.h"

class FrameWatch {
 public:
  static constexpr int kMaxSamples = 8192;

  FrameWatch(ofFramesInFlight& frames, bool reportRate, int lastFrame);
  ~FrameWatch();

  // Figures that follow the rate in each report; null: none. They outlive the watch.
  void reportAlso(const FrameFigures* figures) { also = figures; }

  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

 private:
  void update(ofEventArgs& args);
  void takeCompletedFrames();
  void report();
  void reportWholeRun();

  ofFramesInFlight& frames;
  bool reportRate;
  int lastFrame;  // 0: no limit
  static constexpr double reportSeconds = 2.0;
  double runStart = -1;           // when the first frame began
  ofFrameCompletion seen;         // at the last update
  ofFrameCompletion reportFrom;   // where the running report began; frames -1: not yet
  std::vector<float> frameTimes;  // seconds between completions in the running report
  std::vector<float> sorted;      // scratch for the percentiles
  int64_t vblanksMissed = 0;
  const FrameFigures* also = nullptr;
  FrameFigures::Mark alsoMark;
};
