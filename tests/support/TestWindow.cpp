/*
 * Drives openFrameworks' global setup, update and draw notifications in a plain loop. The window
 * reports a fixed size, and the app pointer is not used.
 */
#include "TestWindow.h"

#include "ofEvents.h"
#include "ofSignalHandler.h"

TestWindow::TestWindow(int width, int height, int frames)
    : width(width), height(height), frames(frames) {}

void TestWindow::runAppViaInfiniteLoop(ofBaseApp*) {
  ofNotifySetup();
  // frameNum is the member, so getFrameNum() reports the frame in progress while it runs.
  for (frameNum = 0; frames < 0 || frameNum < frames; frameNum++) {
    // Pending signals are handled before the stop check, so a handler that calls stop() ends the
    // loop in the same frame.
    ofHandlePendingSignals();
    if (stopRequested) break;
    if (onFrame) onFrame(frameNum);
    ofNotifyUpdate();
    ofNotifyDraw();
  }
}

ofPoint TestWindow::getWindowSize() {
  return ofPoint(static_cast<float>(width), static_cast<float>(height));
}

ofPoint TestWindow::getScreenSize() { return getWindowSize(); }
