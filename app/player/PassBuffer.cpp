/*
 * Chooses a render-target format by trying it, and manages two same-sized textures with
 * framebuffers for ping-pong drawing. chooseFormat tests a half-float format on a throwaway 4x4
 * PassBuffer. make creates and clears both textures, then restores the framebuffer, texture
 * binding and clear colour found before. beginDrawing binds the framebuffer of the texture not
 * holding the last frame, and endDrawing makes that texture the front. release deletes the names
 * only while a context is current, but zeroes them either way.
 */
#include "PassBuffer.h"

#include <cstring>
#include <utility>

#include "ofGLUtils.h"

namespace {

// OpenGL ES 3's names, for a build against OpenGL ES 2.0's headers; the values are GL's.
constexpr GLint kRGBA16F = 0x881A;
constexpr GLenum kHalfFloat = 0x140B;
constexpr GLenum kHalfFloatOES = 0x8D61;

bool hasExtension(const char* name) {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // A null extension string counts as having no extensions.
  return extensions != nullptr && std::strstr(extensions, name) != nullptr;
}

// Whether GL makes a texture of `format` and draws into it.
bool drawsInto(const PassBuffer::Format& format) {
  // Errors are drained on both sides, so the probe's failed calls leave no error for later code to
  // find. The probe releases its names when it goes out of scope.
  while (glGetError() != GL_NO_ERROR) {
  }
  PassBuffer probe;
  const bool works = probe.make(4, 4, format);
  while (glGetError() != GL_NO_ERROR) {
  }
  return works;
}

}  // namespace

// With OpenGL ES 3 the probe uses the RGBA16F internal format with half-float data. With OpenGL ES
// 2.0 it keeps GL_RGBA and uses the OES half-float type, linear only with the filtering extension.
PassBuffer::Format PassBuffer::chooseFormat(bool es300Context) {
  Format halfFloat;
  halfFloat.floating = true;
  if (es300Context) {
    halfFloat.internalFormat = kRGBA16F;
    halfFloat.type = kHalfFloat;
    halfFloat.name = "RGBA16F";
    if (drawsInto(halfFloat)) return halfFloat;
  } else if (hasExtension("GL_OES_texture_half_float")) {
    halfFloat.type = kHalfFloatOES;
    halfFloat.linear = hasExtension("GL_OES_texture_half_float_linear");
    halfFloat.name = "RGBA half float";
    if (drawsInto(halfFloat)) return halfFloat;
  }
  // The default Format is RGBA8 with unsigned bytes, and no probe is made for it.
  return Format();
}

PassBuffer::PassBuffer(PassBuffer&& other) noexcept { *this = std::move(other); }

PassBuffer& PassBuffer::operator=(PassBuffer&& other) noexcept {
  if (this != &other) {
    // The object's own names are released first. The source's names are then zeroed, so its
    // destructor deletes nothing and its isMade() turns false.
    release();
    for (int i = 0; i < 2; i++) {
      textures[i] = std::exchange(other.textures[i], 0);
      framebuffers[i] = std::exchange(other.framebuffers[i], 0);
    }
    front = other.front;
    w = other.w;
    h = other.h;
  }
  return *this;
}

void PassBuffer::release() {
  if (ofGLContextIsCurrent()) {
    // Index 0 is checked alone because make generates both names of a pair together, and release
    // zeroes both together.
    if (framebuffers[0] != 0) glDeleteFramebuffers(2, framebuffers);
    if (textures[0] != 0) glDeleteTextures(2, textures);
  }
  for (int i = 0; i < 2; i++) textures[i] = framebuffers[i] = 0;
  w = h = 0;
}

bool PassBuffer::make(int width, int height, const Format& format) {
  release();
  // The bindings and clear colour are saved so that making a buffer in the middle of a frame does
  // not disturb the caller's GL state.
  GLint boundFramebuffer = 0, boundTexture = 0;
  GLfloat clearColour[4] = {};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  glGenTextures(2, textures);
  glGenFramebuffers(2, framebuffers);
  bool complete = true;
  for (int i = 0; i < 2; i++) {
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, width, height, 0, GL_RGBA, format.type,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i], 0);
    // Once one framebuffer is incomplete, `complete` stays false and the remaining clears are
    // skipped.
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
  glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  // On failure both pairs are deleted again, so a refused format leaves isMade() false and the
  // size at 0x0.
  if (!complete) {
    release();
    return false;
  }
  w = width;
  h = height;
  // After make, texture 0 is the front and counts as the last frame (transparent black).
  front = 0;
  return true;
}

void PassBuffer::beginDrawing() const {
  // Drawing goes into the texture not being read, so a pass can sample its own last frame while it
  // draws.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1 - front]);
  glViewport(0, 0, w, h);
}

void PassBuffer::endDrawing(bool mipmaps) {
  // The texture just drawn becomes the front, and its mipmaps are made only after this swap.
  front = 1 - front;
  if (!mipmaps) return;
  glBindTexture(GL_TEXTURE_2D, textures[front]);
  glGenerateMipmap(GL_TEXTURE_2D);
}
