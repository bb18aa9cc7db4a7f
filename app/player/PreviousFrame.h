// PreviousFrame: what the last frame drew, for a shader that reads it: GLSL sandbox's
// `backbuffer`. Kept only while the program in use declares the sampler: then, after each frame's
// rectangle, the picture is copied on the GPU into a texture of the picture's size, which the
// next frame samples (transparent black before the first). It is remade, black, when the size
// changes.
// A frame allocates nothing; the copy happens only for a program that reads it.
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "ShaderTexture.h"

class PreviousFrame {
 public:
  // A newly linked program (0: none that reads it): its sampler2D `name` if it has one, read
  // from texture unit `unit` (said once when the GPU has no such unit; `shaderName` for that).
  void locate(GLuint program, const char* name, int unit, const std::string& shaderName);
  bool isRead() const { return sampler >= 0; }

  // The program in use, drawing a width x height picture: the last frame bound to its sampler
  // (remade, transparent black, when the size is new).
  void bind(int width, int height);
  // After the frame's drawing, with its framebuffer bound: keeps the picture.
  void keep();

 private:
  ShaderTexture texture;
  GLint sampler = -1;
  int unit = 0;
};
