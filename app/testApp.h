// testApp: the LED display. Every frame it renders one rectangle through the LED shader
// ("LEDs.vert", "LEDs.frag" in the data folder) into an off-screen framebuffer with the
// uniforms "time", "resolution" and "mouse", and draws that framebuffer over the background.
#pragma once

#include "ofBaseApp.h"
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
};
