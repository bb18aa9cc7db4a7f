// ofGLES2Renderer: views and matrix stacks, the built-in program and its hand-over to
// application shaders, colour, blending, clearing and client-array drawing.
#include "ofGLES2Renderer.h"

#include <cmath>
#include <utility>

#include "ofAppRunner.h"
#include "ofFbo.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofImage.h"
#include "ofLog.h"
#include "ofMathConstants.h"
#include "ofPath.h"
#include "ofTexture.h"

namespace {

// The built-in program: per-vertex colour or the uniform colour, optionally times texture unit 0.
const char* const defaultVertexShader =
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "attribute vec4 normal;\n"
    "attribute vec2 texcoord;\n"
    "uniform mat4 modelViewMatrix;\n"
    "uniform mat4 projectionMatrix;\n"
    "varying vec4 colorVarying;\n"
    "varying vec2 texCoordVarying;\n"
    "void main(){\n"
    "gl_Position = projectionMatrix * modelViewMatrix * position;\n"
    "colorVarying = color;\n"
    "texCoordVarying = texcoord;\n"
    "}\n";

const char* const defaultFragmentShader =
    "#ifdef GL_ES\n"
    "// define default precision for float, vec, mat.\n"
    "precision highp float;\n"
    "#endif\n"
    "uniform sampler2D src_tex_unit0;\n"
    "uniform float useTexture;\n"
    "uniform float useColors;\n"
    "uniform vec4 color;\n"
    "varying float depth;\n"
    "varying vec4 colorVarying;\n"
    "varying vec2 texCoordVarying;\n"
    "void main(){\n"
    "vec4 c;\n"
    "if(useColors>0.5){\n"
    "c = colorVarying;\n"
    "}else{\n"
    "c = color;\n"
    "}\n"
    "if(useTexture>0.5){\n"
    "gl_FragColor = texture2D(src_tex_unit0, texCoordVarying)*c;\n"
    "}else{\n"
    "gl_FragColor = c;\n"
    "}\n"
    "}\n";

// Loads one stage of the built-in program from its file, or from the built-in source when no
// file is named.
bool loadDefaultStage(ofShader& shader, GLenum type, const std::string& stageName,
                      const std::string& file, const char* builtInSource) {
  // An empty file name selects the built-in source. A named file that fails to load returns false,
  // and setup() then stops before the next stage.
  if (!file.empty()) {
    ofLogNotice() << "GLES2 loading " + stageName + " shader from " + file;
    return shader.setupShaderFromFile(type, file);
  }
  ofLogNotice() << "GLES2 loading " + stageName + " shader from default source";
  return shader.setupShaderFromSource(type, builtInSource);
}

}  // namespace

// The third argument is ignored. The point buffers get their sizes once (2, 4 and 3 points) and
// are overwritten by drawLine, drawRectangle and drawTriangle, so those calls allocate nothing.
// The shader file names are only stored here and are read in setup().
ofGLES2Renderer::ofGLES2Renderer(std::string vertexShader, std::string fragmentShader, bool)
    : linePoints(2),
      rectPoints(4),
      triPoints(3),
      vertexShaderFile(std::move(vertexShader)),
      fragmentShaderFile(std::move(fragmentShader)) {}

// The vertex stage loads first, the fragment stage only if that worked, and linking only if both
// worked. The first failure makes the result false.
bool ofGLES2Renderer::setup() {
  bool ok = loadDefaultStage(defaultShader, GL_VERTEX_SHADER, "vertex", vertexShaderFile,
                             defaultVertexShader);
  if (ok) {
    ok = loadDefaultStage(defaultShader, GL_FRAGMENT_SHADER, "fragment", fragmentShaderFile,
                          defaultFragmentShader);
  }
  if (ok) ok = defaultShader.linkProgram();
  // Assigned whatever ok is, so later uniform uploads and attribute lookups always have a program
  // object to query.
  currentShader = defaultShader;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Views

void ofGLES2Renderer::viewport(ofRectangle r) { viewport(r.x, r.y, r.width, r.height, true); }

// A zero width or height means the window's size. invertY turns a top-left-origin rectangle into
// GL's bottom-left origin. With a flip height of 600, y 100 and height 200, GL gets y = 600 - 300
// = 300. currentViewport stores the result in GL coordinates.
void ofGLES2Renderer::viewport(float x, float y, float width, float height, bool invertY) {
  if (width == 0) width = ofGetWindowWidth();
  if (height == 0) height = ofGetWindowHeight();
  if (invertY) y = flipHeight() - (y + height);
  currentViewport.set(x, y, width, height);
  glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
             static_cast<GLsizei>(height));
}

// Inside a framebuffer, y is flipped against its height instead of the window's.
float ofGLES2Renderer::flipHeight() const {
  // currentFbo is whatever setCurrentFBO last set. getHeight() answers the framebuffer's requested
  // height, not its power-of-two size.
  return currentFbo ? currentFbo->getHeight() : ofGetWindowHeight();
}

ofRectangle ofGLES2Renderer::getCurrentViewport() { return currentViewport; }

int ofGLES2Renderer::getViewportWidth() { return static_cast<int>(currentViewport.width); }

int ofGLES2Renderer::getViewportHeight() { return static_cast<int>(currentViewport.height); }

// Saves the viewport plus both the projection and model-view matrices, then restores the caller's
// matrix mode. Each call must be paired with popView so that the viewport and matrix stacks stay
// the same depth.
void ofGLES2Renderer::pushView() {
  viewportStack.push_back(currentViewport);
  const ofMatrixMode previousMode = currentMatrixMode;
  matrixMode(OF_MATRIX_PROJECTION);
  pushMatrix();
  matrixMode(OF_MATRIX_MODELVIEW);
  pushMatrix();
  matrixMode(previousMode);
}

// The viewport is restored only when one was saved. The matrices are popped regardless, and
// popMatrix ignores an empty stack.
void ofGLES2Renderer::popView() {
  if (!viewportStack.empty()) {
    // Stored in GL coordinates already: not flipped again.
    const ofRectangle r = viewportStack.back();
    viewport(r.x, r.y, r.width, r.height, false);
    viewportStack.pop_back();
  }
  const ofMatrixMode previousMode = currentMatrixMode;
  matrixMode(OF_MATRIX_PROJECTION);
  popMatrix();
  matrixMode(OF_MATRIX_MODELVIEW);
  popMatrix();
  matrixMode(previousMode);
}

void ofGLES2Renderer::setupScreen() {
  // Zero sizes mean the window size, and zero near and far distances are derived from the camera
  // distance. vFlip true gives the top-left origin.
  setupScreenPerspective(0, 0, OF_ORIENTATION_UNKNOWN, true, 60, 0, 0);
}

// The camera is fitted to the current viewport so that the plane z = 0 shows it exactly, one
// unit per pixel.
void ofGLES2Renderer::setupScreenPerspective(float width, float height, ofOrientation orientation,
                                             bool vFlip, float fov, float nearDist, float farDist) {
  // width and height feed only the orientation matrix. The camera below is sized by the current
  // viewport.
  if (width == 0) width = ofGetWidth();
  if (height == 0) height = ofGetHeight();
  const float viewW = getViewportWidth();
  const float viewH = getViewportHeight();
  const float eyeX = viewW / 2;
  const float eyeY = viewH / 2;
  const float halfFov = static_cast<float>(PI * fov / 360.0);
  // The eye sits where half the viewport height spans half the field of view. For an 800x600
  // viewport at fov 60: halfFov = π/6, tan ≈ 0.577, dist ≈ 300 / 0.577 ≈ 519.6, near ≈ 52, far ≈
  // 5196, aspect ≈ 1.333.
  const float dist = eyeY / std::tan(halfFov);
  if (nearDist == 0) nearDist = dist / 10.0f;
  if (farDist == 0) farDist = dist * 10.0f;
  const float aspect = viewW / viewH;

  // fov is the vertical field of view, matching the eyeY-based distance above.
  projection.makePerspectiveMatrix(fov, aspect, nearDist, farDist);
  cameraMatrix.makeLookAtViewMatrix(ofVec3f(eyeX, eyeY, dist), ofVec3f(eyeX, eyeY, 0),
                                    ofVec3f(0, 1, 0));
  setOrientationMatrix(width, height, orientation, vFlip);
  // The model-view matrix is rebuilt from scratch as camera times orientation, so any earlier
  // model-view transforms are discarded. loadMatrixInCurrentMode recomposes it the same way.
  modelView = cameraMatrix;
  modelView.preMult(orientationMatrix);
  uploadModelViewMatrix(modelView);
  uploadProjectionMatrix(projection);
  // Leaves model-view selected, so the caller's following translate, scale and rotate calls act on
  // the scene.
  matrixMode(OF_MATRIX_MODELVIEW);
}

// With vFlip, the projection spans the window size with y running downward. Without it, the
// projection spans the viewport with y up. The model-view is then reset through
// loadIdentityMatrix, which keeps the orientation matrix in force.
void ofGLES2Renderer::setupScreenOrtho(float width, float height, ofOrientation orientation,
                                       bool vFlip, float nearDist, float farDist) {
  if (width == 0) width = ofGetWidth();
  if (height == 0) height = ofGetHeight();
  const float viewW = getViewportWidth();
  const float viewH = getViewportHeight();
  // Handedness is only recorded: right-handed by default, left-handed when flipped.
  // getCoordHandedness reports it.
  setCoordHandedness(OF_RIGHT_HANDED);
  if (vFlip) {
    projection.makeOrthoMatrix(0, width, height, 0, nearDist, farDist);
    setCoordHandedness(OF_LEFT_HANDED);
  } else {
    projection.makeOrthoMatrix(0, viewW, 0, viewH, nearDist, farDist);
  }
  setOrientationMatrix(width, height, orientation, vFlip);
  uploadProjectionMatrix(projection);
  matrixMode(OF_MATRIX_MODELVIEW);
  loadIdentityMatrix();
}

void ofGLES2Renderer::setOrientationMatrix(float width, float height, ofOrientation orientation,
                                           bool vFlip) {
  // Reset on each call so that successive screen set-ups do not stack their rotations.
  orientationMatrix.makeIdentityMatrix();
  // When the hardware rotates the display, only the upright flip at the end applies.
  if (!ofDoesHWOrientation()) {
    // UNKNOWN means using the application's current orientation.
    if (orientation == OF_ORIENTATION_UNKNOWN) orientation = ofGetOrientation();
    switch (orientation) {
      case OF_ORIENTATION_90_LEFT:
        orientationMatrix.glRotate(90, 0, 0, 1);
        if (vFlip) {
          orientationMatrix.glScale(-1, 1, 1);
          orientationMatrix.glTranslate(-width, -height, 0);
        } else {
          orientationMatrix.glScale(-1, -1, 1);
          orientationMatrix.glTranslate(-width, 0, 0);
        }
        // Each rotated case applies its own flip, so it returns before the upright flip below.
        return;
      case OF_ORIENTATION_90_RIGHT:
        orientationMatrix.glRotate(-90, 0, 0, 1);
        if (vFlip) {
          orientationMatrix.glScale(-1, 1, 1);
        } else {
          orientationMatrix.glScale(-1, -1, 1);
          orientationMatrix.glTranslate(0, -height, 0);
        }
        return;
      case OF_ORIENTATION_180:
        orientationMatrix.glRotate(-180, 0, 0, 1);
        if (vFlip) {
          orientationMatrix.glScale(1, -1, 1);
          orientationMatrix.glTranslate(-width, 0, 0);
        } else {
          orientationMatrix.glTranslate(-width, -height, 0);
        }
        return;
      // Any other orientation is treated as upright.
      default:
        break;
    }
  }
  // Upright: the origin moves to the top-left corner and y grows downward.
  if (vFlip) {
    // The translate acts on vertices first, then the scale. With height 600, y = 0 becomes 0 - 600
    // = -600 and then 600 (the top), while y = 600 becomes 0 (the bottom).
    orientationMatrix.glScale(1, -1, 1);
    orientationMatrix.glTranslate(0, -height, 0);
  }
}

void ofGLES2Renderer::setCoordHandedness(ofHandednessType handedness) {
  coordHandedness = handedness;
}

ofHandednessType ofGLES2Renderer::getCoordHandedness() { return coordHandedness; }

void ofGLES2Renderer::setCurrentFBO(ofFbo* fbo) { currentFbo = fbo; }

// ---------------------------------------------------------------------------------------------
// Matrices

ofGLES2Renderer::MatrixSlot ofGLES2Renderer::selectedMatrix() {
  // Maps the mode to its matrix, its stack and the member that uploads it. Every matrix operation
  // goes through this slot, so the three modes share one code path.
  switch (currentMatrixMode) {
    case OF_MATRIX_MODELVIEW:
      return {&modelView, &modelViewStack, &ofGLES2Renderer::uploadModelViewMatrix};
    case OF_MATRIX_PROJECTION:
      return {&projection, &projectionStack, &ofGLES2Renderer::uploadProjectionMatrix};
    case OF_MATRIX_TEXTURE:
      return {&texCoordMatrix, &texCoordStack, &ofGLES2Renderer::uploadTextureMatrix};
  }
  // An unrecognised mode gives an empty slot, and every caller then does nothing.
  return {nullptr, nullptr, nullptr};
}

// Calls the slot's upload member on this renderer with the slot's current matrix.
void ofGLES2Renderer::uploadSelectedMatrix(const MatrixSlot& slot) {
  (this->*slot.upload)(*slot.matrix);
}

void ofGLES2Renderer::matrixMode(ofMatrixMode mode) { currentMatrixMode = mode; }

void ofGLES2Renderer::pushMatrix() {
  const MatrixSlot slot = selectedMatrix();
  // Only a copy is pushed. Nothing is uploaded because the matrix has not changed.
  if (slot.matrix) slot.stack->push_back(*slot.matrix);
}

// Popping an empty stack is a caller error; the matrix is then left as it is.
void ofGLES2Renderer::popMatrix() {
  const MatrixSlot slot = selectedMatrix();
  if (!slot.matrix || slot.stack->empty()) return;
  *slot.matrix = slot.stack->back();
  uploadSelectedMatrix(slot);
  slot.stack->pop_back();
}

void ofGLES2Renderer::translate(float x, float y, float z) {
  const MatrixSlot slot = selectedMatrix();
  if (!slot.matrix) return;
  // The change is uploaded immediately, so the active program sees it at the next draw.
  slot.matrix->glTranslate(x, y, z);
  uploadSelectedMatrix(slot);
}

void ofGLES2Renderer::translate(const ofPoint& p) { translate(p.x, p.y, p.z); }

void ofGLES2Renderer::scale(float xAmnt, float yAmnt, float zAmnt) {
  const MatrixSlot slot = selectedMatrix();
  if (!slot.matrix) return;
  slot.matrix->glScale(xAmnt, yAmnt, zAmnt);
  uploadSelectedMatrix(slot);
}

void ofGLES2Renderer::rotate(float degrees, float vecX, float vecY, float vecZ) {
  const MatrixSlot slot = selectedMatrix();
  if (!slot.matrix) return;
  slot.matrix->glRotate(degrees, vecX, vecY, vecZ);
  uploadSelectedMatrix(slot);
}

void ofGLES2Renderer::rotateX(float degrees) { rotate(degrees, 1, 0, 0); }

void ofGLES2Renderer::rotateY(float degrees) { rotate(degrees, 0, 1, 0); }

void ofGLES2Renderer::rotateZ(float degrees) { rotate(degrees, 0, 0, 1); }

void ofGLES2Renderer::rotate(float degrees) { rotateZ(degrees); }

void ofGLES2Renderer::multMatrix(const ofMatrix4x4& m) {
  const MatrixSlot slot = selectedMatrix();
  if (!slot.matrix) return;
  // preMult places m before the current matrix, so m acts on vertices first, as with glMultMatrix.
  slot.matrix->preMult(m);
  uploadSelectedMatrix(slot);
}

void ofGLES2Renderer::multMatrix(const float* m) { multMatrix(ofMatrix4x4(m)); }

void ofGLES2Renderer::loadIdentityMatrix() { loadMatrix(ofMatrix4x4()); }

void ofGLES2Renderer::loadMatrix(const ofMatrix4x4& m) { loadMatrixInCurrentMode(m); }

void ofGLES2Renderer::loadMatrix(const float* m) { loadMatrixInCurrentMode(ofMatrix4x4(m)); }

// In model-view mode the orientation and flip of the last screen set-up stay in force.
void ofGLES2Renderer::loadMatrixInCurrentMode(const ofMatrix4x4& m) {
  const MatrixSlot slot = selectedMatrix();
  if (!slot.matrix) return;
  // In model-view mode the loaded matrix becomes the camera and the orientation is composed in
  // again. loadIdentityMatrix therefore yields the orientation matrix: after a vFlip set-up, that
  // is the flip rather than a true identity.
  if (currentMatrixMode == OF_MATRIX_MODELVIEW) {
    cameraMatrix = m;
    modelView = cameraMatrix;
    modelView.preMult(orientationMatrix);
  } else {
    *slot.matrix = m;
  }
  uploadSelectedMatrix(slot);
}

void ofGLES2Renderer::uploadModelViewMatrix(const ofMatrix4x4& m) {
  // While the current program is not the active one, the matrix is only kept in its member.
  // beginCustomShader sends all three matrices when a program is handed over.
  if (currentShaderInUse()) currentShader.setUniformMatrix4f("modelViewMatrix", m);
}

void ofGLES2Renderer::uploadProjectionMatrix(const ofMatrix4x4& m) {
  if (currentShaderInUse()) currentShader.setUniformMatrix4f("projectionMatrix", m);
}

void ofGLES2Renderer::uploadTextureMatrix(const ofMatrix4x4& m) {
  if (currentShaderInUse()) currentShader.setUniformMatrix4f("textureMatrix", m);
}

// ---------------------------------------------------------------------------------------------
// Program hand-over and attribute switches

void ofGLES2Renderer::startRender() { currentShader.begin(); }

// Ends whichever program is current, which may be an application shader after beginCustomShader.
void ofGLES2Renderer::finishRender() { currentShader.end(); }

void ofGLES2Renderer::beginCustomShader(ofShader& shader) {
  // Copies the renderer's flags, colour and three matrices into the application shader under the
  // built-in names, so a shader that declares them sees the same state. It then becomes current,
  // and later uploads and attribute lookups go to it.
  shader.setUniform1f("useTexture", texCoordsEnabled ? 1 : 0);
  shader.setUniform1f("useColors", colorsEnabled ? 1 : 0);
  shader.setUniform4f("color", currentColor.r, currentColor.g, currentColor.b, currentColor.a);
  shader.setUniformMatrix4f("modelViewMatrix", modelView);
  shader.setUniformMatrix4f("projectionMatrix", projection);
  shader.setUniformMatrix4f("textureMatrix", texCoordMatrix);
  currentShader = shader;
}

void ofGLES2Renderer::endCustomShader() { defaultShader.begin(); }

bool ofGLES2Renderer::currentShaderInUse() const {
  // ofShader::activeProgram is the process-wide record of the program last begun. Uniforms are
  // sent only when it matches the current program's name.
  return currentShader.isLoaded() &&
         static_cast<GLint>(currentShader.getProgram()) == ofShader::activeProgram;
}

ofShader& ofGLES2Renderer::getCurrentShader() { return currentShader; }

void ofGLES2Renderer::setDefaultShader(ofShader& shader) { defaultShader = shader; }

int ofGLES2Renderer::getAttrLocationPosition() {
  // Looked up by name on each call. A program without the attribute answers a negative location.
  return currentShader.getAttributeLocation("position");
}

int ofGLES2Renderer::getAttrLocationColor() { return currentShader.getAttributeLocation("color"); }

int ofGLES2Renderer::getAttrLocationNormal() {
  return currentShader.getAttributeLocation("normal");
}

int ofGLES2Renderer::getAttrLocationTexCoord() {
  return currentShader.getAttributeLocation("texcoord");
}

void ofGLES2Renderer::setAttributeArrayEnabled(int location, bool enabled) {
  // Negative locations are skipped. The built-in vertex shader declares normal without using it,
  // and GL may drop such an attribute, which gives -1.
  if (location < 0) return;
  if (enabled) {
    glEnableVertexAttribArray(location);
  } else {
    glDisableVertexAttribArray(location);
  }
}

void ofGLES2Renderer::enableVertices() {
  setAttributeArrayEnabled(getAttrLocationPosition(), true);
}

void ofGLES2Renderer::disableVertices() {
  setAttributeArrayEnabled(getAttrLocationPosition(), false);
}

void ofGLES2Renderer::enableColors() {
  // The attribute array, the shader flag and the colorsEnabled member change together.
  // colorsEnabled is what beginCustomShader passes on to the next program.
  setAttributeArrayEnabled(getAttrLocationColor(), true);
  if (currentShaderInUse()) currentShader.setUniform1f("useColors", 1);
  colorsEnabled = true;
}

void ofGLES2Renderer::disableColors() {
  setAttributeArrayEnabled(getAttrLocationColor(), false);
  if (currentShaderInUse()) currentShader.setUniform1f("useColors", 0);
  colorsEnabled = false;
}

void ofGLES2Renderer::enableTexCoords() {
  setAttributeArrayEnabled(getAttrLocationTexCoord(), true);
  if (currentShaderInUse()) currentShader.setUniform1f("useTexture", 1);
  texCoordsEnabled = true;
}

void ofGLES2Renderer::disableTexCoords() {
  setAttributeArrayEnabled(getAttrLocationTexCoord(), false);
  if (currentShaderInUse()) currentShader.setUniform1f("useTexture", 0);
  texCoordsEnabled = false;
}

// No uniform is involved, because the built-in shaders read no normal flag.
void ofGLES2Renderer::enableNormals() { setAttributeArrayEnabled(getAttrLocationNormal(), true); }

// Disabled like its siblings: an array left enabled would keep pointing into a mesh that may be
// gone by the next draw.
void ofGLES2Renderer::disableNormals() { setAttributeArrayEnabled(getAttrLocationNormal(), false); }

// ---------------------------------------------------------------------------------------------
// Drawing state

void ofGLES2Renderer::setRectMode(ofRectMode mode) { rectMode = mode; }

ofRectMode ofGLES2Renderer::getRectMode() { return rectMode; }

void ofGLES2Renderer::setFillMode(ofFillFlag fill) { fillFlag = fill; }

ofFillFlag ofGLES2Renderer::getFillMode() { return fillFlag; }

// Smoothing is only remembered: OpenGL ES 2.0 has no line smoothing state.
void ofGLES2Renderer::setLineSmoothing(bool smooth) { lineSmoothing = smooth; }

// Skipped without a context: the front-end applies its style before the window exists.
void ofGLES2Renderer::setLineWidth(float lineWidth) {
  // glLineWidth runs only with a context. Without one the width is not remembered.
  if (ofGLContextIsCurrent()) glLineWidth(lineWidth);
}

void ofGLES2Renderer::setBlendMode(ofBlendMode blendMode) {
  // Each mode picks source and destination factors. With OF_BLENDMODE_ALPHA and a source alpha of
  // 0.25, the result is 0.25 × source + 0.75 × destination.
  GLenum source = 0, destination = 0;
  switch (blendMode) {
    case OF_BLENDMODE_ALPHA:
      source = GL_SRC_ALPHA, destination = GL_ONE_MINUS_SRC_ALPHA;
      break;
    case OF_BLENDMODE_ADD:
      source = GL_SRC_ALPHA, destination = GL_ONE;
      break;
    case OF_BLENDMODE_SUBTRACT:
      ofLogWarning() << "OF_BLENDMODE_SUBTRACT not currently supported on OpenGL/ES";
      // Subtract falls back to the additive factors after the warning.
      source = GL_SRC_ALPHA, destination = GL_ONE;
      break;
    case OF_BLENDMODE_MULTIPLY:
      source = GL_DST_COLOR, destination = GL_ONE_MINUS_SRC_ALPHA;
      break;
    case OF_BLENDMODE_SCREEN:
      source = GL_ONE_MINUS_DST_COLOR, destination = GL_ONE;
      break;
    default:
      // Returns before touching any GL state.
      return;  // disabled: ofDisableBlendMode switches GL blending off itself
  }
  // Without a context the factors are computed but neither applied nor stored, so the mode has to
  // be set again once a context exists.
  if (!ofGLContextIsCurrent()) return;
  glEnable(GL_BLEND);
  glBlendFunc(source, destination);
}

void ofGLES2Renderer::setCircleResolution(int res) {
  // Skips the rebuild when the polyline already has res + 1 points, the count this check takes for
  // a circle of res segments. circlePoints is then resized to match and reused by every circle
  // draw.
  if (static_cast<int>(circlePolyline.size()) == res + 1) return;
  circlePolyline.clear();
  circlePolyline.arc(ofPoint(0, 0, 0), 1, 1, 0, 360, true, res);
  circlePoints.resize(circlePolyline.size());
}

// One triangle strip from the south pole upward; vertex and normal are equal.
void ofGLES2Renderer::setSphereResolution(int res) {
  // Rebuilt unless a mesh already exists and res equals the style's sphere resolution.
  if (sphereMesh.hasVertices() && res == ofGetStyle().sphereResolution) return;
  if (res < 2) res = 2;  // fewer rows than two make no sphere (and 0 divides by zero)
  // The longitude has twice as many steps as the latitude. For res 4: columns 8, dTheta = dPhi =
  // π/4, du = 1/8 and dv = 2/8, so v reaches 1 after 4 rows. Each row adds 2 × 9 = 18 vertices, 72
  // in all.
  const int columns = 2 * res;
  const int rows = res;
  const float dTheta = static_cast<float>(PI) / res;
  const float dPhi = static_cast<float>(TWO_PI) / columns;
  const float du = 1.0f / columns;
  const float dv = 2.0f / columns;

  sphereMesh.clear();
  sphereMesh.setMode(OF_PRIMITIVE_TRIANGLE_STRIP);
  // Starts at latitude -π/2, where sin gives y = -1 (the south pole).
  float theta1 = static_cast<float>(-HALF_PI);
  float t1 = 0;
  for (int i = 0; i < rows; ++i) {
    const float theta2 = theta1 + dTheta;
    const float t2 = t1 + dv;
    float u = 0;
    // Starts one step early so that the first increment gives phi = 0. The loop then runs to
    // columns inclusive, repeating the seam at phi = 2π with u = 1, so the texture wraps without
    // sharing vertices.
    float phi = -dPhi;
    for (int j = 0; j <= columns; ++j) {
      phi += dPhi;
      // Each column adds the lower-ring point and then the upper-ring point, which is the order a
      // triangle strip needs. On a unit sphere the position doubles as the normal.
      const ofVec3f p(std::cos(theta1) * std::cos(phi), std::sin(theta1),
                      std::cos(theta1) * std::sin(phi));
      sphereMesh.addNormal(p);
      sphereMesh.addTexCoord(ofVec2f(u, t1));
      sphereMesh.addVertex(p);
      const ofVec3f q(std::cos(theta2) * std::cos(phi), std::sin(theta2),
                      std::cos(theta2) * std::sin(phi));
      sphereMesh.addNormal(q);
      sphereMesh.addTexCoord(ofVec2f(u, t2));
      sphereMesh.addVertex(q);
      u += du;
    }
    // The next row continues the same strip. Its first point equals the previous row's last upper
    // point (phi 0 and 2π coincide), so the joining triangles have zero area.
    theta1 = theta2;
    t1 = t2;
  }
}

// ---------------------------------------------------------------------------------------------
// Colour

void ofGLES2Renderer::setCurrentColor(const ofFloatColor& color) {
  // The colour is always stored, so beginCustomShader and later hand-overs can send it. It is
  // uploaded now only when the current program is active.
  currentColor = color;
  if (currentShaderInUse()) currentShader.setUniform4f("color", color.r, color.g, color.b, color.a);
}

void ofGLES2Renderer::setColor(int r, int g, int b, int a) {
  // Converts 0..255 channels to 0..1: 128 becomes about 0.502.
  setCurrentColor(ofFloatColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f));
}

void ofGLES2Renderer::setColor(int r, int g, int b) { setColor(r, g, b, 255); }

void ofGLES2Renderer::setColor(const ofColor& color) {
  setColor(color.r, color.g, color.b, color.a);
}

void ofGLES2Renderer::setColor(const ofColor& color, int _a) {
  setColor(color.r, color.g, color.b, _a);
}

void ofGLES2Renderer::setColor(int gray) { setColor(gray, gray, gray); }

void ofGLES2Renderer::setHexColor(int hexColor) {
  // For 0xFF8000 this gives r 255, g 128, b 0. Bits above the low 24 are dropped, and alpha is
  // always 255.
  setColor((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff);
}

// ---------------------------------------------------------------------------------------------
// Background and clearing

void ofGLES2Renderer::clearBuffers(float r, float g, float b, float a, GLbitfield mask) {
  // Without a context, neither the clear colour nor the buffers are touched.
  if (!ofGLContextIsCurrent()) return;
  glClearColor(r, g, b, a);
  glClear(mask);
}

void ofGLES2Renderer::clear(float r, float g, float b, float a) {
  // Channels are given on the 0..255 scale. Colour and depth are cleared, stencil is not.
  clearBuffers(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f,
               GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofGLES2Renderer::clear(float brightness, float a) {
  clear(brightness, brightness, brightness, a);
}

// Sets every pixel's alpha to 1 and leaves colour and depth alone.
void ofGLES2Renderer::clearAlpha() {
  if (!ofGLContextIsCurrent()) return;
  // The mask must go on before the clear and come off afterwards. Otherwise later draws would
  // write only alpha.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  clearBuffers(0, 0, 0, 1, GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// The colour is kept even without a context: every frame clears from getBgColor().
void ofGLES2Renderer::background(const ofColor& c) {
  backgroundColor = ofFloatColor(c);
  clearBuffers(backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a,
               GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A grey level on the 0..255 scale, opaque, like the other single-value colour calls.
void ofGLES2Renderer::background(float brightness) {
  background(ofColor(brightness, brightness, brightness, 255.0f));
}

void ofGLES2Renderer::background(int hexColor, float _a) {
  // The alpha is truncated to an int: 0x336699 with 255.0 gives (51, 102, 153, 255).
  background((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff,
             static_cast<int>(_a));
}

void ofGLES2Renderer::background(int r, int g, int b, int a) {
  background(ofColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                     static_cast<float>(a)));
}

// Callers read the four channels in a row starting from this pointer.
float* ofGLES2Renderer::getBgColor() { return &backgroundColor.r; }

bool ofGLES2Renderer::bClearBg() { return backgroundAuto; }

void ofGLES2Renderer::setBackgroundAuto(bool bManual) { backgroundAuto = bManual; }

// ---------------------------------------------------------------------------------------------
// Drawing

void ofGLES2Renderer::drawPositions(const ofPoint* points, std::size_t count, GLenum glMode) {
  // Hands GL a pointer into the caller's points with an ofPoint stride, so the array must stay
  // valid until glDrawArrays returns. points must not be null. Texture coordinates and per-vertex
  // colours are switched off, so the uniform colour is used.
  currentShader.setAttribute3fv("position", points->getPtr(), sizeof(ofPoint));
  disableTexCoords();
  disableColors();
  glDrawArrays(glMode, 0, static_cast<GLsizei>(count));
}

void ofGLES2Renderer::drawLine(float x1, float y1, float z1, float x2, float y2, float z2) {
  linePoints[0].set(x1, y1, z1);
  linePoints[1].set(x2, y2, z2);
  drawPositions(linePoints.data(), linePoints.size(), GL_LINES);
}

void ofGLES2Renderer::drawRectangle(float x, float y, float z, float w, float h) {
  // Corner mode treats (x, y) as a corner, otherwise as the centre. For x 10, y 20, w 100, h 50:
  // corners (10,20)…(110,70), or centred (-40,-5)…(60,45).
  if (rectMode == OF_RECTMODE_CORNER) {
    rectPoints[0].set(x, y, z);
    rectPoints[1].set(x + w, y, z);
    rectPoints[2].set(x + w, y + h, z);
    rectPoints[3].set(x, y + h, z);
  } else {
    const float hw = w * 0.5f, hh = h * 0.5f;
    rectPoints[0].set(x - hw, y - hh, z);
    rectPoints[1].set(x + hw, y - hh, z);
    rectPoints[2].set(x + hw, y + hh, z);
    rectPoints[3].set(x - hw, y + hh, z);
  }
  // A four-point fan makes two triangles, and the loop draws the outline.
  drawPositions(rectPoints.data(), rectPoints.size(),
                fillFlag == OF_FILLED ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
}

void ofGLES2Renderer::drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2,
                                   float x3, float y3, float z3) {
  triPoints[0].set(x1, y1, z1);
  triPoints[1].set(x2, y2, z2);
  triPoints[2].set(x3, y3, z3);
  drawPositions(triPoints.data(), triPoints.size(),
                fillFlag == OF_FILLED ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
}

void ofGLES2Renderer::drawCirclePoints(float x, float y, float z, float radiusX, float radiusY) {
  // Empty until setCircleResolution has built the polyline.
  if (circlePoints.empty()) return;
  for (std::size_t i = 0; i < circlePoints.size(); ++i) {
    const ofPoint& u = circlePolyline[i];
    // The unit-circle point is scaled by the two radii and moved to the centre.
    circlePoints[i].set(x + radiusX * u.x, y + radiusY * u.y, z);
  }
  drawPositions(circlePoints.data(), circlePoints.size(),
                fillFlag == OF_FILLED ? GL_TRIANGLE_FAN : GL_LINE_STRIP);
}

void ofGLES2Renderer::drawCircle(float x, float y, float z, float radius) {
  drawCirclePoints(x, y, z, radius, radius);
}

void ofGLES2Renderer::drawEllipse(float x, float y, float z, float width, float height) {
  // Halved because the ellipse is given by its width and height, not by radii.
  drawCirclePoints(x, y, z, width * 0.5f, height * 0.5f);
}

// The position is not used: the front-end translates before calling. The sphere's texture
// coordinates are used only while a texture is bound: sampling unit 0 with nothing bound gives
// black in GLES2, where the fixed pipeline would simply not texture.
void ofGLES2Renderer::drawSphere(float, float, float, float radius) {
  GLint boundTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  // The push, scale and pop keep the radius local to this draw. With radius 50, the unit mesh's
  // vertices land 50 units from the origin.
  pushMatrix();
  scale(radius, radius, radius);
  draw(sphereMesh, fillFlag == OF_FILLED ? OF_MESH_FILL : OF_MESH_WIREFRAME,
       sphereMesh.usingColors(), sphereMesh.usingTextures() && boundTexture != 0,
       sphereMesh.usingNormals());
  popMatrix();
}

void ofGLES2Renderer::draw(std::vector<ofPoint>& vertexData, ofPrimitiveMode drawMode) {
  // Empty input returns early, because drawPositions reads the first element.
  if (vertexData.empty()) return;
  drawPositions(vertexData.data(), vertexData.size(), ofGetGLPrimitiveMode(drawMode));
}

void ofGLES2Renderer::draw(ofPolyline& poly) {
  if (poly.size() == 0) return;
  // Closed polylines become a loop, so their last segment is drawn without a repeated point.
  drawPositions(poly.getVertices().data(), poly.size(),
                poly.isClosed() ? GL_LINE_LOOP : GL_LINE_STRIP);
}

// Fill and outlines in the path's own colours when it asks for them; the style colour and line
// width are restored afterwards.
void ofGLES2Renderer::draw(ofPath& shape) {
  // Saved by value before any shape colour replaces it.
  const ofFloatColor styleColor = currentColor;
  const bool useShapeColor = shape.getUseShapeColor();
  if (shape.isFilled()) {
    if (useShapeColor) setColor(shape.getFillColor());
    draw(shape.getTessellation(), OF_PRIMITIVE_TRIANGLES);
  }
  if (shape.hasOutline()) {
    if (useShapeColor) setColor(shape.getStrokeColor());
    setLineWidth(shape.getStrokeWidth());
    for (ofPolyline& outline : shape.getOutline()) draw(outline);
    // Restored to the style's width, not to the width in force before the call.
    setLineWidth(ofGetStyle().lineWidth);
  }
  // The colour is restored only when the shape's own colours were used.
  if (useShapeColor) setCurrentColor(styleColor);
}

void ofGLES2Renderer::drawMesh(ofMesh& mesh, GLenum glMode, bool useColors, bool useTextures,
                               bool useNormals) {
  if (mesh.hasVertices()) {
    // Each attribute is bound only when the mesh has that data, with the stride of its element
    // type.
    currentShader.setAttribute3fv("position", mesh.getVerticesPointer()->getPtr(), sizeof(ofVec3f));
  }
  if (mesh.hasNormals() && useNormals) {
    currentShader.setAttribute3fv("normal", mesh.getNormalsPointer()->getPtr(), sizeof(ofVec3f));
  }
  // Colours and texture coordinates are switched off when unused, so the uniform colour applies
  // and no earlier pointer is read.
  if (mesh.hasColors() && useColors) {
    currentShader.setAttribute4fv("color", &mesh.getColorsPointer()->r, sizeof(ofFloatColor));
    enableColors();
  } else {
    disableColors();
  }
  if (mesh.hasTexCoords() && useTextures) {
    currentShader.setAttribute2fv("texcoord", mesh.getTexCoordsPointer()->getPtr(),
                                  sizeof(ofVec2f));
    enableTexCoords();
  } else {
    disableTexCoords();
  }

  if (mesh.hasIndices() && mesh.usingIndices()) {
    // GL reads the indices as 16-bit unsigned values, so index values above 65535 cannot be
    // expressed.
    glDrawElements(glMode, static_cast<GLsizei>(mesh.getNumIndices()), GL_UNSIGNED_SHORT,
                   mesh.getIndexPointer());
  } else {
    glDrawArrays(glMode, 0, static_cast<GLsizei>(mesh.getNumVertices()));
  }

  // Switched off whenever the mesh has that data, whether or not it was used, leaving the next
  // draw in the default state.
  if (mesh.hasColors()) disableColors();
  if (mesh.hasNormals()) disableNormals();
  if (mesh.hasTexCoords()) disableTexCoords();
}

void ofGLES2Renderer::draw(ofMesh& vertexData, bool useColors, bool useTextures, bool useNormals) {
  drawMesh(vertexData, ofGetGLPrimitiveMode(vertexData.getMode()), useColors, useTextures,
           useNormals);
}

void ofGLES2Renderer::draw(ofMesh& vertexData, ofPolyRenderMode renderType, bool useColors,
                           bool useTextures, bool useNormals) {
  GLenum glMode;
  // Points and wireframe draw the same vertex or index list as GL_POINTS or GL_LINES. Every other
  // mode uses the mesh's own primitive.
  switch (renderType) {
    case OF_MESH_POINTS:
      glMode = GL_POINTS;
      break;
    case OF_MESH_WIREFRAME:
      glMode = GL_LINES;
      break;
    default:
      glMode = ofGetGLPrimitiveMode(vertexData.getMode());
      break;
  }
  drawMesh(vertexData, glMode, useColors, useTextures, useNormals);
}

namespace {
// The image draw of every pixel type: the image's texture, subsection (sx, sy, sw, sh) into
// (x, y, z, w, h), with texture coordinates on and per-vertex colours off.
template <class Image>
void drawImage(ofGLES2Renderer& renderer, Image& image, float x, float y, float z, float w, float h,
               float sx, float sy, float sw, float sh) {
  // An image without a texture is skipped silently. Texture coordinates go on so that unit 0 is
  // sampled, and per-vertex colours go off so the current colour tints the image.
  if (!image.isUsingTexture()) return;
  renderer.enableTexCoords();
  renderer.disableColors();
  ofTexture& texture = image.getTextureReference();
  if (texture.isAllocated()) {
    texture.drawSubsection(x, y, z, w, h, sx, sy, sw, sh);
  } else {
    ofLogWarning() << "ofGLRenderer::draw(): texture is not allocated";
  }
  // Switched off again, so the shape draws that follow are not textured.
  renderer.disableTexCoords();
}
}  // namespace

void ofGLES2Renderer::draw(ofImage& image, float x, float y, float z, float w, float h, float sx,
                           float sy, float sw, float sh) {
  drawImage(*this, image, x, y, z, w, h, sx, sy, sw, sh);
}

void ofGLES2Renderer::draw(ofFloatImage& image, float x, float y, float z, float w, float h,
                           float sx, float sy, float sw, float sh) {
  drawImage(*this, image, x, y, z, w, h, sx, sy, sw, sh);
}

void ofGLES2Renderer::draw(ofShortImage& image, float x, float y, float z, float w, float h,
                           float sx, float sy, float sw, float sh) {
  drawImage(*this, image, x, y, z, w, h, sx, sy, sw, sh);
}

void ofGLES2Renderer::drawString(std::string text, float x, float y, float z, ofDrawBitmapMode) {
  // The draw mode is ignored, and the bitmap font places the text at (x, y, z).
  bitmapFont.draw(text, x, y, z);
}
