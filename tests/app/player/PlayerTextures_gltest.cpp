// --texture's pictures: every file that cannot be one refused at start with one line that names
// it; on a real GL context, each picture bound to its sampler with its size uniform, the
// samplers without a picture on an empty unit, a sampler the program does not use or declares
// as another type said once; the rows uploaded the way up the dialect wants, again when a new
// version of the shader changes it.
#include "PlayerTextures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "BlankPng.h"
#include "GLTestContext.h"
#include "LogCapture.h"
#include "QuadrantsPicture.h"
#include "TempFolder.h"
#include "UniformValues.h"
#include "UserProgram.h"
#include "ofTextureBudget.h"

namespace {

// Draws the rectangle over the whole surface through `program` (with the built-in vertex
// shader) and returns the colour in its middle.
QuadrantColour drawnThrough(GLTestContext& gl, GLuint program) {
  const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE, identity);
  glUniformMatrix4fv(glGetUniformLocation(program, "modelViewMatrix"), 1, GL_FALSE, identity);
  const GLfloat rectangle[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const GLint position = glGetAttribLocation(program, "position");
  glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, rectangle);
  glEnableVertexAttribArray(position);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  const RGBA pixel = gl.pixel(gl.width() / 2, gl.height() / 2);
  return {pixel[0], pixel[1], pixel[2]};
}

// A real GL context and the quarters picture in a folder of the test's own.
class PlayerTexturesOnGL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(writeQuadrantsPicture(quadrants));
  }
  GLTestContext gl{16, 16};
  TempFolder folder{"ledglow_textures"};
  const std::string quadrants = folder / "quadrants.png";
};

}  // namespace

TEST(PlayerTexturesTest, FilesThatCannotBePicturesAreRefusedWithOneLine) {
  TempFolder folder("ledglow_textures_read");
  folder.write("empty.png", "");
  folder.write("notes.txt", "these are words\n");
  folder.write("wide.png", blankPng(ofTextureBudget::kMaxSide + 1, 1));
  mkdir((folder / "folder.png").c_str(), 0755);
  {
    const int large = open((folder / "large.png").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_EQ(ftruncate(large, PlayerTextures::kMaxFileBytes + 1), 0);  // sparse: nothing written
    close(large);
  }
  struct Case {
    std::string file;
    std::string error;            // "": the image reader says why, in a line that names the file
    std::string readerSays = {};  // and this
  };
  const Case cases[] = {
      {folder / "missing.png", ": No such file or directory"},
      {folder / "folder.png", ": is a folder, not a picture"},
      {folder / "empty.png", ": is empty"},
      {"/dev/zero", ": is not a regular file"},
      {folder / "large.png", ": is larger than 64 MB: not a picture for a texture"},
      {folder / "wide.png", "", ": 8193 x 1 pixels, more than 8192 a side"},
      {folder / "notes.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PlayerTextures textures;
    std::string error = "before";
    LogCapture log;
    EXPECT_FALSE(textures.read({"iChannel0=" + c.file}, error));
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
      ASSERT_EQ(log.lines().size(), 1u) << log.text();
      EXPECT_NE(log.lines().front().find(c.file), std::string::npos) << log.text();
      EXPECT_NE(log.lines().front().find(c.readerSays), std::string::npos) << log.text();
    } else {
      EXPECT_EQ(error, c.file + c.error);
    }
  }
}

TEST_F(PlayerTexturesOnGL, EachPictureReachesItsSamplerWithItsSizeTheWayUpTheDialectWants) {
  PlayerTextures textures;
  std::string error;
  ASSERT_TRUE(textures.read({"iChannel1=" + quadrants}, error)) << error;

  // The texture's lower rows, on the left.
  const UserProgram program(
      "void mainImage(out vec4 c, in vec2 p) {\n"
      "  c = texture2D(iChannel1, vec2(0.25, 0.25)) + texture2D(iChannel0, vec2(0.5));\n"
      "  if (iChannelResolution[1].x > 1000.0) c = vec4(1.0);  // used: it is set\n"
      "}\n",
      "shadertoy");
  ASSERT_NE(program.id(), 0u);
  textures.upload(ofShaderDialect::Shadertoy, false);
  textures.locate(program.id(), "toy.frag");
  textures.bind();
  EXPECT_EQ(uniformInts(program.id(), "iChannel1", 1),
            std::vector<int>{1});  // units from 1, in the order given
  EXPECT_EQ(uniformInts(program.id(), "iChannel0", 1),
            std::vector<int>{0});  // no picture: the empty unit
  EXPECT_EQ(uniformFloats(program.id(), "iChannelResolution[1]", 3), (std::vector<float>{4, 2, 1}));
  // Shadertoy's y grows upward: the picture's bottom row comes first.
  EXPECT_EQ(drawnThrough(gl, program.id()), kQuadrantColours[1][0]);

  // A saved version in ledglow's own dialect, whose y grows downward: uploaded again.
  textures.upload(ofShaderDialect::Ledglow, false);
  textures.bind();
  EXPECT_EQ(drawnThrough(gl, program.id()), kQuadrantColours[0][0]);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PlayerTexturesOnGL, SamplersThatTheProgramDoesNotHaveAsSampler2DAreSaidOnce) {
  PlayerTextures textures;
  std::string error;
  ASSERT_TRUE(
      textures.read({"photo=" + quadrants, "sky=" + quadrants, "extra=" + quadrants}, error));
  const UserProgram program(
      "uniform sampler2D photo;\n"
      "uniform vec3 photoResolution;\n"
      "uniform samplerCube sky;\n"
      "void main() {\n"
      "  gl_FragColor = texture2D(photo, photoResolution.xy) + textureCube(sky, vec3(1.0));\n"
      "}\n",
      "ledglow");
  ASSERT_NE(program.id(), 0u);
  LogCapture log;
  textures.upload(ofShaderDialect::Ledglow, false);
  textures.locate(program.id(), "show.frag");
  textures.bind();
  textures.bind();
  EXPECT_EQ(uniformInts(program.id(), "photo", 1), std::vector<int>{1});
  EXPECT_EQ(uniformFloats(program.id(), "photoResolution", 3), (std::vector<float>{4, 2, 1}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const std::vector<std::string> said = {
      "[PlayerTextures:notice] photo: " + quadrants + " (4x2; clamp, linear)",
      "[PlayerTextures:notice] sky: " + quadrants + " (4x2; clamp, linear)",
      "[PlayerTextures:notice] extra: " + quadrants + " (4x2; clamp, linear)",
      "[PlayerTextures:error] sky: samplerCube in show.frag, not sampler2D; " + quadrants +
          " is not shown",
      "[PlayerTextures:warning] show.frag does not use a sampler extra; " + quadrants +
          " is not shown"};
  EXPECT_EQ(log.lines(), said);
}
