/*
 * Hooks the LED sampler and sender into the frame loop. The constructor builds both only when
 * settings are given and the sender's thread starts, and only then listens for draw and exit. Each
 * draw first collects a finished sample into the sender's buffer and publishes it, then may start
 * a new sample. describe reports counts since the caller's mark and moves the mark on.
 */
#include "LedStage.h"

#include <algorithm>
#include <cstdio>

#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofLog.h"
#include "ofUtils.h"

LedStage::LedStage(const LedSettings& settings, const ofFramesInFlight& frames, bool es300)
    : frames(frames) {
  if (!settings.given()) return;
  period = 1.0 / settings.rate;
  sampler = std::make_unique<LedSampler>(settings.map, settings.area, es300);
  sender = std::make_unique<LedSender>(settings);
  // A sender that cannot start is dropped, so no listeners are added, and the destructor, which
  // checks the same pointer, removes none.
  if (!sender->start()) {
    sender.reset();
    return;
  }
  started = ofGetMonotonicSeconds();
  ofLogNotice("LedStage") << settings.map.leds.size() << " LEDs (" << settings.layout
                          << ") from the " << ofGetWidth() << "x" << ofGetHeight()
                          << " picture, sampled by " << (settings.area ? "area" : "point")
                          << ", at most " << settings.rate << " frames a second";
  ofAddListener(ofEvents().draw, this, &LedStage::draw);
  ofAddListener(ofEvents().exit, this, &LedStage::exit);
}

LedStage::~LedStage() {
  if (!sender) return;
  ofRemoveListener(ofEvents().draw, this, &LedStage::draw);
  ofRemoveListener(ofEvents().exit, this, &LedStage::exit);
}

void LedStage::draw(ofEventArgs&) {
  if (!sender) return;
  if (sampler->collect(ofGetFrameNum(), frames.completion().frames, sender->frameToFill())) {
    sender->publish();
  }
  // Frames come at the shader's pace, turns at the LEDs'. Samples at most three quarters of a
  // turn apart, less half a frame, are never further apart than a turn: every turn has a frame,
  // and a shader slower than twice the rate is sampled every frame.
  const double now = ofGetMonotonicSeconds();
  // Example: period 0.025 s at 200 frames a second (0.005 s a frame) needs 0.01875 − 0.0025 =
  // 0.01625 s, so every fourth frame is sampled (0.02 s apart).
  if (lastSampled >= 0 && now - lastSampled < 0.75 * period - ofGetLastFrameTime() / 2) return;
  // lastSampled moves only when a slot was free, so a refused sample is tried again next frame.
  if (sampler->sample(ofGetWidth(), ofGetHeight(), ofGetFrameNum())) lastSampled = now;
}

void LedStage::exit(ofEventArgs&) {
  if (sender) sender->stop();
}

size_t LedStage::describe(char* text, size_t size, Mark& mark) const {
  if (!sender || size == 0) return 0;
  const LedSender::Figures& figures = sender->figures();
  const double now = ofGetMonotonicSeconds();
  // A fresh mark (negative seconds) counts from when the sender started.
  if (mark.seconds < 0) mark.seconds = started;
  const int64_t sent = figures.framesSent, dropped = figures.packetsDropped;
  const double seconds = now - mark.seconds;
  const int failing = figures.outputsFailing;
  char failures[48] = "";
  if (failing > 0) {
    std::snprintf(failures, sizeof(failures), ", %d of %d outputs failing", failing,
                  figures.outputs);
  }
  const int length =
      std::snprintf(text, size, "LEDs: %lld frames sent (%.1f a second), %lld packets dropped%s",
                    static_cast<long long>(sent - mark.counts[0]),
                    seconds > 0 ? static_cast<double>(sent - mark.counts[0]) / seconds : 0.0,
                    static_cast<long long>(dropped - mark.counts[1]), failures);
  mark.seconds = now;
  mark.counts[0] = sent;
  mark.counts[1] = dropped;
  // snprintf returns the length it wanted, so a cut text reports size − 1.
  return length < 0 ? 0 : std::min(static_cast<size_t>(length), size - 1);
}
