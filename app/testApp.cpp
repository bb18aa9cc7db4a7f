#include "testApp.h"

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"

void testApp::setup() {
  ofSetLogLevel(OF_LOG_VERBOSE);
  shader.load("LEDs.vert", "LEDs.frag", "");
  fbo.allocate(ofGetWidth(), ofGetHeight(), GL_RGBA, 0);
  fbo.begin(true);
  ofClear(0, 0, 0, 0);
  fbo.end();
  ofEnableAlphaBlending();
}

void testApp::update() {
  fbo.begin(true);
  ofClear(0, 0, 0, 0);
  shader.begin();
  shader.setUniform1f("time", ofGetElapsedTimef());
  shader.setUniform2f("resolution", static_cast<float>(ofGetWidth()),
                      static_cast<float>(ofGetHeight()));
  shader.setUniform2f("mouse", 0, 0);
  ofRect(0, 0, static_cast<float>(ofGetWidth()), static_cast<float>(ofGetHeight()));
  shader.end();
  fbo.end();
}

void testApp::draw() { fbo.draw(0, 0); }

// The display ignores input; Esc still ends it through the core events.
void testApp::keyPressed(int) {}
void testApp::keyReleased(int) {}
void testApp::mouseMoved(int, int) {}
void testApp::mouseDragged(int, int, int) {}
void testApp::mousePressed(int, int, int) {}
void testApp::mouseReleased(int, int, int) {}
void testApp::windowResized(int, int) {}
void testApp::dragEvent(ofDragInfo) {}
void testApp::gotMessage(ofMessage) {}
