// ShaderTexture: one GL texture that a user's shader samples, of exactly the size it is given
// (OpenGL ES 2.0 samples such a texture when it is clamped and not mipmapped; the caller sees to
// that), with its wrap and filter. The owner of its GL name: deleted when it goes, while a
// context is current (after the context is gone, GL has let go of it already). Moves, never
// copies. Main (GL) thread only.
#pragma once

#include <GLES2/gl2.h>

class ShaderTexture {
 public:
  ShaderTexture() = default;
  ~ShaderTexture() { release(); }
  ShaderTexture(ShaderTexture&& other) noexcept;
  ShaderTexture& operator=(ShaderTexture&& other) noexcept;
  ShaderTexture(const ShaderTexture&) = delete;
  ShaderTexture& operator=(const ShaderTexture&) = delete;

  // A new texture of width x height: `channels` (1: grey, 2: grey and alpha, 3: RGB, 4: RGBA)
  // bytes per pixel, rows from t = 0 up, tightly packed; null: all zero. Left bound to the
  // active unit.
  void allocate(int width, int height, int channels, const unsigned char* pixels);
  // GL_REPEAT, GL_CLAMP_TO_EDGE or GL_MIRRORED_REPEAT; GL_NEAREST, GL_LINEAR or
  // GL_LINEAR_MIPMAP_LINEAR, for which the mipmaps are made.
  void setSampling(GLint wrap, GLint minFilter);

  GLuint id() const { return name; }
  int width() const { return w; }
  int height() const { return h; }

 private:
  void release();

  GLuint name = 0;
  int w = 0;
  int h = 0;
};
