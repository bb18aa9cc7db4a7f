// Recognising a shader's dialect from its source, and wrapping it: the #version and bare
// #extension lines first, an #extension inside an #ifdef kept in its block above the prologue,
// the prologue before the first declaration, every line of the shader in order and mapped back
// to its file and line, GLSL ES 3.00 where the shader or Shadertoy asks for it (and refused on a
// context without it), Shadertoy's generated main, ledglow's y downward, the built-in vertex
// shaders.
#include "ShaderDialect.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// std::getline drops the empty piece after a trailing newline, so "a\nb\n" gives two lines, not
// three, while a blank line in the middle still gives an empty string; the count is compared with
// the origin table below.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line of the wrapped source that says it is the shader's holds that line (blank when it
// was moved up), each of the shader's lines is there once, in order, and the generated ones say
// they are.
void expectLinesMapBack(const ShaderSource& shader, const ofWrappedShader& wrapped) {
  // The wrapped text and its origin table must have exactly one entry per line; asserting it first
  // keeps the loop from indexing past the end of either vector.
  const std::vector<std::string> lines = linesOf(wrapped.source);
  ASSERT_EQ(lines.size(), wrapped.origin.lines.size());
  EXPECT_EQ(wrapped.origin.files, shader.files);
  // For each shader line, how many wrapped lines claim to come from it; a moved directive is
  // claimed twice.
  std::vector<int> seen(shader.lines.size(), 0);
  for (size_t i = 0; i < lines.size(); i++) {
    const ofShader::SourceOrigin::Line& from = wrapped.origin.lines[i];
    // A file below zero marks a generated line, such as the prologue or Shadertoy's main, which
    // maps to no shader line and is skipped.
    if (from.file < 0) continue;
    // fromText builds a single file, so every mapped line must point to file 0.
    ASSERT_EQ(from.file, 0);
    ASSERT_GE(from.number, 1);
    // Line numbers are 1-based: number 1 is index 0, which is why a number below 1 was refused
    // just above.
    const size_t index = static_cast<size_t>(from.number - 1);
    ASSERT_LT(index, shader.lines.size());
    seen[index]++;
    // An empty wrapped line is the blank left where a directive was moved up, so only non-empty
    // lines are compared with the shader's text.
    if (!lines[i].empty()) {
      EXPECT_EQ(lines[i], shader.lines[index].text) << "line " << i + 1;
    }
  }
  for (size_t i = 0; i < seen.size(); i++) {
    // A moved line is there twice: where it went, and blank where it was.
    const std::string& text = shader.lines[i].text;
    // rfind(prefix, 0) only tries position 0, so it is a starts-with test: "#version 100" matches,
    // "  #version" does not.
    const bool directive = text.rfind("#version", 0) == 0 || text.rfind("#extension", 0) == 0;
    // For a directive this expectation holds whatever the count, and the two below bound it to 1
    // or 2; every other line must appear exactly once.
    EXPECT_EQ(seen[i], directive ? seen[i] : 1) << text;
    EXPECT_GE(seen[i], 1) << text;
    EXPECT_LE(seen[i], 2) << text;
  }
}

// The index of the first line of `lines` that starts with `start`, or -1.
int lineStarting(const std::vector<std::string>& lines, const std::string& start) {
  // The same starts-with test; the first match wins, so a later line with the same start is never
  // found.
  for (size_t i = 0; i < lines.size(); i++) {
    if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Each source must map to one dialect and always give a reason in `why`; a mainImage with its own
// main() is GlslSandbox, and my_u_time is not taken for u_time.
TEST(ShaderDialectTest, RecognisesTheDialectFromTheSource) {
  struct Case {
    const char* source;
    ofShaderDialect dialect;
  };
  const Case cases[] = {
      {"void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }", ofShaderDialect::Shadertoy},
      {"void mainImage( out vec4 c, in vec2 p ) {}\nvoid main() { mainImage(gl_FragColor, "
       "gl_FragCoord.xy); }",
       ofShaderDialect::GlslSandbox},
      {"uniform float u_time;\nvoid main() { gl_FragColor = vec4(u_time); }",
       ofShaderDialect::GlslViewer},
      {"uniform vec2 u_resolution;\nvoid main() {}", ofShaderDialect::GlslViewer},
      {"uniform float time;\nuniform vec2 resolution;\nvoid main() {}",
       ofShaderDialect::GlslSandbox},
      {"varying vec2 surfacePosition;\nvoid main() {}", ofShaderDialect::GlslSandbox},
      {"uniform float my_u_time;\nvoid main() {}", ofShaderDialect::GlslSandbox},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(ShaderDialect::recognise(c.source, why), c.dialect) << c.source;
    EXPECT_FALSE(why.empty());
  }
}

// Every dialect's name must read back as the same dialect through fromName.
TEST(ShaderDialectTest, NamesRoundTripAndUnknownNamesAreRefused) {
  for (ofShaderDialect dialect : {ofShaderDialect::Ledglow, ofShaderDialect::Shadertoy,
                                  ofShaderDialect::GlslViewer, ofShaderDialect::GlslSandbox}) {
    ofShaderDialect named = ofShaderDialect::Ledglow;
    EXPECT_TRUE(ShaderDialect::fromName(ShaderDialect::name(dialect), named));
    EXPECT_EQ(named, dialect);
  }
  // The start value differs from the default the loop above uses, so any write by a failing
  // fromName would show in the last check.
  ofShaderDialect untouched = ofShaderDialect::Shadertoy;
  EXPECT_FALSE(ShaderDialect::fromName("hlsl", untouched));
  EXPECT_FALSE(ShaderDialect::fromName("", untouched));
  EXPECT_EQ(untouched, ofShaderDialect::Shadertoy);
}

// Where the directives and the prologue go, for the ways published shaders begin.
TEST(ShaderDialectTest, DirectivesLeadExtensionsInBlocksStayAndThePrologueFollowsThem) {
  struct Case {
    const char* name;
    ofShaderDialect dialect;
    std::string source;
    std::vector<std::string> leading;  // the wrapped source's first lines
    // Null when the case has nothing to place before the precision header.
    const char* beforePrologue;        // a line that must come before the precision header
    const char* afterPrologue;         // one that must come after it
  };
  const Case cases[] = {
      {"bare #version and #extension move up",
       ofShaderDialect::Shadertoy,
       "// a comment\n"
       "#version 100\n"
       "#extension GL_OES_standard_derivatives : enable\n"
       "void mainImage(out vec4 c, in vec2 p) {\n"
       "  c = vec4(p, 0.0, 1.0);\n"
       "}\n",
       {"#version 100", "#extension GL_OES_standard_derivatives : enable", "// a comment"},
       "// a comment",
       "void mainImage(out vec4 c, in vec2 p) {"},
      {"#extension inside #ifdef stays in its block",
       ofShaderDialect::GlslViewer,
       "#ifdef GL_OES_standard_derivatives\n"
       "#extension GL_OES_standard_derivatives : enable\n"
       "#endif\n"
       "#ifdef GL_ES\n"
       "precision mediump float;\n"
       "#endif\n"
       "uniform float u_time;\n"
       "void main() { gl_FragColor = vec4(fwidth(u_time)); }\n",
       {"#ifdef GL_OES_standard_derivatives", "#extension GL_OES_standard_derivatives : enable",
        "#endif"},
       "#extension GL_OES_standard_derivatives : enable",
       "#ifdef GL_ES"},
      {"a bare #extension after the precision moves up",
       ofShaderDialect::GlslSandbox,
       "#ifdef GL_ES\n"
       "precision mediump float;\n"
       "#endif\n"
       "#extension GL_OES_standard_derivatives : enable\n"
       "uniform float time;\n"
       "void main() { gl_FragColor = vec4(time); }\n",
       {"#extension GL_OES_standard_derivatives : enable", "#ifdef GL_FRAGMENT_PRECISION_HIGH"},
       nullptr,
       "#ifdef GL_ES"},
      {"directives in comments are not directives",
       ofShaderDialect::GlslSandbox,
       "/* written for\n"
       "#extension GL_EXT_nothing : enable\n"
       "*/\n"
       "void main() { gl_FragColor = vec4(1.0); }\n",
       {"/* written for", "#extension GL_EXT_nothing : enable", "*/"},
       "*/",
       "void main() { gl_FragColor = vec4(1.0); }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShaderSource shader = ShaderSource::fromText("show.frag", c.source);
    // No ES 3.00 context: every case must come out as GLSL ES 1.00 and without a refusal.
    const ofWrappedShader wrapped = ShaderDialect::wrapFragment(c.dialect, shader, false);
    EXPECT_EQ(wrapped.refusal, "");
    EXPECT_FALSE(wrapped.es300);
    const std::vector<std::string> lines = linesOf(wrapped.source);
    ASSERT_GE(lines.size(), c.leading.size());
    for (size_t i = 0; i < c.leading.size(); i++) EXPECT_EQ(lines[i], c.leading[i]);
    // The prologue is found by its first line; the before and after lines are checked against this
    // index.
    const int precision = lineStarting(lines, "#ifdef GL_FRAGMENT_PRECISION_HIGH");
    ASSERT_GE(precision, 0);
    // In the third case the moved #extension is already checked as the first leading line, so
    // nothing else is placed before the prologue.
    if (c.beforePrologue) {
      EXPECT_LT(lineStarting(lines, c.beforePrologue), precision);
    }
    EXPECT_GT(lineStarting(lines, c.afterPrologue), precision);
    expectLinesMapBack(shader, wrapped);
  }
}

// GLSL ES 3.00: asked for by the shader's #version, or by Shadertoy where the context has it;
// the wrapper gives it an output and texture2D(); without the context it is refused in one line.
TEST(ShaderDialectTest, GlslEs300IsCompiledWhereAskedAndTheContextHasItAndRefusedWhereNot) {
  // toy asks for 3.00 only through the dialect, own through its #version, and ownWithOutput also
  // declares its own output, so the wrapper must not add one.
  const std::string toy = "void mainImage(out vec4 c, in vec2 p) { c = vec4(p, 0.0, 1.0); }\n";
  const std::string own =
      "#version 300 es\nprecision highp float;\nvoid main() { gl_FragColor = vec4(1.0); }\n";
  const std::string ownWithOutput =
      "#version 300 es\nprecision highp float;\nout vec4 colour;\nvoid main() { colour = "
      "vec4(1.0); }\n";
  struct Case {
    const char* name;
    ofShaderDialect dialect;
    std::string source;
    bool es300Context;
    bool es100Vertex;
    bool es300;
    const char* firstLine;
    bool outputGiven;  // the wrapper declares ledglow_fragColor
  };
  // Shadertoy gets 3.00 only where the context has it and the vertex shader is not GLSL ES 1.00; a
  // shader's own "#version 100" keeps it 1.00 even on an ES 3 context.
  const Case cases[] = {
      {"Shadertoy on ES 3", ofShaderDialect::Shadertoy, toy, true, false, true, "#version 300 es",
       true},
      {"Shadertoy on ES 2.0", ofShaderDialect::Shadertoy, toy, false, false, false,
       "#ifdef GL_FRAGMENT_PRECISION_HIGH", false},
      {"Shadertoy with a GLSL ES 1.00 vertex shader", ofShaderDialect::Shadertoy, toy, true, true,
       false, "#ifdef GL_FRAGMENT_PRECISION_HIGH", false},
      {"its own #version 300 es", ofShaderDialect::GlslSandbox, own, true, false, true,
       "#version 300 es", true},
      {"with an output of its own", ofShaderDialect::GlslViewer, ownWithOutput, true, false, true,
       "#version 300 es", false},
      {"#version 100 on ES 3", ofShaderDialect::GlslSandbox,
       "#version 100\nvoid main() { gl_FragColor = vec4(1.0); }\n", true, false, false,
       "#version 100", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShaderSource shader = ShaderSource::fromText("show.frag", c.source);
    const ofWrappedShader wrapped =
        ShaderDialect::wrapFragment(c.dialect, shader, c.es300Context, c.es100Vertex);
    EXPECT_EQ(wrapped.refusal, "");
    EXPECT_EQ(wrapped.es300, c.es300);
    const std::vector<std::string> lines = linesOf(wrapped.source);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.firstLine);
    // Expected only when the source is 3.00 and declares no output of its own.
    EXPECT_EQ(lineStarting(lines, "out vec4 ledglow_fragColor;") >= 0, c.outputGiven);
    // The texture2D define appears exactly when the wrapped source is 3.00, so 1.00-style calls
    // still compile there.
    EXPECT_EQ(lineStarting(lines, "#define texture2D texture") >= 0, c.es300);
    expectLinesMapBack(shader, wrapped);
  }

  // Both versions must be refused on an ES 2.0 context, with the file name and the #version quoted
  // in one line.
  for (const char* version : {"300 es", "310 es"}) {
    const ShaderSource shader = ShaderSource::fromText(
        "new.frag", std::string("// new\n#version ") + version + "\nvoid main() {}\n");
    const ofWrappedShader refused =
        ShaderDialect::wrapFragment(ofShaderDialect::GlslSandbox, shader, false);
    // The second character tells the two apart: "300 es" has '0' there and gives GLSL ES 3.00,
    // "310 es" has '1' and gives GLSL ES 3.10.
    const std::string language = version[1] == '0' ? "GLSL ES 3.00" : "GLSL ES 3.10";
    EXPECT_EQ(refused.refusal, "new.frag needs " + language + " (#version " + version +
                                   "); this OpenGL ES 2.0 context runs GLSL ES 1.00 only");
    // A refused shader has no wrapped source at all, not a partial one.
    EXPECT_EQ(refused.source, "");
  }
}

// For ledglow the shader's gl_FragCoord is read through ledglow_FragCoord so y grows downward; the
// other dialects keep gl_FragCoord and never see the renamed variable.
TEST(ShaderDialectTest, LedglowShadersSeeYDownwardAndTheOthersAreLeftAlone) {
  const ShaderSource shader = ShaderSource::fromText(
      "show.frag", "void main() { gl_FragColor = vec4(gl_FragCoord.xy, 0.0, 1.0); }\n");
  const std::string ledglow =
      ShaderDialect::wrapFragment(ofShaderDialect::Ledglow, shader, false).source;
  EXPECT_NE(ledglow.find("vec4(ledglow_FragCoord.xy"), std::string::npos);
  for (ofShaderDialect other : {ofShaderDialect::GlslViewer, ofShaderDialect::GlslSandbox}) {
    const std::string wrapped = ShaderDialect::wrapFragment(other, shader, false).source;
    EXPECT_NE(wrapped.find("vec4(gl_FragCoord.xy"), std::string::npos);
    EXPECT_EQ(wrapped.find("ledglow_FragCoord"), std::string::npos);
  }
}

TEST(ShaderDialectTest, TheBuiltInVertexShaderGivesTexcoordsAndTheSandboxItsSurface) {
  // Covers all eight pairs of language version and dialect: the #version line only in 3.00, input
  // and output keywords by version, and surfacePosition only for GlslSandbox.
  for (bool es300 : {false, true}) {
    for (ofShaderDialect dialect : {ofShaderDialect::Ledglow, ofShaderDialect::Shadertoy,
                                    ofShaderDialect::GlslViewer, ofShaderDialect::GlslSandbox}) {
      SCOPED_TRACE(std::string(ShaderDialect::name(dialect)) + (es300 ? " 3.00" : " 1.00"));
      const std::string vertex = ShaderDialect::builtInVertex(dialect, es300);
      // The keyword for outputs is "out " in 3.00 and "varying " in 1.00, and its trailing space
      // is part of each searched declaration.
      const std::string out = es300 ? "out " : "varying ";
      EXPECT_EQ(vertex.rfind("#version 300 es\n", 0) == 0, es300);
      EXPECT_NE(vertex.find(std::string(es300 ? "in " : "attribute ") + "vec4 position;"),
                std::string::npos);
      EXPECT_NE(vertex.find(out + "vec2 v_texcoord;"), std::string::npos);
      EXPECT_EQ(vertex.find(out + "vec2 surfacePosition;") != std::string::npos,
                dialect == ofShaderDialect::GlslSandbox);
    }
  }
}
