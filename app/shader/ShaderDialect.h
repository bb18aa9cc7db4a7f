// ShaderDialect: the conventions a fragment shader is written for, and the source GL compiles
// for it. ledglow's own shaders read `time`, `resolution` and `mouse` and draw with y growing
// downward, as the LED display does; Shadertoy's define mainImage() and read iTime and the rest;
// glslViewer's read u_time and the rest. The dialect is recognised from the source unless named.
//
// The wrapped source is: the shader's own #version and #extension lines, a generated prologue
// (default precision; the Shadertoy uniforms and channels; ledglow's downward y), the shader
// with those lines left blank, and for Shadertoy a generated main() that calls mainImage(). The
// shader's lines keep their order, so an error in the wrapped source is one offset away from
// the user's line.
#pragma once

#include <string>

enum class ofShaderDialect { Ledglow, Shadertoy, GlslViewer };

struct ofWrappedShader {
  std::string source;
  int firstUserLine = 1;  // the line of `source` that holds the shader's first line
  int userLines = 0;
};

class ShaderDialect {
 public:
  static const char* name(ofShaderDialect dialect);
  static bool fromName(const std::string& name, ofShaderDialect& dialect);
  // The dialect the source is written for, and why it was taken, for the log.
  static ofShaderDialect recognise(const std::string& source, std::string& why);
  static ofWrappedShader wrapFragment(ofShaderDialect dialect, const std::string& source);
};
