/*
 * Owns one GL texture name. allocate() makes the name on first use and uploads the pixels, or
 * zeros when there are none. setSampling() sets wrap and filters on the same name. release()
 * deletes it only while a GL context is current. A move hands the name over and zeroes the source,
 * so only one object ever deletes it.
 */
#include "ShaderTexture.h"

#include <utility>
#include <vector>

#include "ofGLUtils.h"

ShaderTexture::ShaderTexture(ShaderTexture&& other) noexcept
    : name(std::exchange(other.name, 0)), w(other.w), h(other.h) {}

ShaderTexture& ShaderTexture::operator=(ShaderTexture&& other) noexcept {
  if (this != &other) {
    // Drops this object's own texture before taking the other's, so that name is not lost.
    release();
    name = std::exchange(other.name, 0);
    w = other.w;
    h = other.h;
  }
  return *this;
}

void ShaderTexture::release() {
  if (name != 0 && ofGLContextIsCurrent()) glDeleteTextures(1, &name);
  name = 0;
}

void ShaderTexture::allocate(int width, int height, int channels, const unsigned char* pixels) {
  static const GLenum formats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
  // A channel count outside 1..4 is uploaded as 4 bytes a pixel (GL_RGBA); 3 picks formats[2],
  // GL_RGB.
  const int bytes = channels >= 1 && channels <= 4 ? channels : 4;
  const GLenum format = formats[bytes - 1];
  std::vector<unsigned char> zeros;
  if (pixels == nullptr) {  // GL leaves a texture without data undefined
    zeros.assign(static_cast<size_t>(width) * height * bytes, 0);
    pixels = zeros.data();
  }
  if (name == 0) glGenTextures(1, &name);
  w = width;
  h = height;
  glBindTexture(GL_TEXTURE_2D, name);
  // Tightly packed rows need not start on 4-byte boundaries (5 RGB pixels are 15 bytes), so
  // unpacking goes byte by byte for this upload and back to GL's default of 4 afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
               GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void ShaderTexture::setSampling(GLint wrap, GLint minFilter) {
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  // Magnification has no mipmap filters, so any minification but GL_NEAREST magnifies linearly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                  minFilter == GL_NEAREST ? GL_NEAREST : GL_LINEAR);
  if (minFilter == GL_LINEAR_MIPMAP_LINEAR) glGenerateMipmap(GL_TEXTURE_2D);
}
