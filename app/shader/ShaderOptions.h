// ShaderOptions: the "Shader" group of the command line: the user's shader files and dialect,
// and the OpenGL ES version a shader may have (LEDGLOW_GLES). Without a fragment shader the
// program is the LED display of its data folder.
#pragma once

#include <string>

class CommandLine;

struct ShaderSettings {
  std::string fragmentFile;  // the user's shader; empty: the LED display
  std::string vertexFile;    // empty: a vertex shader that passes the rectangle through
  std::string dialect;       // glslsandbox, shadertoy, glslviewer, ledglow; empty: from the source
  bool strict = false;       // a shader that fails at start ends the program with status 1
  bool onlyGLES2 = false;    // LEDGLOW_GLES=2: no OpenGL ES 3 context for a shader

  bool playsUserShader() const { return !fragmentFile.empty(); }
};

void addShaderOptions(CommandLine& line, ShaderSettings& shader);
