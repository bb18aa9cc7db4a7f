#include "PlayerApp.h"

#include <sys/time.h>

#include <cmath>
#include <ctime>

#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"

PlayerApp::PlayerApp(UserShader userShader, bool strict, bool followMouse)
    : userShader(std::move(userShader)), strict(strict), followMouse(followMouse) {}

void PlayerApp::setup() {
  linked = userShader.build(shader);
  if (!linked && strict) {
    ofLogError("PlayerApp") << userShader.getFragmentName()
                            << ": the shader failed; ending the program (--strict)";
    ofExit(1);
  }
  if (linked) uniforms.locate(shader.getProgram(), userShader.getDialect());
  // The arrow belongs to a pointer that reaches the shader; otherwise the picture is all there is.
  if (!followMouse) ofHideCursor();
  // ledglow's shaders, like the LED display, are drawn over the background with their alpha;
  // the other dialects' pictures replace what is there, as on their own tools.
  if (userShader.getDialect() == ofShaderDialect::Ledglow) {
    ofEnableAlphaBlending();
  } else {
    ofDisableAlphaBlending();
  }
}

void PlayerApp::draw() {
  if (!linked) return;
  DialectUniforms::Frame frame;
  fillFrame(frame);
  shader.begin();
  uniforms.feed(frame);
  ofRect(0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height));
  shader.end();
}

void PlayerApp::fillFrame(DialectUniforms::Frame& frame) const {
  frame.time = ofGetElapsedTimef();
  frame.delta = ofGetLastFrameTime();
  frame.frame = ofGetFrameNum();
  frame.width = ofGetWidth();
  frame.height = ofGetHeight();
  pointerFor(frame);
  timeval now = {};
  gettimeofday(&now, nullptr);
  std::tm local = {};
  localtime_r(&now.tv_sec, &local);
  // Shadertoy counts months from 0, as JavaScript does; glslViewer from 1.
  const bool fromZero = userShader.getDialect() == ofShaderDialect::Shadertoy;
  frame.date[0] = local.tm_year + 1900;
  frame.date[1] = local.tm_mon + (fromZero ? 0 : 1);
  frame.date[2] = local.tm_mday;
  frame.date[3] = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + now.tv_usec * 1e-6;
}

void PlayerApp::pointerFor(DialectUniforms::Frame& frame) const {
  if (!followMouse) return;
  const double height = frame.height;
  switch (userShader.getDialect()) {
    case ofShaderDialect::Ledglow:  // the LED display's coordinates: y grows downward
      frame.mouse[0] = ofGetMouseX();
      frame.mouse[1] = ofGetMouseY();
      break;
    case ofShaderDialect::GlslViewer:
      frame.mouse[0] = ofGetMouseX();
      frame.mouse[1] = height - ofGetMouseY();
      break;
    case ofShaderDialect::Shadertoy:
      // (0, 0, 0, 0) until the first click. Then xy: the pointer while a button is held (kept
      // after release); |zw|: where it was clicked; z > 0 while held; w > 0 only on the frame
      // of the click.
      if (clickFrame < 0) break;
      frame.mouse[0] = heldX;
      frame.mouse[1] = height - heldY;
      frame.mouse[2] = held ? clickX : -clickX;
      frame.mouse[3] = clickFrame == ofGetFrameNum() ? height - clickY : -(height - clickY);
      break;
  }
}

void PlayerApp::mouseDragged(int x, int y, int) {
  heldX = static_cast<float>(x);
  heldY = static_cast<float>(y);
}

void PlayerApp::mousePressed(int x, int y, int) {
  held = true;
  heldX = clickX = static_cast<float>(x);
  heldY = clickY = static_cast<float>(y);
  clickFrame = ofGetFrameNum();
}

void PlayerApp::mouseReleased(int, int, int) { held = false; }
