/*
 * Draws each frame into an off-screen buffer at the turned size, then onto the real screen as one
 * quad rotated about the screen's centre. begin() and end() must pair around the frame's drawing.
 */
#include "ofRotatedFrame.h"

#include "ofGraphics.h"
#include "ofTexture.h"

void ofRotatedFrame::begin(int width, int height) {
  // Reallocates only when the size changes, so a steady frame size reuses one buffer.
  if (!frame.isAllocated() || frame.getWidth() != width || frame.getHeight() != height) {
    frame.allocate(width, height, GL_RGBA, 0);
  }
  frame.bind();
}

void ofRotatedFrame::end(int screenWidth, int screenHeight, int degrees) {
  frame.unbind();
  const float width = frame.getWidth(), height = frame.getHeight();
  ofPushStyle();
  ofDisableAlphaBlending();  // the frame is the picture, alpha and all: nothing shows through
  ofSetRectMode(OF_RECTMODE_CORNER);
  ofSetColor(255);
  ofDisableTextureEdgeHack();
  ofViewport(0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight), false);
  ofSetupScreenOrtho(static_cast<float>(screenWidth), static_cast<float>(screenHeight),
                     OF_ORIENTATION_DEFAULT, true, -1, 1);
  ofPushMatrix();
  // Centring the quad on the origin makes the rotation pivot on the middle of the screen.
  ofTranslate(screenWidth / 2.0f, screenHeight / 2.0f);
  ofRotate(-static_cast<float>(degrees));  // clockwise on the screen
  frame.draw(-width / 2, -height / 2, width, height);
  ofPopMatrix();
  ofEnableTextureEdgeHack();
  ofPopStyle();
}
