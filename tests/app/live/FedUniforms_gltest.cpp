// Values from --uniforms held by the frame loop and set on the user's program: a value set as
// soon as a program uses its name, on every later program too; a name the program cannot take
// (not used, an array, another type, as many values as it has not, one the dialect sets itself)
// said once, until its next good value or the next program, and not set; new names beyond the
// limit refused with one line.
#include "FedUniforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "LogCapture.h"
#include "UniformFeed.h"
#include "UniformValues.h"
#include "UserProgram.h"

namespace {

const char* const kShader =
    "uniform vec3 u_color;\n"
    "uniform float u_level;\n"
    "uniform int u_count;\n"
    "uniform float u_steps[2];\n"
    "uniform float u_time;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(u_color * u_level + float(u_count) + u_steps[1] + u_time, 1.0);\n"
    "}\n";

UniformLine::Value value(const char* name, std::vector<float> values) {
  UniformLine::Value parsed;
  std::strncpy(parsed.name, name, UniformLine::kMaxName);
  parsed.count = static_cast<int>(values.size());
  std::copy(values.begin(), values.end(), parsed.values);
  return parsed;
}

int countContaining(const LogCapture& log, const std::string& piece) {
  int count = 0;
  for (const std::string& line : log.lines()) count += line.find(piece) != std::string::npos;
  return count;
}

class FedUniformsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gl.ok()); }
  GLTestContext gl{16, 16};
};

}  // namespace

TEST_F(FedUniformsTest, ValuesAreSetFromTheFirstProgramThatUsesThemAndOnEveryLaterOne) {
  FedUniforms fed;
  // Before any program: kept.
  fed.take({value("u_color", {0.25f, 0.5f, 1}), value("u_later", {3})});
  const UserProgram first(kShader, "glslviewer");
  ASSERT_NE(first.id(), 0u);
  LogCapture log;
  fed.locate(first.id(), "show.frag", ofShaderDialect::GlslViewer);
  fed.feed();
  EXPECT_EQ(uniformFloats(first.id(), "u_color", 3), (std::vector<float>{0.25f, 0.5f, 1}));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[FedUniforms:warning] uniforms: show.frag does not use a uniform "
                             "u_later; its value is kept for a later version"}));
  // The newest value of a name wins.
  fed.take({value("u_level", {0.75f}), value("u_color", {1, 0, 0})});
  fed.feed();
  EXPECT_EQ(uniformFloats(first.id(), "u_level", 1), (std::vector<float>{0.75f}));
  EXPECT_EQ(uniformFloats(first.id(), "u_color", 3), (std::vector<float>{1, 0, 0}));

  // A saved version that uses u_later: the kept value reaches it, with the others.
  const UserProgram second(
      "uniform vec3 u_color;\n"
      "uniform float u_later;\n"
      "void main() { gl_FragColor = vec4(u_color, u_later); }\n",
      "glslviewer");
  ASSERT_NE(second.id(), 0u);
  fed.locate(second.id(), "show.frag", ofShaderDialect::GlslViewer);
  fed.feed();
  EXPECT_EQ(uniformFloats(second.id(), "u_later", 1), (std::vector<float>{3}));
  EXPECT_EQ(uniformFloats(second.id(), "u_color", 3), (std::vector<float>{1, 0, 0}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FedUniformsTest, WhatTheProgramCannotTakeIsSaidOnceAndNotSet) {
  const UserProgram program(kShader, "glslviewer");
  ASSERT_NE(program.id(), 0u);
  struct Case {
    UniformLine::Value value;
    std::string line;
  };
  const Case cases[] = {
      {value("u_color", {1, 1}),
       "[FedUniforms:error] uniforms: u_color: vec3 in show.frag, 3 values, not 2; not set"},
      {value("u_count", {2}),
       "[FedUniforms:error] uniforms: u_count: int in show.frag; only float and vec2..vec4 "
       "uniforms can be fed"},
      {value("u_steps", {2}),
       "[FedUniforms:warning] uniforms: show.frag does not use a uniform u_steps; its value is "
       "kept for a later version"},
      {value("u_time", {100}),
       "[FedUniforms:error] uniforms: u_time is set every frame by the glslviewer dialect; not "
       "set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FedUniforms fed;
    fed.locate(program.id(), "show.frag", ofShaderDialect::GlslViewer);
    LogCapture log;
    for (int line = 0; line < 3; line++) fed.take({c.value});
    fed.feed();
    EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A new program looks again, and says it again.
    fed.locate(program.id(), "show.frag", ofShaderDialect::GlslViewer);
    EXPECT_EQ(countContaining(log, c.line), 2);
  }
  // A good value after a bad one is set, and a later bad one is said again.
  FedUniforms fed;
  fed.locate(program.id(), "show.frag", ofShaderDialect::GlslViewer);
  LogCapture log;
  fed.take({value("u_color", {1, 1})});
  fed.take({value("u_color", {0, 0.5f, 1})});
  fed.feed();
  EXPECT_EQ(uniformFloats(program.id(), "u_color", 3), (std::vector<float>{0, 0.5f, 1}));
  fed.take({value("u_color", {1, 1})});
  EXPECT_EQ(countContaining(log, "u_color: vec3 in show.frag, 3 values, not 2"), 2);
}

TEST_F(FedUniformsTest, NamesBeyondTheLimitAreRefusedWithOneLine) {
  FedUniforms fed;
  LogCapture log;
  std::vector<UniformLine::Value> values;
  std::vector<std::string> names;
  for (size_t i = 0; i < UniformFeed::kMaxNames + 3; i++) names.push_back("u_" + std::to_string(i));
  for (const std::string& name : names) values.push_back(value(name.c_str(), {1}));
  fed.take(values);
  fed.take(values);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[FedUniforms:error] uniforms: 64 names are fed already; u_64 and "
                             "any other new name are ignored"}));
}
