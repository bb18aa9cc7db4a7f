/*
 * Runs the LED display: setup loads and checks the shader and prepares the framebuffer, each
 * update renders the shader into that framebuffer, and draw only shows the result, so the shader
 * runs once per frame in update.
 */
#include "testApp.h"

#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"

void testApp::setup() {
  ofSetLogLevel(logLevel);
  shader.load("LEDs.vert", "LEDs.frag", "");
  GLint linked = GL_FALSE;
  // A program of 0 leaves `linked` at GL_FALSE, so a shader that produced no program at all also
  // counts as failed under --strict.
  if (shader.getProgram() != 0) glGetProgramiv(shader.getProgram(), GL_LINK_STATUS, &linked);
  if (strict && linked != GL_TRUE) {
    ofLogError("testApp") << "the LED shader failed; ending the program (--strict)";
    ofExit(1);
  }
  fbo.allocate(ofGetWidth(), ofGetHeight(), GL_RGBA, 0);
  fbo.begin(true);
  ofClear(0, 0, 0, 0);
  fbo.end();
  ofEnableAlphaBlending();
}

void testApp::update() {
  fbo.begin(true);
  // Cleared to transparent every frame; with alpha blending enabled in setup, whatever the shader
  // leaves transparent shows the background when draw puts the framebuffer on screen.
  ofClear(0, 0, 0, 0);
  shader.begin();
  shader.setUniform1f("time", ofGetElapsedTimef());
  shader.setUniform2f("resolution", static_cast<float>(ofGetWidth()),
                      static_cast<float>(ofGetHeight()));
  // Unless followMouse is set, the shader sees the pointer fixed at (0, 0).
  shader.setUniform2f("mouse", followMouse ? static_cast<float>(ofGetMouseX()) : 0,
                      followMouse ? static_cast<float>(ofGetMouseY()) : 0);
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
