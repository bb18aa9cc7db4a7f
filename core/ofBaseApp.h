// ofBaseApp: the application base class. The core notification functions call these
// callbacks directly (before the event listeners); every default does nothing.
#pragma once

#include "ofBaseSound.h"
#include "ofEventArgs.h"

class ofBaseApp : public ofBaseSoundInput, public ofBaseSoundOutput {
 public:
  ~ofBaseApp() override = default;

  virtual void setup() {}
  virtual void update() {}
  virtual void draw() {}
  virtual void exit() {}

  virtual void windowResized(int /*w*/, int /*h*/) {}

  virtual void keyPressed(int /*key*/) {}
  virtual void keyReleased(int /*key*/) {}

  virtual void mouseMoved(int /*x*/, int /*y*/) {}
  virtual void mouseDragged(int /*x*/, int /*y*/, int /*button*/) {}
  virtual void mousePressed(int /*x*/, int /*y*/, int /*button*/) {}
  virtual void mouseReleased() {}
  virtual void mouseReleased(int /*x*/, int /*y*/, int /*button*/) {}

  virtual void dragEvent(ofDragInfo /*dragInfo*/) {}
  virtual void gotMessage(ofMessage /*msg*/) {}

  virtual void windowEntry(int /*state*/) {}

  int mouseX = 0;
  int mouseY = 0;
};
