// TestWindow: a small window for tests. It answers a fixed size and runs the frame loop's
// notifications (setup, then per frame: pending signals, update, draw) for a set number of
// frames, or until stop() is called; frames < 0 runs until stopped or the process exits.
#pragma once

#include <atomic>
#include <functional>

#include "ofAppBaseWindow.h"

class TestWindow : public ofAppBaseWindow {
 public:
  TestWindow(int width = 1280, int height = 720, int frames = 3);

  void runAppViaInfiniteLoop(ofBaseApp* app) override;
  void stop() { stopRequested = true; }

  int getFrameNum() override { return frameNum; }
  ofPoint getWindowSize() override;
  ofPoint getScreenSize() override;
  int getWidth() override { return width; }
  int getHeight() override { return height; }
  int getWindowMode() override { return OF_WINDOW; }

  // Called at the start of every frame, before the notifications.
  std::function<void(int frame)> onFrame;

 private:
  int width;
  int height;
  int frames;
  int frameNum = 0;
  std::atomic<bool> stopRequested{false};
};
