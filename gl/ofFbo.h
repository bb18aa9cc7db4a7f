// ofFbo: an off-screen render target: a GL framebuffer object with colour textures (ofTexture)
// and optional depth and stencil renderbuffers. Between begin() and end() the renderer draws
// into it with a view fitted to it, and restores its own view afterwards; the colour texture
// then draws like any texture. Sizes are rounded up to powers of two in GL memory.
// The framebuffer entry points are looked up by name at run time (OES names for a fixed-function
// renderer); without them nothing can be allocated. Multisampling and depth textures do not
// exist on OpenGL ES 2.0: such requests are logged and served without them. GL names are shared
// between copies and counted process-wide. Main (GL) thread only.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <vector>

#include "ofBaseDraws.h"
#include "ofBaseHasTexture.h"
#include "ofPixels.h"
#include "ofTexture.h"

class ofFbo : public ofBaseDraws, public ofBaseHasTexture {
 public:
  struct Settings {
    Settings();

    int width = 0;   // 0: the window width at allocation
    int height = 0;  // 0: the window height
    int numColorBuffers = 1;
    bool useDepth = false;  // depth always comes with stencil, as one packed buffer
    bool useStencil = false;
    bool depthStencilAsTexture = false;  // not available: renderbuffers are used
    GLenum textureTarget = GL_TEXTURE_2D;
    GLint internalFormat = GL_RGBA;
    GLint depthStencilInternalFormat = GL_DEPTH_COMPONENT24_OES;
    GLint wrapModeS = GL_CLAMP_TO_EDGE;
    GLint wrapModeT = GL_CLAMP_TO_EDGE;
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    int numSamples = 0;  // not available: always 0 after allocation
  };

  ofFbo();
  ofFbo(const ofFbo& other);
  ofFbo& operator=(const ofFbo& other);
  ~ofFbo() override;

  // Colour only (no depth or stencil), GL_TEXTURE_2D; other settings as they were.
  void allocate(int width, int height, int internalFormat = GL_RGBA, int numSamples = 0);
  // Releases what the framebuffer held, then builds it; isAllocated() tells whether the result
  // is complete.
  void allocate(Settings settings = Settings());
  bool isAllocated() const { return allocated; }

  // Redirects drawing into the framebuffer: the renderer's view is saved, the viewport set to
  // the framebuffer's size without flip and, with setupScreen, a perspective screen set-up
  // fitted to it (origin bottom-left, y up). Nothing happens while not allocated.
  void begin(bool setupScreen = true);
  void end();

  // Raw binding. The outermost bind saves the current binding; one unbind restores it.
  void bind();
  void unbind();

  using ofBaseDraws::draw;
  void draw(float x, float y) override;
  void draw(float x, float y, float w, float h) override;

  // Texture i (default: the default texture index) with its extents set to the used part. An
  // index without texture is logged and answers an unallocated texture.
  ofTexture& getTextureReference() override;
  ofTexture& getTextureReference(int attachmentPoint);
  // Textures always exist while allocated.
  void setUseTexture(bool useTexture) override { (void)useTexture; }

  // Forwarded to the default texture.
  void setAnchorPercent(float xPct, float yPct) override;
  void setAnchorPoint(float x, float y) override;
  void resetAnchor() override;

  // The requested size, not the power-of-two size.
  float getWidth() const override { return settings.width; }
  float getHeight() const override { return settings.height; }

  GLuint getFbo() const { return fbo; }
  GLuint getDepthBuffer() const { return depthBuffer; }
  GLuint getStencilBuffer() const { return stencilBuffer; }
  int getNumTextures() const { return static_cast<int>(textures.size()); }
  void setDefaultTextureIndex(int index) { defaultTextureIndex = index; }
  int getDefaultTextureIndex() const { return defaultTextureIndex; }
  // Logs "fbo not allocated with depthAsTexture" unless requested; never allocated here.
  ofTexture& getDepthTexture();

  // Reads the framebuffer's contents, bottom row first as GL stores them, into pixels
  // (re)allocated at the framebuffer's size. The attachment point is not used.
  void readToPixels(ofPixels_<unsigned char>& pixels, int attachmentPoint = 0);
  void readToPixels(ofPixels_<unsigned short>& pixels, int attachmentPoint = 0);
  void readToPixels(ofPixels_<float>& pixels, int attachmentPoint = 0);

  // True unless a fixed-function renderer lacks GL_OES_framebuffer_object; logs the extensions.
  static bool checkGLSupport();
  // Limits; -1 (unknown) on this platform.
  static int maxSamples();
  static int maxDrawBuffers();
  static int maxColorAttachments();

 private:
  void destroy();
  void copyFrom(const ofFbo& other);
  void createAndAttachTexture(int attachmentIndex);
  GLuint createAndAttachRenderbuffer(GLenum internalFormat, GLenum attachmentPoint);
  bool checkStatus();
  template <typename PixelType>
  void readPixels(ofPixels_<PixelType>& pixels, GLenum glType);

  static int _maxSamples;
  static int _maxDrawBuffers;
  static int _maxColorAttachments;

  Settings settings;
  int bindCount = 0;
  GLuint fbo = 0;
  GLuint depthBuffer = 0;
  GLuint stencilBuffer = 0;  // the same name as depthBuffer when both are in use
  GLint savedFramebuffer = 0;
  std::vector<ofTexture> textures;
  ofTexture depthTexture;
  int defaultTextureIndex = 0;
  bool allocated = false;
};
