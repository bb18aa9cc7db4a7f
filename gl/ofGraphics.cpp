// ofGraphics: the drawing front-end. Keeps the current style, its 32-deep history and the shape
// path in step, and forwards every request to the current renderer.
#include "ofGraphics.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <utility>

#include "ofGLUtils.h"
#include "ofLog.h"
#include "ofPath.h"

namespace {

// The history depth: the 33rd push without a pop overwrites the oldest saved style.
const std::size_t maxStyleHistory = 32;

// Every forwarding function below dereferences this without a check. ofSetCurrentRenderer must
// therefore have installed a renderer before any of them runs.
ofPtr<ofBaseRenderer> renderer;
// The front-end's copy of the style. It outlives renderer changes and is re-applied whole by
// ofSetCurrentRenderer.
ofStyle currentStyle;
// The pushed styles, in a ring that a push and a pop (every frame, around the cursor) go round
// without allocating: the newest at `newestStyle`, the oldest overwritten once it is full.
std::array<ofStyle, maxStyleHistory> styleHistory;
// Slot of the most recent push. It starts at 0, so the first push lands in slot 1.
std::size_t newestStyle = 0;
// Number of valid entries in the ring, capped at maxStyleHistory, so pops stop once the saved
// styles run out.
std::size_t stylesPushed = 0;

// The path behind the shape functions; its fill, stroke, winding and curve resolution follow
// the style.
ofPath& shape() {
  // Built on first use and shared by all shape calls for the rest of the process.
  static ofPath path;
  return path;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Current renderer

ofPtr<ofBaseRenderer>& ofGetCurrentRenderer() { return renderer; }

// Order matters here: the renderer sets its own defaults first, and then ofSetStyle re-sends every
// style field. The new renderer therefore starts with the same colour, fill, widths and blending
// as the old one. An empty pointer is stored and nothing else happens.
void ofSetCurrentRenderer(ofPtr<ofBaseRenderer> newRenderer) {
  renderer = std::move(newRenderer);
  if (!renderer) return;
  renderer->setupGraphicDefaults();
  // The GLES2 renderer answers false, so under it the path is turned into polylines before
  // drawing.
  shape().setMode(renderer->rendersPathPrimitives() ? ofPath::COMMANDS : ofPath::POLYLINES);
  // The path then draws in whatever colour the renderer currently holds, not in colours of its
  // own.
  shape().setUseShapeColor(false);
  ofSetStyle(currentStyle);
  // ofBackground both writes bgColor back into the style and passes it to the renderer.
  ofBackground(currentStyle.bgColor);
}

// ---------------------------------------------------------------------------------------------
// Views and screen set-up

void ofPushView() { renderer->pushView(); }

void ofPopView() { renderer->popView(); }

void ofViewport(ofRectangle viewport) {
  // This overload always measures y from the top. Only the float version lets the caller choose.
  renderer->viewport(viewport.x, viewport.y, viewport.width, viewport.height, true);
}

void ofViewport(float x, float y, float width, float height, bool invertY) {
  renderer->viewport(x, y, width, height, invertY);
}

ofRectangle ofGetCurrentViewport() { return renderer->getCurrentViewport(); }

int ofGetViewportWidth() { return renderer->getViewportWidth(); }

int ofGetViewportHeight() { return renderer->getViewportHeight(); }

void ofSetupScreenPerspective(float width, float height, ofOrientation orientation, bool vFlip,
                              float fov, float nearDist, float farDist) {
  renderer->setupScreenPerspective(width, height, orientation, vFlip, fov, nearDist, farDist);
}

void ofSetupScreenOrtho(float width, float height, ofOrientation orientation, bool vFlip,
                        float nearDist, float farDist) {
  renderer->setupScreenOrtho(width, height, orientation, vFlip, nearDist, farDist);
}

void ofSetupScreen() { renderer->setupScreen(); }

void ofSetCoordHandedness(ofHandednessType handedness) { renderer->setCoordHandedness(handedness); }

ofHandednessType ofGetCoordHandedness() { return renderer->getCoordHandedness(); }

// ---------------------------------------------------------------------------------------------
// Matrices

void ofPushMatrix() { renderer->pushMatrix(); }

void ofPopMatrix() { renderer->popMatrix(); }

void ofTranslate(float x, float y, float z) { renderer->translate(x, y, z); }

void ofTranslate(const ofPoint& p) { renderer->translate(p); }

void ofScale(float xAmnt, float yAmnt, float zAmnt) { renderer->scale(xAmnt, yAmnt, zAmnt); }

void ofRotate(float degrees, float vecX, float vecY, float vecZ) {
  renderer->rotate(degrees, vecX, vecY, vecZ);
}

void ofRotateX(float degrees) { renderer->rotateX(degrees); }

void ofRotateY(float degrees) { renderer->rotateY(degrees); }

void ofRotateZ(float degrees) { renderer->rotateZ(degrees); }

void ofRotate(float degrees) { renderer->rotate(degrees); }

void ofLoadIdentityMatrix() { renderer->loadIdentityMatrix(); }

void ofLoadMatrix(const ofMatrix4x4& m) { renderer->loadMatrix(m); }

void ofLoadMatrix(const float* m) { renderer->loadMatrix(m); }

void ofMultMatrix(const ofMatrix4x4& m) { renderer->multMatrix(m); }

void ofMultMatrix(const float* m) { renderer->multMatrix(m); }

void ofSetMatrixMode(ofMatrixMode mode) { renderer->matrixMode(mode); }

// ---------------------------------------------------------------------------------------------
// Clearing and background

void ofClear(float r, float g, float b, float a) { renderer->clear(r, g, b, a); }

void ofClear(float brightness, float a) { renderer->clear(brightness, brightness, brightness, a); }

void ofClear(const ofColor& c) { renderer->clear(c.r, c.g, c.b, c.a); }

void ofClearAlpha() { renderer->clearAlpha(); }

void ofSetBackgroundAuto(bool bManual) { renderer->setBackgroundAuto(bManual); }

bool ofbClearBg() { return renderer->bClearBg(); }

float* ofBgColorPtr() { return renderer->getBgColor(); }

// The style is updated before the renderer, so ofGetStyle reports the new background even if the
// renderer ignores it.
void ofBackground(int r, int g, int b, int a) {
  ofSetBackgroundColor(r, g, b, a);
  renderer->background(r, g, b, a);
}

void ofBackground(int brightness, int alpha) {
  ofBackground(brightness, brightness, brightness, alpha);
}

void ofBackground(const ofColor& c) { ofBackground(c.r, c.g, c.b, c.a); }

void ofBackgroundHex(int hexColor, int alpha) {
  // Worked example: 0x336699 gives r 51, g 102, b 153.
  ofBackground((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff, alpha);
}

void ofSetBackgroundColor(int r, int g, int b, int a) {
  currentStyle.bgColor.set(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                           static_cast<float>(a));
}

void ofSetBackgroundColor(int brightness, int alpha) {
  ofSetBackgroundColor(brightness, brightness, brightness, alpha);
}

void ofSetBackgroundColor(const ofColor& c) { ofSetBackgroundColor(c.r, c.g, c.b, c.a); }

void ofSetBackgroundColorHex(int hexColor, int alpha) {
  ofSetBackgroundColor((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff, alpha);
}

// ---------------------------------------------------------------------------------------------
// Colour, fill, lines and resolutions

// The style keeps 8-bit components (low 8 bits); the renderer gets the full integers.
void ofSetColor(int r, int g, int b, int a) {
  // Worked example: ofSetColor(300, 0, 0, 255) stores r 44 in the style (300 mod 256), while the
  // renderer receives 300.
  currentStyle.color.r = static_cast<unsigned char>(r);
  currentStyle.color.g = static_cast<unsigned char>(g);
  currentStyle.color.b = static_cast<unsigned char>(b);
  currentStyle.color.a = static_cast<unsigned char>(a);
  renderer->setColor(r, g, b, a);
}

void ofSetColor(int r, int g, int b) { ofSetColor(r, g, b, 255); }

void ofSetColor(const ofColor& color) { ofSetColor(color.r, color.g, color.b, color.a); }

void ofSetColor(const ofColor& color, int _a) { ofSetColor(color.r, color.g, color.b, _a); }

void ofSetColor(int gray) {
  // Only a warning. A hex value such as 0xFF0000 is still used as grey: the style stores 0 in each
  // channel and the renderer gets 16711680.
  if (gray > 255) {
    ofLogWarning() << "ofSetColor(int hexColor) - has changed to ofSetColor(int gray) - perhaps "
                      "you want ofSetHexColor instead?\n";
  }
  ofSetColor(gray, gray, gray);
}

void ofSetHexColor(int hexColor) {
  ofSetColor((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff);
}

void ofFill() {
  shape().setFilled(true);
  // A stroke width of 0 keeps the path from drawing an outline around filled shapes.
  shape().setStrokeWidth(0);
  renderer->setFillMode(OF_FILLED);
  currentStyle.fill = true;
}

void ofNoFill() {
  shape().setFilled(false);
  // The outline takes its width from the style. ofSetStyle calls ofSetLineWidth before this, so
  // the restored width is already in place.
  shape().setStrokeWidth(currentStyle.lineWidth);
  renderer->setFillMode(OF_OUTLINE);
  currentStyle.fill = false;
}

ofFillFlag ofGetFill() { return renderer->getFillMode(); }

void ofSetRectMode(ofRectMode mode) {
  renderer->setRectMode(mode);
  currentStyle.rectMode = mode;
}

ofRectMode ofGetRectMode() { return renderer->getRectMode(); }

void ofSetLineWidth(float lineWidth) {
  // The path's stroke width changes even while filling. It stays non-zero until the next ofFill
  // resets it to 0.
  shape().setStrokeWidth(lineWidth);
  renderer->setLineWidth(lineWidth);
  currentStyle.lineWidth = lineWidth;
}

void ofSetCircleResolution(int res) {
  renderer->setCircleResolution(res);
  currentStyle.circleResolution = res;
}

// The renderer compares with the resolution still in the style, so the style changes after.
void ofSetSphereResolution(int res) {
  renderer->setSphereResolution(res);
  currentStyle.sphereResolution = res;
}

void ofSetCurveResolution(int res) {
  // Only the path uses this resolution; the renderer is not told.
  shape().setCurveResolution(res);
  currentStyle.curveResolution = res;
}

void ofSetPolyMode(ofPolyWindingMode mode) {
  shape().setPolyWindingMode(mode);
  currentStyle.polyMode = mode;
}

// Style only. ofDrawBitmapString reads it on each call.
void ofSetDrawBitmapMode(ofDrawBitmapMode mode) { currentStyle.drawBitmapMode = mode; }

void ofEnableSmoothing() {
  renderer->setLineSmoothing(true);
  currentStyle.smoothing = true;
}

void ofDisableSmoothing() {
  renderer->setLineSmoothing(false);
  currentStyle.smoothing = false;
}

void ofEnablePointSprites() { renderer->enablePointSprites(); }

void ofDisablePointSprites() { renderer->disablePointSprites(); }

// ---------------------------------------------------------------------------------------------
// Blending

void ofEnableBlendMode(ofBlendMode blendMode) {
  // The style is updated before the renderer, matching ofBackground.
  currentStyle.blendMode = blendMode;
  renderer->setBlendMode(blendMode);
}

void ofEnableAlphaBlending() { ofEnableBlendMode(OF_BLENDMODE_ALPHA); }

// Straight to GL: renderers take mode 0 as "leave blending as it is".
void ofDisableBlendMode() {
  // Without a current context only the style changes, so this is harmless after EGL teardown.
  if (ofGLContextIsCurrent()) glDisable(GL_BLEND);
  currentStyle.blendMode = OF_BLENDMODE_DISABLED;
}

void ofDisableAlphaBlending() { ofDisableBlendMode(); }

// ---------------------------------------------------------------------------------------------
// Primitives

void ofRect(float x, float y, float z, float w, float h) { renderer->drawRectangle(x, y, z, w, h); }

void ofRect(float x, float y, float w, float h) { ofRect(x, y, 0, w, h); }

void ofRect(const ofPoint& p, float w, float h) { ofRect(p.x, p.y, p.z, w, h); }

void ofRect(const ofRectangle& r) { ofRect(r.x, r.y, 0, r.width, r.height); }

void ofLine(float x1, float y1, float x2, float y2) { renderer->drawLine(x1, y1, 0, x2, y2, 0); }

void ofLine(float x1, float y1, float z1, float x2, float y2, float z2) {
  renderer->drawLine(x1, y1, z1, x2, y2, z2);
}

void ofLine(const ofPoint& p1, const ofPoint& p2) {
  renderer->drawLine(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z);
}

void ofTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  renderer->drawTriangle(x1, y1, 0, x2, y2, 0, x3, y3, 0);
}

void ofTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                float z3) {
  renderer->drawTriangle(x1, y1, z1, x2, y2, z2, x3, y3, z3);
}

void ofTriangle(const ofPoint& p1, const ofPoint& p2, const ofPoint& p3) {
  renderer->drawTriangle(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, p3.x, p3.y, p3.z);
}

void ofCircle(float x, float y, float radius) { renderer->drawCircle(x, y, 0, radius); }

void ofCircle(float x, float y, float z, float radius) { renderer->drawCircle(x, y, z, radius); }

void ofCircle(const ofPoint& p, float radius) { renderer->drawCircle(p.x, p.y, p.z, radius); }

void ofEllipse(float x, float y, float width, float height) {
  renderer->drawEllipse(x, y, 0, width, height);
}

void ofEllipse(float x, float y, float z, float width, float height) {
  renderer->drawEllipse(x, y, z, width, height);
}

void ofEllipse(const ofPoint& p, float width, float height) {
  renderer->drawEllipse(p.x, p.y, p.z, width, height);
}

// The renderer draws a unit-scaled sphere about the origin; the position is applied here.
void ofSphere(float x, float y, float z, float radius) {
  // The push and pop leave the caller's model-view matrix as it was. A push without a matching pop
  // would leak the translation into later drawing.
  ofPushMatrix();
  ofTranslate(x, y, z);
  renderer->drawSphere(0, 0, 0, radius);
  ofPopMatrix();
}

void ofSphere(const ofPoint& position, float radius) {
  ofSphere(position.x, position.y, position.z, radius);
}

void ofSphere(float radius) { ofSphere(0, 0, 0, radius); }

void ofDrawBitmapString(const std::string& text, float x, float y, float z) {
  renderer->drawString(text, x, y, z, currentStyle.drawBitmapMode);
}

void ofDrawBitmapString(const std::string& text, const ofPoint& position) {
  ofDrawBitmapString(text, position.x, position.y, position.z);
}

// ---------------------------------------------------------------------------------------------
// Style

ofStyle ofGetStyle() { return currentStyle; }

// Every field goes through its setter, so the renderer and the shape follow and afterwards
// currentStyle equals style field by field.
void ofSetStyle(ofStyle style) {
  // Line width is applied before the fill choice because ofNoFill reads currentStyle.lineWidth.
  // Fill then resets or sets the path's stroke width last.
  ofSetColor(style.color.r, style.color.g, style.color.b, style.color.a);
  ofSetBackgroundColor(style.bgColor);
  ofSetCircleResolution(style.circleResolution);
  ofSetSphereResolution(style.sphereResolution);
  ofSetCurveResolution(style.curveResolution);
  ofSetLineWidth(style.lineWidth);
  ofSetRectMode(style.rectMode);
  ofSetPolyMode(style.polyMode);
  if (style.fill) {
    ofFill();
  } else {
    ofNoFill();
  }
  if (style.smoothing) {
    ofEnableSmoothing();
  } else {
    ofDisableSmoothing();
  }
  ofEnableBlendMode(style.blendMode);
  ofSetDrawBitmapMode(style.drawBitmapMode);
}

void ofPushStyle() {
  // Advances first and then writes, so newestStyle always points at the latest saved style. From
  // 31 the next push goes to slot 0.
  newestStyle = (newestStyle + 1) % maxStyleHistory;
  styleHistory[newestStyle] = currentStyle;
  // After 32 pushes the count stays at 32, and each further push overwrites the oldest slot.
  stylesPushed = std::min(stylesPushed + 1, maxStyleHistory);
}

void ofPopStyle() {
  // Popping an empty history is a no-op, so extra pops leave the current style untouched.
  if (stylesPushed == 0) return;
  // ofSetStyle goes through every setter, so the renderer and the path follow the restored style,
  // not just currentStyle.
  ofSetStyle(styleHistory[newestStyle]);
  // Steps back with wrap-around: from slot 0 the previous slot is 31.
  newestStyle = (newestStyle + maxStyleHistory - 1) % maxStyleHistory;
  stylesPushed--;
}

void ofSetupGraphicDefaults() {
  renderer->setupGraphicDefaults();
  // The style resets to a default-constructed ofStyle, but saved styles stay in the history and
  // can still be popped.
  ofSetStyle(ofStyle());
}
