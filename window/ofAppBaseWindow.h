// ofAppBaseWindow: the window as the runner sees it. The runner creates the GL surface, runs
// the frame loop and forwards every global window query to these operations. A window that
// overrides nothing answers neutral values and its loop returns at once.
#pragma once

#include <string>

#include "ofConstants.h"
#include "ofVec3f.h"

class ofBaseApp;

class ofAppBaseWindow {
 public:
  virtual ~ofAppBaseWindow() = default;

  virtual void setupOpenGL(int w, int h, int screenMode) { (void)w, (void)h, (void)screenMode; }
  virtual void initializeWindow() {}
  virtual void runAppViaInfiniteLoop(ofBaseApp* appPtr) { (void)appPtr; }

  virtual void hideCursor() {}
  virtual void showCursor() {}

  virtual void setWindowPosition(int x, int y) { (void)x, (void)y; }
  virtual void setWindowShape(int w, int h) { (void)w, (void)h; }

  virtual int getFrameNum() { return 0; }
  virtual float getFrameRate() { return 0; }
  virtual double getLastFrameTime() { return 0.0; }

  virtual ofPoint getWindowPosition() { return ofPoint(); }
  virtual ofPoint getWindowSize() { return ofPoint(); }
  virtual ofPoint getScreenSize() { return ofPoint(); }

  virtual void setOrientation(ofOrientation orientation) { (void)orientation; }
  virtual ofOrientation getOrientation() { return OF_ORIENTATION_DEFAULT; }
  virtual bool doesHWOrientation() { return false; }

  // The drawing size, which follows the orientation.
  virtual int getWidth() { return 0; }
  virtual int getHeight() { return 0; }

  virtual void setFrameRate(float targetRate) { (void)targetRate; }
  virtual void setWindowTitle(std::string title) { (void)title; }

  virtual int getWindowMode() { return 0; }

  virtual void setFullscreen(bool fullscreen) { (void)fullscreen; }
  virtual void toggleFullscreen() {}

  virtual void enableSetupScreen() {}
  virtual void disableSetupScreen() {}

  virtual void setVerticalSync(bool enabled) { (void)enabled; }
};
