// UserShader: a shader program from the user's files: the fragment shader (with what it
// includes) wrapped for its dialect, the user's vertex shader or a built-in one that passes the
// rectangle through the renderer's matrices, compiled with errors that name the user's files and
// lines, and linked. A shader that needs GLSL ES 3.00 on a context without it is refused before
// anything is compiled, in one line. Used by the player and by --check.
#pragma once

#include <string>
#include <vector>

#include "ShaderDialect.h"
#include "ShaderSource.h"
#include "ofShader.h"

class UserShader {
 public:
  // The dialect as decided before the source is read: by name (--dialect, or the LED display's
  // own shader), with why for the log; an empty name: recognised from each version's source.
  struct DialectChoice {
    std::string name;
    std::string why;
  };

  // `vertex` without files: the built-in vertex shader. `pass`: what a pass of a multipass
  // shader adds to the wrapping.
  UserShader(ShaderSource fragment, ShaderSource vertex, DialectChoice choice,
             ofPassWrapping pass = {});

  ofShaderDialect getDialect() const { return dialect; }
  const std::string& getFragmentName() const { return fragment.name(); }
  const ShaderSource& getFragment() const { return fragment; }
  // Every file read for it: the fragment shader, the vertex shader, what they include.
  std::vector<std::string> getFiles() const;

  // The same files in a newer version, with the same choice of dialect.
  UserShader withFiles(ShaderSource newFragment, ShaderSource newVertex) const;
  // The same shader as one pass of several: called `label` in messages (the compiler's too),
  // wrapped with `pass`.
  UserShader asPass(const std::string& label, ofPassWrapping pass) const;

  // Compiles and links into `shader` on a context that compiles GLSL ES 3.00 too when
  // `es300Context`; true when the program linked. Logs the dialect and why; on failure
  // `failure` holds what was reported. Warns once about the program's uniforms that a named
  // dialect leaves unset while another dialect would set them.
  bool build(ofShader& shader, bool es300Context, std::string& failure) const;
  // For the LED display's own files (--check without a shader file): the link follows a failed
  // compile too, so that the check logs what the display logs when it loads them.
  void linkAfterAFailedCompile() { linkAlways = true; }

  // The line that says which context shaders get and what it runs: `es300Context` when it has
  // GLSL ES 3.00, `onlyGLES2` when LEDGLOW_GLES=2 kept it to OpenGL ES 2.0.
  static std::string describeContext(bool es300Context, bool onlyGLES2);

 private:
  void warnOfUnsetUniforms(GLuint program) const;

  ShaderSource fragment;
  ShaderSource vertex;  // no files: the built-in one
  DialectChoice choice;
  ofPassWrapping pass;
  ofShaderDialect dialect = ofShaderDialect::GlslSandbox;
  std::string why;
  bool linkAlways = false;
};
