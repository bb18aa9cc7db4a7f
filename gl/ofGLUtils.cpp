// ofGLUtils: renderer-kind queries, attribute switches and locations, GL enum translations and
// the counting of shared GL names.
#include "ofGLUtils.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <set>
#include <vector>

#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

// getType() returns a std::string, so these C strings are compared with it by content and not by
// pointer.
const char* const kGLES2Type = "GLES2";
const char* const kFixedGLType = "GL";

// The location the GLES2 renderer reports for one of its attribute names; 0 on a fixed-function
// renderer, -1 with no renderer.
int attributeLocation(int (ofGLES2Renderer::*lookup)()) {
  // Checked first, so an installed renderer that is not "GLES2" reports 0 for every attribute.
  // With no renderer this test is false and the GLES2 lookup below comes back empty, which gives
  // -1.
  if (ofGLIsFixedPipeline()) return 0;
  ofPtr<ofGLES2Renderer> renderer = ofGetGLES2Renderer();
  // The getter is called through a member-function pointer, so the four public location functions
  // all share this one path.
  return renderer ? (renderer.get()->*lookup)() : -1;
}

// Does nothing when no GL renderer is installed, so the enable and disable switches have no effect
// before ofSetCurrentRenderer or under a renderer that is not GL.
void forwardToGLRenderer(void (ofBaseGLRenderer::*operation)()) {
  ofPtr<ofBaseGLRenderer> renderer = ofGetGLRenderer();
  if (renderer) (renderer.get()->*operation)();
}

void logUnknownPixelFormat(ofPixelFormat pixelFormat) {
  ofLogError("ofGLUtils") << "Unknown GL type for this ofPixelFormat"
                          << static_cast<int>(pixelFormat) << "returning GL_LUMINANCE";
}

}  // namespace

bool ofGLIsFixedPipeline() {
  const ofPtr<ofBaseRenderer>& renderer = ofGetCurrentRenderer();
  return renderer && renderer->getType() != kGLES2Type;
}

ofPtr<ofGLES2Renderer> ofGetGLES2Renderer() {
  const ofPtr<ofBaseRenderer>& renderer = ofGetCurrentRenderer();
  // The type string is checked before the cast. If a renderer reports "GLES2" but is not an
  // ofGLES2Renderer, dynamic_pointer_cast yields an empty pointer.
  if (!renderer || renderer->getType() != kGLES2Type) return nullptr;
  return std::dynamic_pointer_cast<ofGLES2Renderer>(renderer);
}

ofPtr<ofBaseGLRenderer> ofGetGLRenderer() {
  // ledglow has no renderer collection (that serves PDF output only), so only the current
  // renderer itself can answer.
  const ofPtr<ofBaseRenderer>& renderer = ofGetCurrentRenderer();
  if (!renderer) return nullptr;
  const std::string type = renderer->getType();
  // Only the two GL renderer kinds pass. Any other type yields an empty pointer, which
  // forwardToGLRenderer treats as nothing to do.
  if (type != kGLES2Type && type != kFixedGLType) return nullptr;
  return std::dynamic_pointer_cast<ofBaseGLRenderer>(renderer);
}

// eglGetCurrentContext answers for the calling thread, so a context that is current only on
// another thread counts as none here.
bool ofGLContextIsCurrent() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

void ofRetainGLName(ofGLNameCounts& counts, GLuint name) {
  // Each retain adds one holder: retaining name 5 twice leaves counts[5] at 2.
  if (name != 0) counts[name]++;
}

bool ofReleaseGLName(ofGLNameCounts& counts, GLuint name, const char* unknownModule,
                     const char* unknownMessage, bool unknownIsError) {
  auto found = counts.find(name);
  // A name that was never retained lands here, including 0, which the retain side never enters.
  // Returning true tells the caller to delete it anyway.
  if (found == counts.end()) {
    if (unknownIsError) {
      ofLogError(unknownModule, unknownMessage);
    } else {
      ofLogWarning(unknownModule, unknownMessage);
    }
    return true;
  }
  // Worked example: a count of 2 drops to 1 and returns false, because a holder remains. A count
  // of 1 drops to 0, the entry is erased and true is returned.
  if (--found->second > 0) return false;
  counts.erase(found);
  return true;
}

void ofEnableVertices() { forwardToGLRenderer(&ofBaseGLRenderer::enableVertices); }
void ofEnableColorCoords() { forwardToGLRenderer(&ofBaseGLRenderer::enableColors); }
void ofEnableTexCoords() { forwardToGLRenderer(&ofBaseGLRenderer::enableTexCoords); }
void ofEnableNormals() { forwardToGLRenderer(&ofBaseGLRenderer::enableNormals); }
void ofDisableVertices() { forwardToGLRenderer(&ofBaseGLRenderer::disableVertices); }
void ofDisableColorCoords() { forwardToGLRenderer(&ofBaseGLRenderer::disableColors); }
void ofDisableTexCoords() { forwardToGLRenderer(&ofBaseGLRenderer::disableTexCoords); }
void ofDisableNormals() { forwardToGLRenderer(&ofBaseGLRenderer::disableNormals); }

int ofGetAttrLocationPosition() {
  return attributeLocation(&ofGLES2Renderer::getAttrLocationPosition);
}
int ofGetAttrLocationColor() { return attributeLocation(&ofGLES2Renderer::getAttrLocationColor); }
int ofGetAttrLocationNormal() { return attributeLocation(&ofGLES2Renderer::getAttrLocationNormal); }
int ofGetAttrLocationTexCoord() {
  return attributeLocation(&ofGLES2Renderer::getAttrLocationTexCoord);
}

GLenum ofGetGLInternalFormatFromPixelFormat(ofPixelFormat pixelFormat) {
  switch (pixelFormat) {
    case OF_PIXELS_MONO:
      return GL_LUMINANCE;
    case OF_PIXELS_RGB:
    case OF_PIXELS_RGB565:
      return GL_RGB;
    case OF_PIXELS_RGBA:
    // BGRA data gets an RGBA internal format. The two functions differ for BGRA only, where
    // ofGetGLTypeFromPixelFormat gives GL_BGRA_EXT.
    case OF_PIXELS_BGRA:
      return GL_RGBA;
  }
  // The switch has no default, so any value outside the listed cases falls through to this log and
  // GL_LUMINANCE.
  logUnknownPixelFormat(pixelFormat);
  return GL_LUMINANCE;
}

GLenum ofGetGLTypeFromPixelFormat(ofPixelFormat pixelFormat) {
  switch (pixelFormat) {
    case OF_PIXELS_MONO:
      return GL_LUMINANCE;
    case OF_PIXELS_RGB:
    case OF_PIXELS_RGB565:
      return GL_RGB;
    case OF_PIXELS_RGBA:
      return GL_RGBA;
    case OF_PIXELS_BGRA:
      // GL_BGRA_EXT comes from the gl2ext.h header included above. Every other format maps to the
      // same constant as its internal format.
      return GL_BGRA_EXT;
  }
  logUnknownPixelFormat(pixelFormat);
  return GL_LUMINANCE;
}

GLenum ofGetGLPrimitiveMode(ofPrimitiveMode mode) {
  switch (mode) {
    case OF_PRIMITIVE_TRIANGLES:
      return GL_TRIANGLES;
    case OF_PRIMITIVE_TRIANGLE_STRIP:
      return GL_TRIANGLE_STRIP;
    case OF_PRIMITIVE_TRIANGLE_FAN:
      return GL_TRIANGLE_FAN;
    case OF_PRIMITIVE_LINES:
      return GL_LINES;
    case OF_PRIMITIVE_LINE_STRIP:
      return GL_LINE_STRIP;
    case OF_PRIMITIVE_LINE_LOOP:
      return GL_LINE_LOOP;
    case OF_PRIMITIVE_POINTS:
      return GL_POINTS;
  }
  // Values outside the seven listed modes are logged, and the caller gets GL_TRIANGLES.
  ofLog(OF_LOG_ERROR,
        "asked for unsupported or non existant primitive mode %d returning GL_TRIANGLES",
        static_cast<int>(mode));
  return GL_TRIANGLES;
}

ofPrimitiveMode ofGetOFPrimitiveMode(GLenum mode) {
  switch (mode) {
    case GL_TRIANGLES:
      return OF_PRIMITIVE_TRIANGLES;
    case GL_TRIANGLE_STRIP:
      return OF_PRIMITIVE_TRIANGLE_STRIP;
    case GL_TRIANGLE_FAN:
      return OF_PRIMITIVE_TRIANGLE_FAN;
    case GL_LINES:
      return OF_PRIMITIVE_LINES;
    case GL_LINE_STRIP:
      return OF_PRIMITIVE_LINE_STRIP;
    case GL_LINE_LOOP:
      return OF_PRIMITIVE_LINE_LOOP;
    case GL_POINTS:
      return OF_PRIMITIVE_POINTS;
  }
  // This function and ofGetGLPrimitiveMode map the same seven pairs in opposite directions. Any
  // other GL constant is logged and becomes OF_PRIMITIVE_TRIANGLES.
  ofLog(OF_LOG_ERROR, "asked for non existant primitive mode %u returning OF_PRIMITIVE_TRIANGLES",
        static_cast<unsigned>(mode));
  return OF_PRIMITIVE_TRIANGLES;
}

GLenum ofGetGLPolyMode(ofPolyRenderMode mode) {
  (void)mode;
  return 0;
}

ofPolyRenderMode ofGetOFPolyMode(GLenum mode) {
  (void)mode;
  return OF_MESH_FILL;
}

bool ofCheckGLExtension(const std::string& name) {
  // glGetString returns null when no context is current, hence the early false.
  const GLubyte* extensions = glGetString(GL_EXTENSIONS);
  if (extensions == nullptr) return false;  // no current context
  const std::vector<std::string> words =
      ofSplitString(reinterpret_cast<const char*>(extensions), " ", false, false);
  // The set gives an exact-word lookup and collapses duplicate words.
  const std::set<std::string> advertised(words.begin(), words.end());
  return advertised.count(name) > 0;
}
