// Recognising a shader's dialect from its source, and wrapping it: the shader's own #version and
// #extension lines first, the generated prologue, the shader's lines in order at a known offset
// (so that compile errors map back to them), Shadertoy's generated main, ledglow's y downward.
#include "ShaderDialect.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(ShaderDialectTest, RecognisesTheDialectFromTheSource) {
  struct Case {
    const char* source;
    ofShaderDialect dialect;
  };
  const Case cases[] = {
      {"void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }", ofShaderDialect::Shadertoy},
      {"void mainImage( out vec4 c, in vec2 p ) {}\nvoid main() { mainImage(gl_FragColor, "
       "gl_FragCoord.xy); }",
       ofShaderDialect::Ledglow},
      {"uniform float u_time;\nvoid main() { gl_FragColor = vec4(u_time); }",
       ofShaderDialect::GlslViewer},
      {"uniform vec2 u_resolution;\nvoid main() {}", ofShaderDialect::GlslViewer},
      {"uniform float time;\nuniform vec2 resolution;\nvoid main() {}", ofShaderDialect::Ledglow},
      {"uniform float my_u_time;\nvoid main() {}", ofShaderDialect::Ledglow},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(ShaderDialect::recognise(c.source, why), c.dialect) << c.source;
    EXPECT_FALSE(why.empty());
  }
}

TEST(ShaderDialectTest, NamesRoundTripAndUnknownNamesAreRefused) {
  for (ofShaderDialect dialect :
       {ofShaderDialect::Ledglow, ofShaderDialect::Shadertoy, ofShaderDialect::GlslViewer}) {
    ofShaderDialect named = ofShaderDialect::Ledglow;
    EXPECT_TRUE(ShaderDialect::fromName(ShaderDialect::name(dialect), named));
    EXPECT_EQ(named, dialect);
  }
  ofShaderDialect untouched = ofShaderDialect::Shadertoy;
  EXPECT_FALSE(ShaderDialect::fromName("hlsl", untouched));
  EXPECT_FALSE(ShaderDialect::fromName("", untouched));
  EXPECT_EQ(untouched, ofShaderDialect::Shadertoy);
}

TEST(ShaderDialectTest, WrappingKeepsTheShadersLinesInOrderAfterItsLeadingDirectives) {
  const std::string source =
      "// a comment\n"
      "#version 100\n"
      "#extension GL_OES_standard_derivatives : enable\n"
      "void mainImage(out vec4 c, in vec2 p) {\n"
      "  c = vec4(p, 0.0, 1.0);\n"
      "}\n";
  const ofWrappedShader wrapped = ShaderDialect::wrapFragment(ofShaderDialect::Shadertoy, source);
  const std::vector<std::string> lines = linesOf(wrapped.source);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "#version 100");
  EXPECT_EQ(lines[1], "#extension GL_OES_standard_derivatives : enable");
  EXPECT_EQ(wrapped.userLines, 6);
  const std::vector<std::string> user = linesOf(source);
  for (int i = 0; i < wrapped.userLines; i++) {
    const std::string& line = lines[static_cast<size_t>(wrapped.firstUserLine - 1 + i)];
    // The directives moved up, and left blank lines where they were.
    EXPECT_EQ(line, user[static_cast<size_t>(i)][0] == '#' ? "" : user[static_cast<size_t>(i)]);
  }
  EXPECT_NE(wrapped.source.find("uniform vec3 iResolution;"), std::string::npos);
  EXPECT_NE(wrapped.source.find("mainImage(color, gl_FragCoord.xy);"), std::string::npos);
}

TEST(ShaderDialectTest, LedglowShadersSeeYDownwardAndTheOthersAreLeftAlone) {
  const std::string source = "void main() { gl_FragColor = vec4(gl_FragCoord.xy, 0.0, 1.0); }\n";
  const std::string ledglow = ShaderDialect::wrapFragment(ofShaderDialect::Ledglow, source).source;
  EXPECT_NE(ledglow.find("vec4(ledglow_FragCoord.xy"), std::string::npos);
  const std::string viewer =
      ShaderDialect::wrapFragment(ofShaderDialect::GlslViewer, source).source;
  EXPECT_NE(viewer.find("vec4(gl_FragCoord.xy"), std::string::npos);
  EXPECT_EQ(viewer.find("ledglow_FragCoord"), std::string::npos);
}
