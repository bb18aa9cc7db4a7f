// The pictures of --texture on a real context: the wrap, filter and vflip each texture gets,
// read back from GL, for settings given and the dialects' defaults; a picture whose sides are
// not powers of two keeps its size where GLSL ES 3.00 runs, or where OpenGL ES 2.0 samples it
// as it is (clamped, no mipmaps), and is resized for OpenGL ES 2.0 otherwise, the sampling still
// covering exactly the picture.
#include "PlayerTextures.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTestContext.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "ofImage.h"
#include "ofShader.h"

namespace {

// Draws the whole 16x16 surface with the colour of `texture` at (s, t).
RGBA sampleAt(GLTestContext& gl, GLuint texture, float s, float t) {
  ofShader shader;
  shader.setupShaderFromSource(GL_VERTEX_SHADER,
                               "attribute vec2 corner;\n"
                               "void main() { gl_Position = vec4(corner, 0.0, 1.0); }\n");
  shader.setupShaderFromSource(GL_FRAGMENT_SHADER,
                               "precision mediump float;\n"
                               "uniform sampler2D picture;\n"
                               "uniform vec2 at;\n"
                               "void main() { gl_FragColor = texture2D(picture, at); }\n");
  shader.linkProgram();
  const GLuint program = shader.getProgram();
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(glGetUniformLocation(program, "picture"), 0);
  glUniform2f(glGetUniformLocation(program, "at"), s, t);
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  const GLint corner = glGetAttribLocation(program, "corner");
  glVertexAttribPointer(static_cast<GLuint>(corner), 2, GL_FLOAT, GL_FALSE, 0, corners);
  glEnableVertexAttribArray(static_cast<GLuint>(corner));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableVertexAttribArray(static_cast<GLuint>(corner));
  glUseProgram(0);
  return gl.pixel(8, 8);
}

GLint parameter(GLuint texture, GLenum name) {
  GLint value = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

}  // namespace

TEST(PlayerTexturesTest, WrapFilterAndVflipReadBackAsAskedAndPicturesKeepTheirSizeWhereTheyCan) {
  GLTestContext gl(16, 16);
  ASSERT_TRUE(gl.ok());
  TempFolder folder("PlayerTexturesTest");
  // 5x4: the top half red, the bottom half blue; the left column green, so that a sampling
  // that does not cover exactly the picture shows at its left edge.
  ofPixels picture;
  picture.allocate(5, 4, 3);
  for (int y = 0; y < 4; y++) {
    for (int x = 0; x < 5; x++) {
      const unsigned char rgb[3] = {static_cast<unsigned char>(x == 0  ? 0
                                                               : y < 2 ? 255
                                                                       : 0),
                                    static_cast<unsigned char>(x == 0 ? 255 : 0),
                                    static_cast<unsigned char>(x == 0 || y < 2 ? 0 : 255)};
      for (int c = 0; c < 3; c++) picture[(y * 5 + x) * 3 + c] = rgb[c];
    }
  }
  const std::string file = folder / "halves.png";
  ASSERT_TRUE(ofSaveImage(picture, file));

  struct Case {
    std::string settings;
    ofShaderDialect dialect;
    bool es300Context;
    GLint wrap, minFilter, magFilter;
    bool vflip;
    const char* resizedTo;  // null: kept at 5x4
  };
  const std::vector<Case> cases = {
      {"", ofShaderDialect::Shadertoy, true, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true,
       nullptr},
      {"", ofShaderDialect::Shadertoy, false, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true,
       "8x4"},
      {"", ofShaderDialect::GlslViewer, false, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, true,
       nullptr},
      {"", ofShaderDialect::GlslSandbox, true, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, true,
       nullptr},
      {"", ofShaderDialect::Ledglow, false, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, false, nullptr},
      {":wrap=mirror:filter=nearest:vflip=off", ofShaderDialect::Shadertoy, true,
       GL_MIRRORED_REPEAT, GL_NEAREST, GL_NEAREST, false, nullptr},
      {":wrap=mirror:filter=nearest:vflip=off", ofShaderDialect::Shadertoy, false,
       GL_MIRRORED_REPEAT, GL_NEAREST, GL_NEAREST, false, "8x4"},
      {":filter=mipmap:vflip", ofShaderDialect::Ledglow, false, GL_CLAMP_TO_EDGE,
       GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true, "8x4"},
      {":wrap=clamp:filter=linear", ofShaderDialect::Shadertoy, false, GL_CLAMP_TO_EDGE, GL_LINEAR,
       GL_LINEAR, true, nullptr},
      {":filter=linear", ofShaderDialect::Shadertoy, false, GL_REPEAT, GL_LINEAR, GL_LINEAR, true,
       "8x4"},
      {":wrap=clamp", ofShaderDialect::Shadertoy, true, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR,
       GL_LINEAR, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("iChannel0=halves.png" + c.settings + " " + ShaderDialect::name(c.dialect) +
                 (c.es300Context ? " on ES 3" : " on ES 2.0"));
    PlayerTextures textures;
    std::string error;
    ASSERT_TRUE(textures.read({"iChannel0=" + file + c.settings}, error)) << error;
    LogCapture log;
    textures.upload(c.dialect, c.es300Context);
    const GLuint texture = textures.textureOf("iChannel0");
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_S), c.wrap);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_T), c.wrap);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), c.minFilter);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), c.magFilter);
    EXPECT_EQ(log.contains("resized to"), c.resizedTo != nullptr) << log.text();
    if (c.resizedTo) {
      EXPECT_TRUE(log.contains(std::string("resized to ") + c.resizedTo)) << log.text();
    }
    EXPECT_TRUE(log.contains("(5x4; ")) << log.text();

    // t = 0.25 is the picture's bottom half with vflip, its top half without; the sampling
    // covers the picture exactly: its first, green column reaches the left edge and its last the
    // right edge, where a padded texture would be black.
    const RGBA lower = sampleAt(gl, texture, 0.7f, 0.25f);
    EXPECT_EQ(lower[0], c.vflip ? 0 : 255);
    EXPECT_EQ(lower[2], c.vflip ? 255 : 0);
    EXPECT_EQ(sampleAt(gl, texture, 0.9f, 0.25f), lower);
    EXPECT_GE(sampleAt(gl, texture, 0.1f, 0.25f)[1], 128);
  }
}
