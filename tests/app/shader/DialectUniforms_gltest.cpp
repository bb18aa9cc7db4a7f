// What each dialect's shader is fed every frame, read back from the program: each uniform in
// the type the shader declared it with (an int or a float frame number, a vec2 or a vec3 size),
// without a GL error; the dialect's uniforms a shader does not use are passed over.
#include "DialectUniforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "UniformValues.h"
#include "UserProgram.h"

namespace {

// A uniform's value as the program holds it, in its declared type.
std::vector<float> valueOf(GLuint program, const char* name, bool integer, int count) {
  if (!integer) return uniformFloats(program, name, count);
  const std::vector<int> ints = uniformInts(program, name, count);
  return std::vector<float>(ints.begin(), ints.end());
}

}  // namespace

TEST(DialectUniformsTest, EachUniformGetsTheFramesValueInItsDeclaredType) {
  GLTestContext gl(16, 16);
  ASSERT_TRUE(gl.ok());
  DialectUniforms::Frame frame;
  frame.time = 1.5;
  frame.delta = 0.25;
  frame.rate = 58.5;
  frame.frame = 7;
  frame.width = 320;
  frame.height = 200;
  const double mouse[4] = {10, 20, 30, -40};
  const double date[4] = {2024, 1, 29, 3600.5};
  std::copy(mouse, mouse + 4, frame.mouse);
  std::copy(date, date + 4, frame.date);

  struct Expected {
    const char* name;
    bool integer;
    std::vector<float> value;
  };
  struct Case {
    const char* dialect;
    std::string source;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"shadertoy",
       "void mainImage(out vec4 c, in vec2 p) {\n"
       "  c = vec4(iTime + iTimeDelta + iFrameRate + float(iFrame), iResolution) + iMouse + "
       "iDate;\n"
       "}\n",
       {{"iTime", false, {1.5}},
        {"iTimeDelta", false, {0.25}},
        {"iFrameRate", false, {58.5}},
        {"iFrame", true, {7}},
        {"iResolution", false, {320, 200, 1}},  // the pixel aspect
        {"iMouse", false, {10, 20, 30, -40}},
        {"iDate", false, {2024, 1, 29, 3600.5}}}},
      {"glslviewer",
       "uniform float u_time, u_delta;\n"
       "uniform int u_frame;\n"
       "uniform vec2 u_resolution, u_mouse;\n"
       "uniform vec4 u_date;\n"
       "void main() {\n"
       "  gl_FragColor = vec4(u_time + u_delta + float(u_frame), u_resolution + u_mouse, 1.0)"
       " + u_date;\n"
       "}\n",
       {{"u_time", false, {1.5}},
        {"u_delta", false, {0.25}},
        {"u_frame", true, {7}},
        {"u_resolution", false, {320, 200}},
        {"u_mouse", false, {10, 20}},
        {"u_date", false, {2024, 1, 29, 3600.5}}}},
      // The same names in other types, and most of them not used at all.
      {"glslviewer",
       "uniform float u_frame;\n"
       "uniform vec3 u_resolution;\n"
       "void main() {\n"
       "  gl_FragColor = vec4(u_resolution, u_frame);\n"
       "}\n",
       {{"u_frame", false, {7}}, {"u_resolution", false, {320, 200, 0}}}},
      {"ledglow",
       "uniform float time;\n"
       "uniform vec2 resolution, mouse;\n"
       "void main() {\n"
       "  gl_FragColor = vec4(gl_FragCoord.y + time, resolution + mouse, 1.0);\n"
       "}\n",
       {{"time", false, {1.5}},
        {"resolution", false, {320, 200}},
        {"mouse", false, {10, 20}},
        {"ledglow_viewHeight", false, {200}}}},  // y grows downward: the height turns it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const UserProgram program(c.source, c.dialect);
    ASSERT_NE(program.id(), 0u);
    ofShaderDialect dialect = ofShaderDialect::Ledglow;
    ASSERT_TRUE(ShaderDialect::fromName(c.dialect, dialect));
    DialectUniforms uniforms;
    uniforms.locate(program.id(), dialect);
    uniforms.feed(frame);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (const Expected& e : c.expected) {
      EXPECT_EQ(valueOf(program.id(), e.name, e.integer, static_cast<int>(e.value.size())), e.value)
          << e.name;
    }
  }
}

TEST(DialectUniformsTest, TellsTheNamesEachDialectSetsItself) {
  struct Case {
    ofShaderDialect dialect;
    const char* name;
    bool fed;
  };
  const Case cases[] = {{ofShaderDialect::Shadertoy, "iTime", true},
                        {ofShaderDialect::Shadertoy, "iChannel0", false},  // a picture's
                        {ofShaderDialect::Shadertoy, "u_time", false},
                        {ofShaderDialect::GlslViewer, "u_date", true},
                        {ofShaderDialect::GlslViewer, "u_tex0", false},
                        {ofShaderDialect::GlslViewer, "time", false},
                        {ofShaderDialect::Ledglow, "mouse", true},
                        {ofShaderDialect::Ledglow, "ledglow_viewHeight", true},
                        {ofShaderDialect::Ledglow, "iTime", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(DialectUniforms::feeds(c.dialect, c.name), c.fed)
        << ShaderDialect::name(c.dialect) << " " << c.name;
  }
}
