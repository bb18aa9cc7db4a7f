// testApp: the LED display. Every frame it renders one rectangle through the LED shader
// ("LEDs.vert", "LEDs.frag" in the data folder) into an off-screen framebuffer with the
// uniforms "time", "resolution" and "mouse", and draws that framebuffer over the background.
#pragma once

#include "ofBaseApp.h"
#include "ofConstants.h"
#include "ofFbo.h"
#include "ofShader.h"

class testApp : public ofBaseApp {
 public:
  void setup() override;
  void update() override;
  void draw() override;

  void keyPressed(int key) override;
  void keyReleased(int key) override;
  void mouseMoved(int x, int y) override;
  void mouseDragged(int x, int y, int button) override;
  void mousePressed(int x, int y, int button) override;
  void mouseReleased(int x, int y, int button) override;
  void windowResized(int w, int h) override;
  void dragEvent(ofDragInfo dragInfo) override;
  void gotMessage(ofMessage msg) override;

  ofShader shader;
  ofFbo fbo;

  // Opt-in, from the command line: the log level set at set-up, "mouse" following the pointer,
  // and a shader that fails ending the program with status 1.
  ofLogLevel logLevel = OF_LOG_VERBOSE;
  bool followMouse = false;
  bool strict = false;
};
