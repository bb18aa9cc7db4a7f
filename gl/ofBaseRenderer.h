// ofBaseRenderer: the interface every renderer implements. All drawing in ledglow goes through
// the one current renderer (ofGetCurrentRenderer, ofGraphics.h); the front-end functions keep
// the current style and forward here. Coordinates and sizes are floats.
#pragma once

#include <string>
#include <vector>

#include "ofColor.h"
#include "ofConstants.h"
#include "ofMatrix4x4.h"
#include "ofRectangle.h"
#include "ofVec3f.h"

class ofPolyline;
class ofPath;
class ofMesh;
template <typename PixelType>
class ofImage_;
typedef ofImage_<unsigned char> ofImage;
typedef ofImage_<float> ofFloatImage;
typedef ofImage_<unsigned short> ofShortImage;

// The pure virtual members must be implemented by every concrete renderer: drawing of shapes,
// meshes, images and primitives, rect and fill mode, line width, blending, smoothing, background
// colour and path support. The other members have empty bodies that ignore their arguments. A
// renderer that leaves views, matrices or colour alone therefore does nothing for those calls.
class ofBaseRenderer {
 public:
  // Virtual, so that a renderer held through a base pointer is destroyed through its own
  // destructor.
  virtual ~ofBaseRenderer() = default;

  virtual std::string getType() = 0;
  virtual void update() = 0;

  virtual void draw(ofPolyline& poly) = 0;
  virtual void draw(ofPath& shape) = 0;
  // The first mesh overload takes no ofPolyRenderMode; the second also takes one. Both take the
  // same three flags for colours, texture coordinates and normals.
  virtual void draw(ofMesh& vertexData, bool useColors, bool useTextures, bool useNormals) = 0;
  virtual void draw(ofMesh& vertexData, ofPolyRenderMode renderType, bool useColors,
                    bool useTextures, bool useNormals) = 0;
  virtual void draw(std::vector<ofPoint>& vertexData, ofPrimitiveMode drawMode) = 0;
  // There is one overload per pixel type of ofImage_, because a virtual function cannot be a
  // template. All three take the same ten floats.
  virtual void draw(ofImage& image, float x, float y, float z, float w, float h, float sx, float sy,
                    float sw, float sh) = 0;
  virtual void draw(ofFloatImage& image, float x, float y, float z, float w, float h, float sx,
                    float sy, float sw, float sh) = 0;
  virtual void draw(ofShortImage& image, float x, float y, float z, float w, float h, float sx,
                    float sy, float sw, float sh) = 0;

  // Views: viewport plus projection and model-view, saved and restored together.
  virtual void pushView() {}
  virtual void popView() {}
  virtual void viewport(ofRectangle viewport) { (void)viewport; }
  // invertY defaults to true; ofFbo::begin passes false through the front-end ofViewport for its
  // own viewport.
  virtual void viewport(float x, float y, float width, float height, bool invertY = true) {
    (void)x, (void)y, (void)width, (void)height, (void)invertY;
  }
  // Width, height and the two distances default to 0, and what 0 means is up to each renderer.
  // ofFbo::begin passes the framebuffer's size, the current orientation, vFlip false, fov 60 and 0
  // for both distances.
  virtual void setupScreenPerspective(float width = 0, float height = 0,
                                      ofOrientation orientation = OF_ORIENTATION_UNKNOWN,
                                      bool vFlip = true, float fov = 60, float nearDist = 0,
                                      float farDist = 0) {
    (void)width, (void)height, (void)orientation, (void)vFlip, (void)fov, (void)nearDist,
        (void)farDist;
  }
  virtual void setupScreenOrtho(float width = 0, float height = 0,
                                ofOrientation orientation = OF_ORIENTATION_UNKNOWN,
                                bool vFlip = true, float nearDist = -1, float farDist = 1) {
    (void)width, (void)height, (void)orientation, (void)vFlip, (void)nearDist, (void)farDist;
  }
  // The base answers with an empty rectangle and zero sizes. Callers that size anything from the
  // viewport get 0 unless the renderer overrides these.
  virtual ofRectangle getCurrentViewport() { return ofRectangle(); }
  virtual int getViewportWidth() { return 0; }
  virtual int getViewportHeight() { return 0; }

  virtual void setCoordHandedness(ofHandednessType handedness) { (void)handedness; }
  // The base stores nothing, so this stays OF_LEFT_HANDED whatever setCoordHandedness was given.
  virtual ofHandednessType getCoordHandedness() { return OF_LEFT_HANDED; }

  // Matrices.
  virtual void pushMatrix() {}
  virtual void popMatrix() {}
  virtual void translate(float x, float y, float z = 0) { (void)x, (void)y, (void)z; }
  virtual void translate(const ofPoint& p) { (void)p; }
  virtual void scale(float xAmnt, float yAmnt, float zAmnt = 1) {
    (void)xAmnt, (void)yAmnt, (void)zAmnt;
  }
  virtual void rotate(float degrees, float vecX, float vecY, float vecZ) {
    (void)degrees, (void)vecX, (void)vecY, (void)vecZ;
  }
  virtual void rotateX(float degrees) { (void)degrees; }
  virtual void rotateY(float degrees) { (void)degrees; }
  virtual void rotateZ(float degrees) { (void)degrees; }
  virtual void rotate(float degrees) { (void)degrees; }
  virtual void matrixMode(ofMatrixMode mode) { (void)mode; }
  virtual void loadIdentityMatrix() {}
  virtual void loadMatrix(const ofMatrix4x4& m) { (void)m; }
  virtual void loadMatrix(const float* m) { (void)m; }
  virtual void multMatrix(const ofMatrix4x4& m) { (void)m; }
  virtual void multMatrix(const float* m) { (void)m; }

  virtual void setupGraphicDefaults() {}
  virtual void setupScreen() {}

  // Drawing state.
  virtual void setRectMode(ofRectMode mode) = 0;
  virtual ofRectMode getRectMode() = 0;
  virtual void setFillMode(ofFillFlag fill) = 0;
  virtual ofFillFlag getFillMode() = 0;
  virtual void setLineWidth(float lineWidth) = 0;
  virtual void setBlendMode(ofBlendMode blendMode) = 0;
  virtual void setLineSmoothing(bool smooth) = 0;
  // Circle and sphere resolution are optional; a renderer without them ignores the value.
  virtual void setCircleResolution(int res) { (void)res; }
  virtual void setSphereResolution(int res) { (void)res; }
  virtual void enablePointSprites() {}
  virtual void disablePointSprites() {}

  // Colour (0..255 scale).
  virtual void setColor(int r, int g, int b) { (void)r, (void)g, (void)b; }
  virtual void setColor(int r, int g, int b, int a) { (void)r, (void)g, (void)b, (void)a; }
  virtual void setColor(const ofColor& color) { (void)color; }
  virtual void setColor(const ofColor& color, int _a) { (void)color, (void)_a; }
  virtual void setColor(int gray) { (void)gray; }
  virtual void setHexColor(int hexColor) { (void)hexColor; }

  // Background and clearing (0..255 scale unless stated).
  virtual float* getBgColor() = 0;  // four floats r, g, b, a in 0..1
  // With no state in the base this always answers true. setBackgroundAuto here stores nothing, so
  // it does not change the answer.
  virtual bool bClearBg() { return true; }
  virtual void background(const ofColor& c) { (void)c; }
  virtual void background(float brightness) { (void)brightness; }
  virtual void background(int hexColor, float _a = 255.0f) { (void)hexColor, (void)_a; }
  virtual void background(int r, int g, int b, int a = 255) { (void)r, (void)g, (void)b, (void)a; }
  virtual void setBackgroundAuto(bool bManual) { (void)bManual; }
  // Unlike background(), whose alpha defaults to 255, clear's alpha defaults to 0.
  virtual void clear(float r, float g, float b, float a = 0) { (void)r, (void)g, (void)b, (void)a; }
  virtual void clear(float brightness, float a = 0) { (void)brightness, (void)a; }
  virtual void clearAlpha() {}

  // Primitives.
  virtual void drawLine(float x1, float y1, float z1, float x2, float y2, float z2) = 0;
  virtual void drawRectangle(float x, float y, float z, float w, float h) = 0;
  virtual void drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                            float y3, float z3) = 0;
  virtual void drawCircle(float x, float y, float z, float radius) = 0;
  virtual void drawSphere(float x, float y, float z, float radius) = 0;
  virtual void drawEllipse(float x, float y, float z, float width, float height) = 0;
  // The text is taken by value, so the renderer may keep or change it without touching the
  // caller's string.
  virtual void drawString(std::string text, float x, float y, float z, ofDrawBitmapMode mode) = 0;

  // True when the renderer draws paths itself rather than as tessellated meshes.
  virtual bool rendersPathPrimitives() = 0;
};
