/*
 * Counts frames from the record of completed frames that it reads in each frame's update, and only
 * registers for updates when --fps or --frames asked for something. Each batch of newly completed
 * frames splits its elapsed time evenly into samples and adds any missed vblanks. Every 2 s a
 * report logs the rate and percentiles and then starts a new window. Reaching the frame limit
 * waits for every frame, logs the whole run and exits.
 */
#include "FrameWatch.h"

#include <algorithm>
#include <iomanip>

#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofLog.h"
#include "ofUtils.h"

FrameWatch::FrameWatch(ofFramesInFlight& frames, bool reportRate, int lastFrame)
    : frames(frames), reportRate(reportRate), lastFrame(lastFrame) {
  if (!reportRate && lastFrame <= 0) return;
  // -1: the first completed frame has not yet been taken as the report's start.
  reportFrom.frames = -1;
  if (reportRate) {
    frameTimes.reserve(kMaxSamples);
    sorted.reserve(kMaxSamples);
  }
  ofAddListener(ofEvents().update, this, &FrameWatch::update);
}

FrameWatch::~FrameWatch() { ofRemoveListener(ofEvents().update, this, &FrameWatch::update); }

// Runs in the update pass of each frame, when ofGetFrameNum() frames have been presented.
void FrameWatch::update(ofEventArgs&) {
  if (runStart < 0) runStart = ofGetMonotonicSeconds();
  if (reportRate) takeCompletedFrames();
  if (lastFrame > 0 && ofGetFrameNum() >= lastFrame) {
    if (reportRate) reportWholeRun();
    exitApp();
  }
}

void FrameWatch::takeCompletedFrames() {
  const ofFrameCompletion& now = frames.completion();
  const int completed = now.frames - seen.frames;
  if (completed <= 0) return;
  if (reportFrom.frames < 0) {
    // The first completion only sets the starting point: its time includes compiling the shaders,
    // so it gives no sample.
    reportFrom = now;
  } else {
    // Frames completed within one update share its time evenly: 3 frames over 0.05 s give three
    // samples of about 0.0167 s.
    const auto each = static_cast<float>((now.seconds - seen.seconds) / completed);
    for (int i = 0; i < completed && frameTimes.size() < frameTimes.capacity(); i++) {
      frameTimes.push_back(each);
    }
    if (now.vblank >= 0 && seen.vblank >= 0) {
      // Refreshes beyond one per completed frame were missed: vblank 100 to 104 with 3 frames adds
      // 1, and a smaller step adds nothing.
      vblanksMissed += std::max<int64_t>(0, now.vblank - seen.vblank - completed);
    }
  }
  seen = now;
  if (seen.seconds - reportFrom.seconds >= reportSeconds) report();
}

void FrameWatch::report() {
  const int count = seen.frames - reportFrom.frames;
  const double seconds = seen.seconds - reportFrom.seconds;
  sorted.assign(frameTimes.begin(), frameTimes.end());
  // The frame time below which `fraction` of them lie, in milliseconds.
  const auto percentile = [this](double fraction) {
    if (sorted.empty()) return 0.0;
    const auto nth =
        sorted.begin() + std::min(sorted.size() - 1, static_cast<size_t>(fraction * sorted.size()));
    std::nth_element(sorted.begin(), nth, sorted.end());
    return *nth * 1000.0;
  };
  ofLogNotice line("ledglow");
  line << "Rendered " << count << " frames in " << std::fixed << std::setprecision(2) << seconds
       << " s (" << std::setprecision(1) << count / seconds << " fps; frame time median "
       << percentile(0.5) << " ms, 99th percentile " << percentile(0.99) << " ms";
  if (seen.vblank >= 0) line << "; " << vblanksMissed << " vblanks missed";
  line << ")";
  char figures[160];
  if (also != nullptr && also->describe(figures, sizeof(figures), alsoMark) > 0) {
    line << "; " << figures;
  }
  // The next report counts from where this one ended.
  reportFrom = seen;
  frameTimes.clear();
  vblanksMissed = 0;
}

// The last frame was presented: once it is done, the whole run's rate.
void FrameWatch::reportWholeRun() {
  // Waits for every frame in flight, so the count and time include the last frame.
  frames.finishAll();
  const ofFrameCompletion& done = frames.completion();
  const double seconds = done.seconds - runStart;
  ofLogNotice("ledglow") << "Rendered " << done.frames << " frames in " << std::fixed
                         << std::setprecision(2) << seconds << " s (" << std::setprecision(1)
                         << done.frames / seconds << " fps)";
}
