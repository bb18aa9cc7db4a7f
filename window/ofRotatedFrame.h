// ofRotatedFrame: a screen turned by 90, 180 or 270 degrees. The frame is drawn off-screen at
// the turned size (portrait on a landscape screen for 90 and 270), exactly as it would be on a
// screen of that size, then turned clockwise onto the real screen in one textured quad, so that
// every application and shader, gl_FragCoord included, sees an upright screen of that size.
// Main thread, with the GL context current; the framebuffer follows the frame's size.
#pragma once

#include "ofFbo.h"

class ofRotatedFrame {
 public:
  // Draws what follows into the off-screen frame of this size.
  void begin(int width, int height);
  // Back to the screen, and the frame turned `degrees` clockwise onto the whole of it.
  void end(int screenWidth, int screenHeight, int degrees);

 private:
  ofFbo frame;
};
