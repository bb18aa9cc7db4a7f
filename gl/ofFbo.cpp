// ofFbo: run-time lookup of the framebuffer entry points, the framebuffer and renderbuffer name
// tables, allocation with its completeness check, begin/end redirection and read-back.
#include "ofFbo.h"

#include <dlfcn.h>

#include <EGL/egl.h>

#include <string>

#include "ofAppRunner.h"
#include "ofBaseGLRenderer.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofMath.h"

namespace {

// The framebuffer entry points, found by name once per process.
struct FramebufferFunctions {
  // Each pointer stays null until lookUp finds its symbol.
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  // allFound is true only when all nine lookups succeeded. allocate and bind test it before using
  // any pointer.
  bool allFound = false;
};

// The process's global symbols first, then the EGL loader; a missing one is logged and stays
// null.
template <typename Function>
bool lookUp(Function& function, const std::string& name) {
  // RTLD_DEFAULT searches the symbols already loaded into the process; eglGetProcAddress is tried
  // only when that fails.
  void* address = dlsym(RTLD_DEFAULT, name.c_str());
  if (address == nullptr) address = reinterpret_cast<void*>(eglGetProcAddress(name.c_str()));
  if (address == nullptr) {
    ofLogError("ofFbo") << "GL entry point " << name << " not found";
    return false;
  }
  function = reinterpret_cast<Function>(address);
  return true;
}

// The results are combined with &= rather than &&, so every lookup still runs after a failure and
// every missing name is logged. On a fixed-function renderer the names gain the suffix, for
// example glGenFramebuffersOES.
FramebufferFunctions lookUpFramebufferFunctions() {
  // A fixed-function renderer reaches framebuffers through the OES extension.
  const std::string suffix = ofGLIsFixedPipeline() ? "OES" : "";
  FramebufferFunctions f;
  bool found = lookUp(f.genFramebuffers, "glGenFramebuffers" + suffix);
  found &= lookUp(f.deleteFramebuffers, "glDeleteFramebuffers" + suffix);
  found &= lookUp(f.deleteRenderbuffers, "glDeleteRenderbuffers" + suffix);
  found &= lookUp(f.bindFramebuffer, "glBindFramebuffer" + suffix);
  found &= lookUp(f.bindRenderbuffer, "glBindRenderbuffer" + suffix);
  found &= lookUp(f.renderbufferStorage, "glRenderbufferStorage" + suffix);
  found &= lookUp(f.framebufferRenderbuffer, "glFramebufferRenderbuffer" + suffix);
  found &= lookUp(f.framebufferTexture2D, "glFramebufferTexture2D" + suffix);
  found &= lookUp(f.checkFramebufferStatus, "glCheckFramebufferStatus" + suffix);
  f.allFound = found;
  return f;
}

// A function-local static, so the lookup runs once per process on the first call, and later calls
// reuse its result. The choice between OES and core names is fixed by the pipeline reported at
// that first call.
const FramebufferFunctions& gl() {
  static const FramebufferFunctions functions = lookUpFramebufferFunctions();
  return functions;
}

// Holders of each framebuffer / renderbuffer name. Never destroyed, so framebuffers that die
// during static destruction still find them.
ofGLNameCounts& getIdsFB() {
  static auto* ids = new ofGLNameCounts();
  return *ids;
}

ofGLNameCounts& getIdsRB() {
  static auto* ids = new ofGLNameCounts();
  return *ids;
}

// OES_framebuffer_object's status for attachments of mixed formats (absent from the GLES2 headers).
const GLenum kFramebufferIncompleteFormats = 0x8CDA;

const char* const kUnknownIdMessage =
    "releasing id not found, this shouldn't be happening releasing anyway";

// Retaining a name adds a holder. Copies of an ofFbo therefore share one GL framebuffer and its
// renderbuffers, and each copy's destroy releases its own hold.
void retainFB(GLuint id) { ofRetainGLName(getIdsFB(), id); }
void retainRB(GLuint id) { ofRetainGLName(getIdsRB(), id); }

// Names exist only once every entry point was found; after EGL teardown they died with their
// context and are only forgotten.
void releaseFB(GLuint id) {
  // Id 0 means nothing was generated, so it is never counted. The GL object is deleted only when
  // ofReleaseGLName answers true and a context is current.
  if (id == 0) return;
  if (ofReleaseGLName(getIdsFB(), id, "ofFbo", kUnknownIdMessage) && ofGLContextIsCurrent()) {
    gl().deleteFramebuffers(1, &id);
  }
}

void releaseRB(GLuint id) {
  if (id == 0) return;
  if (ofReleaseGLName(getIdsRB(), id, "ofFbo", kUnknownIdMessage) && ofGLContextIsCurrent()) {
    gl().deleteRenderbuffers(1, &id);
  }
}

// Gives the channel count used to size read-back buffers. Any format not listed, such as
// GL_LUMINANCE or GL_ALPHA, counts as one channel.
int channelsOfFormat(GLint glFormat) {
  switch (glFormat) {
    case GL_RGBA:
      return 4;
    case GL_RGB:
      return 3;
    case GL_LUMINANCE_ALPHA:
      return 2;
    default:
      return 1;
  }
}

}  // namespace

// -1 means the limit has not been read. allocate clamps samples only when maxSamples reports a
// value of 0 or more.
int ofFbo::_maxSamples = -1;
int ofFbo::_maxDrawBuffers = -1;
int ofFbo::_maxColorAttachments = -1;

ofFbo::Settings::Settings() = default;

// Constructing any ofFbo triggers the one-time entry point lookup.
ofFbo::ofFbo() { gl(); }

// The copy takes the other's GL names and retains them, so both objects hold the same framebuffer.
ofFbo::ofFbo(const ofFbo& other) { copyFrom(other); }

// Without the self-check, destroy would release the names before copyFrom retained them again, and
// the last holder could delete them in between.
ofFbo& ofFbo::operator=(const ofFbo& other) {
  if (this == &other) return *this;
  destroy();
  copyFrom(other);
  return *this;
}

ofFbo::~ofFbo() { destroy(); }

// bindCount and savedFramebuffer are copied as well, so a copy made between bind and unbind
// restores the same previous binding.
void ofFbo::copyFrom(const ofFbo& other) {
  settings = other.settings;
  bindCount = other.bindCount;
  fbo = other.fbo;
  allocated = other.allocated;
  savedFramebuffer = other.savedFramebuffer;
  textures = other.textures;
  defaultTextureIndex = other.defaultTextureIndex;
  depthBuffer = other.depthBuffer;
  stencilBuffer = other.stencilBuffer;
  retainFB(fbo);
  retainRB(depthBuffer);
  retainRB(stencilBuffer);
}

// Each name is zeroed right after its release. A second destroy, such as the destructor after an
// assignment, then meets 0 and releases nothing twice.
void ofFbo::destroy() {
  releaseFB(fbo);
  fbo = 0;
  releaseRB(depthBuffer);
  depthBuffer = 0;
  releaseRB(stencilBuffer);
  stencilBuffer = 0;
  textures.clear();
  bindCount = 0;
  allocated = false;
}

// Only a fixed-function pipeline needs the OES extension; otherwise framebuffers are taken as
// available.
bool ofFbo::checkGLSupport() {
  if (ofGLIsFixedPipeline() && !ofCheckGLExtension("GL_OES_framebuffer_object")) {
    ofLogError("ofFbo") << "FBO not supported by this graphics card";
    return false;
  }
  ofLogVerbose("ofFbo") << "FBO supported";
  const GLubyte* extensions = glGetString(GL_EXTENSIONS);
  ofLogVerbose("ofFbo") << (extensions ? reinterpret_cast<const char*>(extensions) : "");
  return true;
}

int ofFbo::maxSamples() {
  if (_maxSamples < 0) checkGLSupport();
  return _maxSamples;
}

int ofFbo::maxDrawBuffers() {
  if (_maxDrawBuffers < 0) checkGLSupport();
  return _maxDrawBuffers;
}

int ofFbo::maxColorAttachments() {
  if (_maxColorAttachments < 0) checkGLSupport();
  return _maxColorAttachments;
}

// Only size, format and samples come from the arguments. Depth and stencil are switched off and
// the target is set to GL_TEXTURE_2D. Every other setting, such as numColorBuffers, wrap modes and
// filters, keeps its earlier value.
void ofFbo::allocate(int width, int height, int internalFormat, int numSamples) {
  settings.width = width;
  settings.height = height;
  settings.internalFormat = internalFormat;
  settings.numSamples = numSamples;
  settings.useDepth = false;
  settings.useStencil = false;
  settings.textureTarget = GL_TEXTURE_2D;
  allocate(settings);
}

// The settings arrive by value, so the adjustments below never reach the caller. The order
// matters: check the entry points and support, destroy any previous buffers, fill a zero width or
// height from the window, clamp the samples, then generate and bind the framebuffer so every later
// attachment goes to it.
void ofFbo::allocate(Settings s) {
  if (!gl().allFound) {
    ofLogError("ofFbo") << "framebuffer entry points missing, not allocating";
    return;
  }
  if (!checkGLSupport()) return;
  destroy();

  if (s.width == 0) s.width = ofGetWidth();
  if (s.height == 0) s.height = ofGetHeight();
  if (s.numSamples > maxSamples() && maxSamples() >= 0) {
    ofLogWarning("ofFbo") << "clamping numSamples (" << s.numSamples << ") to maxSamples ("
                          << maxSamples() << ")";
    s.numSamples = maxSamples();
  }
  settings = s;

  // Retained right after generation, so its count matches the single releaseFB in destroy.
  gl().genFramebuffers(1, &fbo);
  retainFB(fbo);
  bind();

  if (settings.depthStencilAsTexture && settings.numSamples != 0) {
    ofLogWarning("ofFbo") << "multisampling not supported with depth as texture, setting 0 samples";
    settings.numSamples = 0;
  }
  // Asking for depth always brings stencil with it, served by the packed buffer below.
  if (settings.useDepth) settings.useStencil = true;
  if (settings.depthStencilAsTexture) {
    settings.depthStencilAsTexture = false;
    ofLogWarning("ofFbo") << "ofFbo::Settings depthStencilAsTexture is not available for iOS"
                          << std::endl;
  }

  // createAndAttachRenderbuffer does not retain. The packed buffer is retained once for
  // depthBuffer and once for stencilBuffer, so destroy's two releaseRB calls take its count from 2
  // to 0.
  if (settings.useDepth) {
    // One packed buffer serves both attachment points.
    settings.depthStencilInternalFormat = GL_DEPTH24_STENCIL8_OES;
    depthBuffer =
        createAndAttachRenderbuffer(settings.depthStencilInternalFormat, GL_DEPTH_ATTACHMENT);
    gl().framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                 depthBuffer);
    stencilBuffer = depthBuffer;
    retainRB(depthBuffer);
    retainRB(stencilBuffer);
  } else if (settings.useStencil) {
    settings.depthStencilInternalFormat = GL_STENCIL_INDEX8;
    stencilBuffer = createAndAttachRenderbuffer(GL_STENCIL_INDEX8, GL_STENCIL_ATTACHMENT);
    retainRB(stencilBuffer);
  }

  // Whatever the clamp left, settings.numSamples is 0 once allocation goes past this point.
  if (settings.numSamples != 0) {
    ofLogWarning("ofFbo") << "multisampling not supported in opengles";
    settings.numSamples = 0;
  }
  // Texture i is attached at GL_COLOR_ATTACHMENT0 + i and stored at index i of textures. With
  // numColorBuffers 0 no colour attachment is made, and the status check decides.
  for (int i = 0; i < settings.numColorBuffers; i++) createAndAttachTexture(i);

  // begin, end, draw and readPixels do nothing while allocated is false. The unbind restores the
  // framebuffer that was bound before allocate.
  allocated = checkStatus();
  unbind();
}

// Binds the framebuffer directly, outside the bind count, so the attachment lands on this fbo. The
// texture is stored only after it is attached at mip level 0.
void ofFbo::createAndAttachTexture(int attachmentIndex) {
  ofLogNotice() << "bind framebuffer";
  gl().bindFramebuffer(GL_FRAMEBUFFER, fbo);

  ofLogNotice() << "allocate texture";
  ofTexture texture;
  texture.allocate(settings.width, settings.height, settings.internalFormat,
                   settings.textureTarget != GL_TEXTURE_2D);
  texture.setTextureWrap(settings.wrapModeS, settings.wrapModeT);
  texture.setTextureMinMagFilter(settings.minFilter, settings.magFilter);

  ofLogNotice() << "framebuffertexture2d";
  const ofTextureData& data = texture.getTextureData();
  gl().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + attachmentIndex,
                            data.textureTarget, data.textureId, 0);
  textures.push_back(texture);
}

// Returns the new name without retaining it; allocate retains it once per field that holds it.
GLuint ofFbo::createAndAttachRenderbuffer(GLenum internalFormat, GLenum attachmentPoint) {
  GLuint buffer = 0;
  glGenRenderbuffers(1, &buffer);
  gl().bindRenderbuffer(GL_RENDERBUFFER, buffer);
  // The same power-of-two size as the colour textures.
  gl().renderbufferStorage(GL_RENDERBUFFER, internalFormat, ofNextPow2(settings.width),
                           ofNextPow2(settings.height));
  gl().framebufferRenderbuffer(GL_FRAMEBUFFER, attachmentPoint, GL_RENDERBUFFER, buffer);
  return buffer;
}

// Only GL_FRAMEBUFFER_COMPLETE counts as success; every other status is logged by name, or by
// number when unknown.
bool ofFbo::checkStatus() {
  const GLenum status = gl().checkFramebufferStatus(GL_FRAMEBUFFER);
  switch (status) {
    case GL_FRAMEBUFFER_COMPLETE:
      ofLogVerbose("ofFbo") << "FRAMEBUFFER_COMPLETE - OK";
      return true;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
      ofLogError("ofFbo") << "FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
      return false;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
      ofLogError("ofFbo") << "FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
      return false;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
      ofLogError("ofFbo") << "FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
      return false;
    case kFramebufferIncompleteFormats:
      ofLogError("ofFbo") << "FRAMEBUFFER_INCOMPLETE_FORMATS";
      return false;
    case GL_FRAMEBUFFER_UNSUPPORTED:
      ofLogError("ofFbo") << "FRAMEBUFFER_UNSUPPORTED";
      return false;
    default:
      ofLogError("ofFbo") << "UNKNOWN ERROR " << status;
      return false;
  }
}

// Only the outermost bind saves the current binding and switches to this framebuffer; nested binds
// just count. One unbind restores the saved binding and clears the count, however deep the nesting
// was.
void ofFbo::bind() {
  if (!gl().allFound) return;
  if (bindCount == 0) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    gl().bindFramebuffer(GL_FRAMEBUFFER, fbo);
  }
  bindCount++;
}

void ofFbo::unbind() {
  if (bindCount == 0) return;
  gl().bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
  bindCount = 0;
}

// The view is pushed before the viewport changes and popped last in end, so the caller's viewport
// and matrices return after end. The renderer is told the current FBO between those steps, and the
// bind comes last.
void ofFbo::begin(bool setupScreen) {
  if (!allocated) return;
  ofPushView();
  if (ofPtr<ofBaseGLRenderer> renderer = ofGetGLRenderer()) renderer->setCurrentFBO(this);
  ofViewport(0, 0, getWidth(), getHeight(), false);
  if (setupScreen) {
    ofSetupScreenPerspective(getWidth(), getHeight(), ofGetOrientation(), false, 60, 0, 0);
  }
  bind();
}

void ofFbo::end() {
  if (!allocated) return;
  unbind();
  if (ofPtr<ofBaseGLRenderer> renderer = ofGetGLRenderer()) renderer->setCurrentFBO(nullptr);
  ofPopView();
}

// Draws at the allocated size, after any zero width or height was replaced by the window's.
void ofFbo::draw(float x, float y) { draw(x, y, settings.width, settings.height); }

void ofFbo::draw(float x, float y, float w, float h) {
  if (allocated) getTextureReference().draw(x, y, w, h);
}

ofTexture& ofFbo::getTextureReference() { return getTextureReference(defaultTextureIndex); }

// An out-of-range index logs an error and returns one shared empty texture, created on the first
// bad call and kept for the process. For a 2D target, maxS and maxT are set to the used fraction
// of the next power of two, clamped to 0..1. For example, width 100 gives 100 / 128 = 0.78125.
// Other targets get pixel extents. They are recomputed on every call, so values set elsewhere are
// overwritten.
ofTexture& ofFbo::getTextureReference(int attachmentPoint) {
  if (attachmentPoint < 0 || attachmentPoint >= getNumTextures()) {
    ofLogError("ofFbo") << "getTextureReference(): no texture " << attachmentPoint;
    static ofTexture* noTexture = new ofTexture();
    return *noTexture;
  }
  ofTexture& texture = textures[attachmentPoint];
  ofTextureData& data = texture.getTextureData();
  if (data.textureTarget == GL_TEXTURE_2D) {
    const float w = texture.getWidth(), h = texture.getHeight();
    data.maxS = ofMap(w, 0, ofNextPow2(static_cast<int>(w)), 0, 1, true);
    data.maxT = ofMap(h, 0, ofNextPow2(static_cast<int>(h)), 0, 1, true);
  } else {
    data.maxS = texture.getWidth();
    data.maxT = texture.getHeight();
  }
  return texture;
}

// The anchor calls act on the default texture, which draw uses.
void ofFbo::setAnchorPercent(float xPct, float yPct) {
  getTextureReference().setAnchorPercent(xPct, yPct);
}

void ofFbo::setAnchorPoint(float x, float y) { getTextureReference().setAnchorPoint(x, y); }

void ofFbo::resetAnchor() { getTextureReference().resetAnchor(); }

// Logs when the settings lack depthStencilAsTexture, and returns depthTexture either way.
ofTexture& ofFbo::getDepthTexture() {
  if (!settings.depthStencilAsTexture) {
    ofLogError("ofFbo") << "fbo not allocated with depthAsTexture";
  }
  return depthTexture;
}

// Each overload passes readPixels the GL type that matches its pixel type.
void ofFbo::readToPixels(ofPixels_<unsigned char>& pixels, int attachmentPoint) {
  (void)attachmentPoint;
  readPixels(pixels, GL_UNSIGNED_BYTE);
}

void ofFbo::readToPixels(ofPixels_<unsigned short>& pixels, int attachmentPoint) {
  (void)attachmentPoint;
  readPixels(pixels, GL_UNSIGNED_SHORT);
}

void ofFbo::readToPixels(ofPixels_<float>& pixels, int attachmentPoint) {
  (void)attachmentPoint;
  readPixels(pixels, GL_FLOAT);
}

// The format comes from the allocation's internal format. Pack alignment 1 keeps rows tightly
// packed, so RGB at width 10 reads 30 bytes per row rather than padding to 32, matching the buffer
// size. The old alignment is restored afterwards. bind and unbind make the read come from this
// framebuffer and put back the previous binding.
template <typename PixelType>
void ofFbo::readPixels(ofPixels_<PixelType>& pixels, GLenum glType) {
  if (!allocated) return;
  GLenum glFormat = 0, byteType = 0;
  ofGetGlFormatAndType(settings.internalFormat, glFormat, byteType);
  // Sized here so that GL never writes past the buffer.
  pixels.allocate(settings.width, settings.height, channelsOfFormat(glFormat));
  GLint savedAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &savedAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  bind();
  glReadPixels(0, 0, settings.width, settings.height, glFormat, glType, pixels.getPixels());
  unbind();
  glPixelStorei(GL_PACK_ALIGNMENT, savedAlignment);
}
