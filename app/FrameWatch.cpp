/*
 * Ends the program after a set number of drawn frames and logs the frame rate over windows of at
 * least two seconds, each window starting where the last report ended. The update listener is
 * added only when either is asked for.
 */
#include "FrameWatch.h"

#include <iomanip>

#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofLog.h"
#include "ofUtils.h"

FrameWatch::FrameWatch(bool reportRate, int lastFrame)
    : reportRate(reportRate), lastFrame(lastFrame) {
  if (reportRate || lastFrame > 0) ofAddListener(ofEvents().update, this, &FrameWatch::update);
}

FrameWatch::~FrameWatch() { ofRemoveListener(ofEvents().update, this, &FrameWatch::update); }

// Runs in the update pass of each frame, when ofGetFrameNum() frames have been drawn.
void FrameWatch::update(ofEventArgs&) {
  const int drawn = ofGetFrameNum();
  if (lastFrame > 0 && drawn >= lastFrame) exitApp();
  if (!reportRate || drawn < 1) return;
  const float now = ofGetElapsedTimef();
  // Frame 1 opens the first window: e.g. t=0.5 here and t=2.5 at frame 121 report 120 frames in
  // 2.00 s.
  if (drawn == 1) {
    countStart = now;
    countStartFrame = drawn;
    return;
  }
  const float seconds = now - countStart;
  if (seconds < reportSeconds) return;
  const int frames = drawn - countStartFrame;
  ofLogNotice("ledglow") << "Rendered " << frames << " frames in " << std::fixed
                         << std::setprecision(2) << seconds << " s (" << std::setprecision(1)
                         << frames / seconds << " fps)";
  countStart = now;
  countStartFrame = drawn;
}
