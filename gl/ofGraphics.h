// ofGraphics: the drawing front-end. Keeps the process-wide current style (with a 32-deep
// history) and forwards every request to the current renderer. A renderer must be installed
// (ofSetCurrentRenderer) before any drawing function is called; main does that first.
#pragma once

#include <string>
#include <vector>

#include "ofBaseRenderer.h"
#include "ofColor.h"
#include "ofConstants.h"
#include "ofRectangle.h"
#include "ofStyle.h"
#include "ofVec3f.h"

// Current renderer.
ofPtr<ofBaseRenderer>& ofGetCurrentRenderer();
// Takes the renderer pointer by value. ofGetCurrentRenderer returns a reference to the stored
// pointer, and ofImage_::drawSubsection tests that pointer and draws nothing while it is empty.
void ofSetCurrentRenderer(ofPtr<ofBaseRenderer> renderer);

// Views and screen set-up.
void ofPushView();
void ofPopView();
void ofViewport(ofRectangle viewport);
// The float form gives the rectangle as four numbers. invertY defaults to true, and it goes to the
// current renderer along with the zero defaults.
void ofViewport(float x = 0, float y = 0, float width = 0, float height = 0, bool invertY = true);
ofRectangle ofGetCurrentViewport();
int ofGetViewportWidth();
int ofGetViewportHeight();
// Here near and far both default to 0, while ofSetupScreenOrtho defaults them to -1 and 1, so the
// two set-ups do not share clipping defaults.
void ofSetupScreenPerspective(float width = 0, float height = 0,
                              ofOrientation orientation = OF_ORIENTATION_UNKNOWN, bool vFlip = true,
                              float fov = 60, float nearDist = 0, float farDist = 0);
void ofSetupScreenOrtho(float width = 0, float height = 0,
                        ofOrientation orientation = OF_ORIENTATION_UNKNOWN, bool vFlip = true,
                        float nearDist = -1, float farDist = 1);
void ofSetupScreen();
void ofSetCoordHandedness(ofHandednessType handedness);
ofHandednessType ofGetCoordHandedness();

// Matrices.
void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0);
void ofTranslate(const ofPoint& p);
void ofScale(float xAmnt, float yAmnt, float zAmnt = 1);
// The four-argument ofRotate turns about the axis (vecX, vecY, vecZ), and the one-argument form
// below takes only the angle.
void ofRotate(float degrees, float vecX, float vecY, float vecZ);
void ofRotateX(float degrees);
void ofRotateY(float degrees);
void ofRotateZ(float degrees);
void ofRotate(float degrees);
void ofLoadIdentityMatrix();
void ofLoadMatrix(const ofMatrix4x4& m);
// The float* forms of ofLoadMatrix and ofMultMatrix take the matrix as a plain array instead of an
// ofMatrix4x4.
void ofLoadMatrix(const float* m);
void ofMultMatrix(const ofMatrix4x4& m);
void ofMultMatrix(const float* m);
void ofSetMatrixMode(ofMatrixMode mode);

// Clearing and background (0..255 scale).
void ofClear(float r, float g, float b, float a = 0);
// Both numeric ofClear forms default alpha to 0, while ofBackground and ofSetBackgroundColor
// default it to 255, the top of the same scale.
void ofClear(float brightness, float a = 0);
void ofClear(const ofColor& c);
void ofClearAlpha();
void ofSetBackgroundAuto(bool bManual);
bool ofbClearBg();
float* ofBgColorPtr();
// ofBackground and ofSetBackgroundColor have matching overloads: separate channels, brightness
// with alpha, an ofColor, and a hex value with alpha.
void ofBackground(int r, int g, int b, int a = 255);
void ofBackground(int brightness, int alpha = 255);
void ofBackground(const ofColor& c);
void ofBackgroundHex(int hexColor, int alpha = 255);
void ofSetBackgroundColor(int r, int g, int b, int a = 255);
void ofSetBackgroundColor(int brightness, int alpha = 255);
void ofSetBackgroundColor(const ofColor& c);
void ofSetBackgroundColorHex(int hexColor, int alpha = 255);

// Colour, fill, lines and resolutions.
void ofSetColor(int r, int g, int b);
// The three-argument form leaves alpha out, and ofSetColor(color, _a) pairs an ofColor with a
// separate alpha.
void ofSetColor(int r, int g, int b, int a);
void ofSetColor(const ofColor& color);
void ofSetColor(const ofColor& color, int _a);
void ofSetColor(int gray);
void ofSetHexColor(int hexColor);
void ofFill();
void ofNoFill();
ofFillFlag ofGetFill();
void ofSetRectMode(ofRectMode mode);
ofRectMode ofGetRectMode();
void ofSetLineWidth(float lineWidth);
void ofSetCircleResolution(int res);
void ofSetSphereResolution(int res);
void ofSetCurveResolution(int res);
void ofSetPolyMode(ofPolyWindingMode mode);
void ofSetDrawBitmapMode(ofDrawBitmapMode mode);
void ofEnableSmoothing();
void ofDisableSmoothing();
void ofEnablePointSprites();
void ofDisablePointSprites();

// Blending.
void ofEnableBlendMode(ofBlendMode blendMode);
void ofEnableAlphaBlending();
void ofDisableBlendMode();
void ofDisableAlphaBlending();

// Primitives.
void ofRect(float x, float y, float z, float w, float h);
// The five-argument form puts z third, before width and height, so ofRect(x, y, w, h) and
// ofRect(x, y, z, w, h) differ by position only; ofCircle and ofEllipse use the same order.
void ofRect(float x, float y, float w, float h);
void ofRect(const ofPoint& p, float w, float h);
void ofRect(const ofRectangle& r);
void ofLine(float x1, float y1, float x2, float y2);
void ofLine(float x1, float y1, float z1, float x2, float y2, float z2);
void ofLine(const ofPoint& p1, const ofPoint& p2);
void ofTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
void ofTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                float z3);
void ofTriangle(const ofPoint& p1, const ofPoint& p2, const ofPoint& p3);
void ofCircle(float x, float y, float radius);
void ofCircle(float x, float y, float z, float radius);
void ofCircle(const ofPoint& p, float radius);
void ofEllipse(float x, float y, float width, float height);
void ofEllipse(float x, float y, float z, float width, float height);
void ofEllipse(const ofPoint& p, float width, float height);
void ofSphere(float x, float y, float z, float radius);
void ofSphere(const ofPoint& position, float radius);
// This form takes a radius but no position.
void ofSphere(float radius);

// Text with the built-in bitmap font.
void ofDrawBitmapString(const std::string& text, float x, float y, float z = 0);
// The float form defaults z to 0, so a two-coordinate call draws in the z = 0 plane.
void ofDrawBitmapString(const std::string& text, const ofPoint& position);

// Style.
ofStyle ofGetStyle();
// The whole ofStyle is passed by value both when it is read and when it is set.
void ofSetStyle(ofStyle style);
void ofPushStyle();
void ofPopStyle();
void ofSetupGraphicDefaults();
