// PassBuffer: where one buffer of a multipass shader is drawn: two textures, each with its
// framebuffer, drawn into in turn (ping-pong), so that a pass reads its own last frame from one
// while it draws into the other, and every other pass reads the one drawn last. Floating point
// where the context renders into it (RGBA16F with OpenGL ES 3, half floats with OpenGL ES 2.0's
// EXT_color_buffer_half_float), else 8 bits per channel (values clamped to 0..1, in steps of
// 1/255), which chooseFormat() finds out once by trying. Made transparent black at a size, and
// made again, black, at another. The owner of its GL names, released while a context is current.
// Main (GL) thread only; moves, never copies.
#pragma once

#include <GLES2/gl2.h>

class PassBuffer {
 public:
  struct Format {
    GLint internalFormat = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    bool floating = false;
    bool linear = true;  // filtered linearly (half floats on OpenGL ES 2.0 may not be)
    const char* name = "RGBA8";
  };

  // The best format the current context draws into.
  static Format chooseFormat(bool es300Context);

  PassBuffer() = default;
  ~PassBuffer() { release(); }
  PassBuffer(PassBuffer&& other) noexcept;
  PassBuffer& operator=(PassBuffer&& other) noexcept;
  PassBuffer(const PassBuffer&) = delete;
  PassBuffer& operator=(const PassBuffer&) = delete;

  // Both textures at width x height, transparent black. False (nothing made) when GL cannot
  // draw into them.
  bool make(int width, int height, const Format& format);
  bool isMade() const { return framebuffers[0] != 0; }
  int width() const { return w; }
  int height() const { return h; }
  // The texture holding the frame drawn last.
  GLuint lastFrame() const { return textures[front]; }

  // Binds the other texture's framebuffer, with the viewport over it: what follows draws there.
  void beginDrawing() const;
  // What was drawn is the last frame now; its mipmaps are made when `mipmaps`.
  void endDrawing(bool mipmaps);

 private:
  void release();

  GLuint textures[2] = {};
  GLuint framebuffers[2] = {};
  int front = 0;
  int w = 0;
  int h = 0;
};
