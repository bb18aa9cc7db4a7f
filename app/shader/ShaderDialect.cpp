#include "ShaderDialect.h"

#include <regex>
#include <sstream>
#include <vector>

namespace {

const char* const kPrecision =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n";

// The LED display shows row 0 of its picture at the top: ledglow's shaders see y growing
// downward, which the shader gets by reading gl_FragCoord through this.
const char* const kLedglowPrologue =
    "uniform float ledglow_viewHeight;\n"
    "#define ledglow_FragCoord vec4(gl_FragCoord.x, ledglow_viewHeight - gl_FragCoord.y, "
    "gl_FragCoord.z, gl_FragCoord.w)\n";

const char* const kShadertoyPrologue =
    "uniform vec3 iResolution;\n"
    "uniform float iTime;\n"
    "uniform float iTimeDelta;\n"
    "uniform int iFrame;\n"
    "uniform vec4 iMouse;\n"
    "uniform vec4 iDate;\n"
    "uniform sampler2D iChannel0;\n"
    "uniform sampler2D iChannel1;\n"
    "uniform sampler2D iChannel2;\n"
    "uniform sampler2D iChannel3;\n"
    "uniform vec3 iChannelResolution[4];\n";

const char* const kShadertoyEpilogue =
    "\nvoid main() {\n"
    "  vec4 color = vec4(0.0, 0.0, 0.0, 1.0);\n"
    "  mainImage(color, gl_FragCoord.xy);\n"
    "  gl_FragColor = vec4(color.rgb, 1.0);\n"
    "}\n";

bool contains(const std::string& source, const char* pattern) {
  return std::regex_search(source, std::regex(pattern));
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int countLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// #version and #extension must come before anything else; they lead the wrapped source.
bool isLeadingDirective(const std::string& line) {
  return std::regex_match(line, std::regex("\\s*#\\s*(version|extension)\\b.*"));
}

bool isBlankOrComment(const std::string& line) {
  return std::regex_match(line, std::regex("\\s*(//.*)?\\r?"));
}

}  // namespace

const char* ShaderDialect::name(ofShaderDialect dialect) {
  switch (dialect) {
    case ofShaderDialect::Shadertoy:
      return "shadertoy";
    case ofShaderDialect::GlslViewer:
      return "glslviewer";
    case ofShaderDialect::Ledglow:
      break;
  }
  return "ledglow";
}

bool ShaderDialect::fromName(const std::string& name, ofShaderDialect& dialect) {
  for (ofShaderDialect each :
       {ofShaderDialect::Ledglow, ofShaderDialect::Shadertoy, ofShaderDialect::GlslViewer}) {
    if (name == ShaderDialect::name(each)) {
      dialect = each;
      return true;
    }
  }
  return false;
}

ofShaderDialect ShaderDialect::recognise(const std::string& source, std::string& why) {
  if (contains(source, "\\bvoid\\s+mainImage\\s*\\(") &&
      !contains(source, "\\bvoid\\s+main\\s*\\(")) {
    why = "it defines mainImage() and no main()";
    return ofShaderDialect::Shadertoy;
  }
  if (contains(source, "\\bu_(time|resolution|mouse|delta|frame|date)\\b")) {
    why = "it uses glslViewer's u_ uniforms";
    return ofShaderDialect::GlslViewer;
  }
  why = "neither mainImage() nor u_ uniforms";
  return ofShaderDialect::Ledglow;
}

ofWrappedShader ShaderDialect::wrapFragment(ofShaderDialect dialect, const std::string& source) {
  std::vector<std::string> lines = splitLines(source);
  std::string leading;
  for (std::string& line : lines) {
    if (isLeadingDirective(line)) {
      leading += line + "\n";
      line.clear();
    } else if (!isBlankOrComment(line)) {
      break;
    }
  }
  std::string prologue = kPrecision;
  if (dialect == ofShaderDialect::Ledglow) prologue += kLedglowPrologue;
  if (dialect == ofShaderDialect::Shadertoy) prologue += kShadertoyPrologue;

  std::string body;
  for (const std::string& line : lines) body += line + "\n";
  if (dialect == ofShaderDialect::Ledglow) {
    body = std::regex_replace(body, std::regex("\\bgl_FragCoord\\b"), "ledglow_FragCoord");
  }

  ofWrappedShader wrapped;
  wrapped.firstUserLine = countLines(leading) + countLines(prologue) + 1;
  wrapped.userLines = static_cast<int>(lines.size());
  wrapped.source = leading + prologue + body;
  if (dialect == ofShaderDialect::Shadertoy) wrapped.source += kShadertoyEpilogue;
  return wrapped;
}
