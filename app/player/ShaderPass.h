// ShaderPass: one program drawing the whole picture, with what it reads every frame: its
// dialect's uniforms, the rectangle's attributes (ScreenQuad) and the frame before it
// (PreviousFrame, GLSL sandbox's backbuffer). A multipass shader is a list of these
// (PassChain), each drawing into a buffer of its own or the screen.
#pragma once

#include <string>

#include "DialectUniforms.h"
#include "PreviousFrame.h"
#include "ScreenQuad.h"
#include "ShaderDialect.h"
#include "ofShader.h"

class ShaderPass {
 public:
  // A program takes over (the one before is released): what it reads is looked up in it. One that
  // did not link is only held, never drawn, so that the one that replaces it is not an extra.
  // `freeUnit`: a texture unit nothing else uses; `shaderName` for messages.
  void use(const ofShader& program, ofShaderDialect dialect, int freeUnit,
           const std::string& shaderName);
  GLuint getProgram() const { return shader.getProgram(); }

  // The program in use, fed the frame's values. Between begin() and end() the caller sets what
  // else the program reads (pictures, values from outside).
  void begin(const DialectUniforms::Frame& frame);
  // Binds the frame before where the program reads it, draws the rectangle over the frame,
  // keeps the picture if the program reads it next frame, and ends the program. The rectangle is
  // the whole view the renderer's matrices were set up for, `viewWidth` x `viewHeight` pixels
  // (the screen's, also for a buffer of another size: its viewport maps it there).
  void end(const DialectUniforms::Frame& frame, double viewWidth, double viewHeight);

 private:
  ofShader shader;
  DialectUniforms uniforms;
  ScreenQuad quad;
  PreviousFrame previous;
  bool yDown = false;  // its dialect's coordinates grow downward (ledglow's)
};
