// What a linked program declares, listed once: each active uniform with its type, its array
// size (an array under its name without "[0]") and its location; a uniform declared but unused
// is not there, as GL drops it.
#include "ProgramUniforms.h"

#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "UserProgram.h"

TEST(ProgramUniformsTest, ListsTheActiveUniformsWithTypeSizeAndLocation) {
  GLTestContext gl(16, 16);
  ASSERT_TRUE(gl.ok());
  const UserProgram program(
      "uniform float level;\n"
      "uniform vec3 colours[4];\n"
      "uniform sampler2D picture;\n"
      "uniform mat2 turn;\n"
      "uniform float unused;\n"
      "void main() {\n"
      "  vec2 p = turn * vec2(level);\n"
      "  gl_FragColor = texture2D(picture, p) + vec4(colours[3], 1.0);\n"
      "}\n",
      "ledglow");
  ASSERT_NE(program.id(), 0u);
  const ProgramUniforms declared(program.id());
  struct Case {
    const char* name;
    GLenum type;
    GLint size;
  };
  const Case cases[] = {{"level", GL_FLOAT, 1},
                        {"colours", GL_FLOAT_VEC3, 4},
                        {"picture", GL_SAMPLER_2D, 1},
                        {"turn", GL_FLOAT_MAT2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramUniforms::Uniform* uniform = declared.find(c.name);
    ASSERT_NE(uniform, nullptr);
    EXPECT_EQ(uniform->type, c.type);
    EXPECT_EQ(uniform->size, c.size);
    EXPECT_EQ(uniform->location, glGetUniformLocation(program.id(), c.name));
    EXPECT_GE(uniform->location, 0);
  }
  EXPECT_EQ(declared.find("unused"), nullptr);
  EXPECT_EQ(declared.find("colours[0]"), nullptr);
  EXPECT_EQ(declared.find("colour"), nullptr);
}
