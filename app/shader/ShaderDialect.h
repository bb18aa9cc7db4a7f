// ShaderDialect: the conventions a fragment shader is written for, and the source GL compiles
// for it. GLSL sandbox's shaders read `time`, `resolution` and `mouse` (0..1) and draw with y
// growing upward; ledglow's own (the LED display's) read the same names but draw with y growing
// downward and `mouse` in pixels; Shadertoy's define mainImage() and read iTime and the rest;
// glslViewer's read u_time and the rest. The dialect is recognised from the source unless named.
//
// The wrapped source is, in this order: the shader's #version (or, for Shadertoy on a context
// that has it, a generated `#version 300 es`) and its #extension lines that stand outside any
// #if; a pass's own defines; the shader's leading lines up to the first declaration, or up to the
// #if block that holds it, so that an #extension inside `#ifdef GL_OES_...` stays in its block
// above every declaration; a generated prologue (default precision; for GLSL ES 3.00 `texture2D`
// and an `out vec4` where the shader declares none; the Shadertoy uniforms and channels; ledglow's
// downward y); the rest of the shader; for Shadertoy a generated main() that calls mainImage().
// Moved lines leave blank ones. Every line keeps its file and line for the compiler's errors.
#pragma once

#include <string>

#include "ShaderSource.h"
#include "ofShader.h"

enum class ofShaderDialect { Ledglow, Shadertoy, GlslViewer, GlslSandbox };

struct ofWrappedShader {
  std::string source;
  ofShader::SourceOrigin origin;
  bool es300 = false;  // compiled as GLSL ES 3.00 or later: a vertex shader must be too
  // Not empty: the shader needs a GLSL version the context does not have; this says which, in
  // one line naming the file, and nothing is compiled.
  std::string refusal;
};

// What a pass of a multipass shader adds to the wrapping: lines right after the #version and
// #extension lines (glslViewer's "#define BUFFER_0\n"), and whether the alpha the shader gives
// is kept (Shadertoy's buffers keep it; its Image, like every single-pass shader, is opaque).
// On a canvas (--canvas) every pass reads gl_FragCoord through the canvas's map.
struct ofPassWrapping {
  std::string defines;
  bool keepsAlpha = false;
  bool canvas = false;
};

class ShaderDialect {
 public:
  static const char* name(ofShaderDialect dialect);
  static bool fromName(const std::string& name, ofShaderDialect& dialect);
  // The dialect the source is written for, and why it was taken, for the log.
  static ofShaderDialect recognise(const std::string& source, std::string& why);
  // `es300Context`: the context compiles GLSL ES 3.00 as well as 1.00. `es100Vertex`: the
  // vertex shader it goes with is the user's, in GLSL ES 1.00, so that a shader without a
  // #version of its own is compiled as GLSL ES 1.00 too (the two must agree).
  static ofWrappedShader wrapFragment(ofShaderDialect dialect, const ShaderSource& fragment,
                                      bool es300Context, bool es100Vertex = false,
                                      const ofPassWrapping& pass = {});
  // The shader's own #version ("100", "300 es", ...), or "" when it has none.
  static std::string declaredVersion(const ShaderSource& shader);
  // The vertex shader used without --vert: the rectangle through the renderer's matrices, with
  // v_texcoord (0..1 over the picture, y as the dialect's gl_FragCoord) and, for GLSL sandbox,
  // surfacePosition; in GLSL ES 3.00 for a fragment shader that is. On a canvas v_texcoord
  // spans the canvas.
  static std::string builtInVertex(ofShaderDialect dialect, bool es300, bool canvas = false);
};
