// The user's shader built on a real GL context: the dialect recognised (or named, and kept for
// the files' next versions), said in one line; the user's vertex shader or the built-in one; a
// shader that does not compile reported with the user's file and line and not linked, unless
// it is the LED display's own (which is linked all the same, as the display does).
#include "UserShader.h"

#include <gtest/gtest.h>

#include <string>

#include "GLTestContext.h"
#include "LogCapture.h"
#include "ofShader.h"

namespace {

const char* const kToy =
    "void mainImage(out vec4 c, in vec2 p) {\n"
    "  c = vec4(p / iResolution.xy, sin(iTime), 1.0);\n"
    "}\n";
const char* const kViewer =
    "uniform float u_time;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(u_time);\n"
    "}\n";
const char* const kOwn =
    "uniform float time;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(gl_FragCoord.xy, time, 1.0);\n"
    "}\n";
// Line 3 holds the mistake.
const char* const kBroken =
    "void mainImage(out vec4 c, in vec2 p) {\n"
    "  vec4 v = vec4(1.0);\n"
    "  c = v +;\n"
    "}\n";

class UserShaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gl.ok()); }
  GLTestContext gl{16, 16};
};

}  // namespace

TEST_F(UserShaderTest, TheDialectIsRecognisedOrNamedAndSaidInOneLine) {
  struct Case {
    const char* source;
    const char* named;  // --dialect; "" recognised
    ofShaderDialect dialect;
    const char* line;
  };
  const Case cases[] = {
      {kToy, "", ofShaderDialect::Shadertoy,
       "[UserShader:notice] show.frag: shadertoy dialect (it defines mainImage() and no main())"},
      {kViewer, "", ofShaderDialect::GlslViewer,
       "[UserShader:notice] show.frag: glslviewer dialect (it uses glslViewer's u_ uniforms)"},
      {kOwn, "", ofShaderDialect::GlslSandbox,
       "[UserShader:notice] show.frag: glslsandbox dialect (it uses GLSL sandbox's time, "
       "resolution or mouse)"},
      {kViewer, "ledglow", ofShaderDialect::Ledglow,
       "[UserShader:notice] show.frag: ledglow dialect (--dialect)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const UserShader user(ShaderSource::fromText("show.frag", c.source), {},
                          {c.named, "--dialect"});
    EXPECT_EQ(user.getDialect(), c.dialect);
    LogCapture log;
    ofShader shader;
    std::string failure;
    EXPECT_TRUE(user.build(shader, false, failure)) << log.text();
    EXPECT_EQ(log.lines().front(), c.line);
  }
}

TEST_F(UserShaderTest, TheNextVersionKeepsANamedDialectAndIsRecognisedAgainOtherwise) {
  const UserShader recognised(ShaderSource::fromText("show.frag", kToy), {}, {});
  EXPECT_EQ(recognised.withFiles(ShaderSource::fromText("show.frag", kViewer), {}).getDialect(),
            ofShaderDialect::GlslViewer);
  const UserShader named(ShaderSource::fromText("show.frag", kViewer), {},
                         {"ledglow", "--dialect"});
  EXPECT_EQ(named.withFiles(ShaderSource::fromText("show.frag", kToy), {}).getDialect(),
            ofShaderDialect::Ledglow);
}

TEST_F(UserShaderTest, ABrokenStageIsReportedWithTheUsersFileAndLineAndNotLinked) {
  const char* const ownVertex =
      "attribute vec4 position;\n"
      "void main() {\n"
      "  gl_Position = position *;\n"
      "}\n";
  struct Case {
    UserShader user;
    std::string reported;
  };
  const Case cases[] = {
      {UserShader(ShaderSource::fromText("toy.frag", kBroken), {}, {}),
       "toy.frag:3: error: syntax error"},
      {UserShader(ShaderSource::fromText("own.frag", kOwn),
                  ShaderSource::fromText("own.vert", ownVertex), {}),
       "own.vert:3: error: syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    LogCapture log;
    ofShader shader;
    std::string failure;
    EXPECT_FALSE(c.user.build(shader, false, failure));
    EXPECT_EQ(shader.getFailureReport().rfind(c.reported, 0), 0u) << shader.getFailureReport();
    // The link would add nothing but "error: program lacks a fragment shader" (or vertex).
    EXPECT_EQ(shader.getFailureReport().find("lacks"), std::string::npos)
        << shader.getFailureReport();
    EXPECT_FALSE(log.contains("Program failed to link.")) << log.text();
  }
  // The LED display's own files link after a failed compile, as the display does.
  UserShader leds(ShaderSource::fromText("LEDs.frag", kBroken), {}, {});
  leds.linkAfterAFailedCompile();
  LogCapture log;
  ofShader shader;
  std::string failure;
  EXPECT_FALSE(leds.build(shader, false, failure));
  EXPECT_TRUE(log.contains("[error] Program failed to link.")) << log.text();
}
