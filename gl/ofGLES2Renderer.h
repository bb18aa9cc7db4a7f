// ofGLES2Renderer: the OpenGL ES 2.0 renderer. There is no fixed-function state in GLES2, so it
// keeps its own viewport, projection / model-view / texture matrices and their stacks, and
// writes every change as a uniform into the GLSL program it currently draws through (the
// built-in program, or an application shader between ofShader::begin and end) once that program
// is in use; beginning a program uploads the whole state into it. Vertex data is sent from
// client memory on every draw; nothing is kept in GPU buffers.
// Main thread only. Construction makes no GL call; setup() must run once a GL context exists,
// and state calls made before then (line width, blending, clears) skip GL.
// Limits: line smoothing is only remembered (GLES2 has no such state); images and bitmap text
// are not drawn yet.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ofBaseGLRenderer.h"
#include "ofBitmapFont.h"
#include "ofColor.h"
#include "ofMatrix4x4.h"
#include "ofMesh.h"
#include "ofPolyline.h"
#include "ofRectangle.h"
#include "ofShader.h"

class ofGLES2Renderer : public ofBaseGLRenderer {
 public:
  // The file names select the built-in program's sources (empty = built-in source); the
  // third argument is accepted for compatibility and has no effect.
  ofGLES2Renderer(std::string vertexShaderFile, std::string fragmentShaderFile,
                  bool useShapeColor = true);
  ~ofGLES2Renderer() override = default;

  std::string getType() override { return "GLES2"; }
  void update() override {}

  // Builds and links the built-in program and makes it the current shader; returns false when
  // a stage fails to load or compile.
  bool setup();

  void draw(ofPolyline& poly) override;
  void draw(ofPath& shape) override;
  void draw(ofMesh& vertexData, bool useColors, bool useTextures, bool useNormals) override;
  void draw(ofMesh& vertexData, ofPolyRenderMode renderType, bool useColors, bool useTextures,
            bool useNormals) override;
  void draw(std::vector<ofPoint>& vertexData, ofPrimitiveMode drawMode) override;
  void draw(ofImage& image, float x, float y, float z, float w, float h, float sx, float sy,
            float sw, float sh) override;
  void draw(ofFloatImage& image, float x, float y, float z, float w, float h, float sx, float sy,
            float sw, float sh) override;
  void draw(ofShortImage& image, float x, float y, float z, float w, float h, float sx, float sy,
            float sw, float sh) override;

  bool rendersPathPrimitives() override { return false; }

  // Views.
  void pushView() override;
  void popView() override;
  void viewport(ofRectangle viewport) override;
  void viewport(float x, float y, float width, float height, bool invertY = true) override;
  void setupScreenPerspective(float width = 0, float height = 0,
                              ofOrientation orientation = OF_ORIENTATION_UNKNOWN, bool vFlip = true,
                              float fov = 60, float nearDist = 0, float farDist = 0) override;
  void setupScreenOrtho(float width = 0, float height = 0,
                        ofOrientation orientation = OF_ORIENTATION_UNKNOWN, bool vFlip = true,
                        float nearDist = -1, float farDist = 1) override;
  ofRectangle getCurrentViewport() override;
  int getViewportWidth() override;
  int getViewportHeight() override;

  void setCoordHandedness(ofHandednessType handedness) override;
  ofHandednessType getCoordHandedness() override;

  // Matrices: act on the matrix selected by matrixMode (0 model-view, 1 projection,
  // 2 texture); any other mode makes them do nothing.
  void pushMatrix() override;
  void popMatrix() override;
  void translate(float x, float y, float z = 0) override;
  void translate(const ofPoint& p) override;
  void scale(float xAmnt, float yAmnt, float zAmnt = 1) override;
  void rotate(float degrees, float vecX, float vecY, float vecZ) override;
  void rotateX(float degrees) override;
  void rotateY(float degrees) override;
  void rotateZ(float degrees) override;
  void rotate(float degrees) override;
  void matrixMode(ofMatrixMode mode) override;
  void loadIdentityMatrix() override;
  void loadMatrix(const ofMatrix4x4& m) override;
  void loadMatrix(const float* m) override;
  void multMatrix(const ofMatrix4x4& m) override;
  void multMatrix(const float* m) override;

  void setupGraphicDefaults() override {}
  void setupScreen() override;

  void uploadModelViewMatrix(const ofMatrix4x4& m);
  void uploadProjectionMatrix(const ofMatrix4x4& m);
  void uploadTextureMatrix(const ofMatrix4x4& m);
  void setOrientationMatrix(float width, float height, ofOrientation orientation, bool vFlip);

  // Drawing state.
  void setRectMode(ofRectMode mode) override;
  ofRectMode getRectMode() override;
  void setFillMode(ofFillFlag fill) override;
  ofFillFlag getFillMode() override;
  void setLineWidth(float lineWidth) override;
  void setBlendMode(ofBlendMode blendMode) override;
  void setLineSmoothing(bool smooth) override;
  void setCircleResolution(int res) override;
  void setSphereResolution(int res) override;
  void enablePointSprites() override {}
  void disablePointSprites() override {}

  // Colour (0..255 scale, not clamped).
  void setColor(int r, int g, int b) override;
  void setColor(int r, int g, int b, int a) override;
  void setColor(const ofColor& color) override;
  void setColor(const ofColor& color, int _a) override;
  void setColor(int gray) override;
  void setHexColor(int hexColor) override;

  // Background and clearing.
  float* getBgColor() override;
  bool bClearBg() override;
  void background(const ofColor& c) override;
  void background(float brightness) override;
  void background(int hexColor, float _a = 255.0f) override;
  void background(int r, int g, int b, int a = 255) override;
  void setBackgroundAuto(bool bManual) override;
  void clear(float r, float g, float b, float a = 0) override;
  void clear(float brightness, float a = 0) override;
  void clearAlpha() override;

  // Primitives.
  void drawLine(float x1, float y1, float z1, float x2, float y2, float z2) override;
  void drawRectangle(float x, float y, float z, float w, float h) override;
  void drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                    float z3) override;
  void drawCircle(float x, float y, float z, float radius) override;
  void drawSphere(float x, float y, float z, float radius) override;
  void drawEllipse(float x, float y, float z, float width, float height) override;
  void drawString(std::string text, float x, float y, float z, ofDrawBitmapMode mode) override;

  // Program hand-over: ofShader::begin calls beginCustomShader after glUseProgram, so the
  // renderer's uniform state lands in the new program; ofShader::end calls endCustomShader,
  // which makes the built-in program current again.
  void startRender();
  void finishRender();
  void beginCustomShader(ofShader& shader);
  void endCustomShader();
  ofShader& getCurrentShader();
  void setDefaultShader(ofShader& shader);

  // Attribute locations in the current program; -1 when it has no such active attribute.
  int getAttrLocationPosition();
  int getAttrLocationColor();
  int getAttrLocationNormal();
  int getAttrLocationTexCoord();

  void setCurrentFBO(ofFbo* fbo) override;

  void enableVertices() override;
  void enableTexCoords() override;
  void enableColors() override;
  void enableNormals() override;
  void disableVertices() override;
  void disableTexCoords() override;
  void disableColors() override;
  void disableNormals() override;

 private:
  // The matrix, stack and upload selected by currentMatrixMode; null members for other modes.
  struct MatrixSlot {
    ofMatrix4x4* matrix;
    std::vector<ofMatrix4x4>* stack;
    void (ofGLES2Renderer::*upload)(const ofMatrix4x4&);
  };
  MatrixSlot selectedMatrix();
  void uploadSelectedMatrix(const MatrixSlot& slot);
  void loadMatrixInCurrentMode(const ofMatrix4x4& m);

  // Uniform calls reach only the program in use. Until the current shader has been begun (as
  // in an application's setup()) they would only raise GL_INVALID_OPERATION, which the next
  // shader compile would take for its own, so they are skipped; nothing is lost, because
  // beginCustomShader uploads the whole uniform state.
  bool currentShaderInUse() const;
  void setCurrentColor(const ofFloatColor& color);
  // Attribute arrays of locations the current program lacks (-1) are left alone: the GL call
  // would only raise an error that a later status query would take for its own.
  void setAttributeArrayEnabled(int location, bool enabled);

  // Sends count positions as the "position" array and draws them without colours or texture.
  void drawPositions(const ofPoint* points, std::size_t count, GLenum glMode);
  void drawCirclePoints(float x, float y, float z, float radiusX, float radiusY);
  void drawMesh(ofMesh& mesh, GLenum glMode, bool useColors, bool useTextures, bool useNormals);
  // glClearColor + glClear(mask) with 0..1 components; skipped while no GL context is current.
  void clearBuffers(float r, float g, float b, float a, GLbitfield mask);
  // The height a y measured from the top is flipped against.
  float flipHeight() const;

  ofHandednessType coordHandedness = OF_LEFT_HANDED;
  std::vector<ofRectangle> viewportStack;
  std::vector<ofMatrix4x4> modelViewStack;
  std::vector<ofMatrix4x4> projectionStack;
  std::vector<ofMatrix4x4> texCoordStack;
  ofRectangle currentViewport;
  ofMatrixMode currentMatrixMode = OF_MATRIX_MODELVIEW;
  ofMatrix4x4 cameraMatrix;
  ofMatrix4x4 projection;
  ofMatrix4x4 modelView;
  ofMatrix4x4 orientationMatrix;
  ofMatrix4x4 texCoordMatrix;

  bool backgroundAuto = true;
  ofFloatColor backgroundColor;
  ofFloatColor currentColor;
  std::vector<ofPoint> linePoints;
  std::vector<ofPoint> rectPoints;
  std::vector<ofPoint> triPoints;
  std::vector<ofPoint> circlePoints;
  ofPolyline circlePolyline;
  ofMesh sphereMesh;
  ofFillFlag fillFlag = OF_FILLED;
  bool lineSmoothing = false;
  ofRectMode rectMode = OF_RECTMODE_CORNER;
  ofFbo* currentFbo = nullptr;

  ofShader defaultShader;
  ofShader currentShader;
  std::string vertexShaderFile;
  std::string fragmentShaderFile;
  bool colorsEnabled = false;
  bool texCoordsEnabled = false;
  ofBitmapFont bitmapFont;  // its atlas lives in this renderer's GL context
};
