// A pass on a real context: GLSL sandbox's backbuffer holds the frame before (transparent black
// at first), and a program whose `backbuffer` is no sampler is drawn without touching it and
// leaves no GL error behind, which the next compile would take for its own.
#include "ShaderPass.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GLTestContext.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofShader.h"

namespace {

const char* const kVertex =
    "attribute vec4 a_position;\n"
    "void main() { gl_Position = a_position; }\n";

ofShader linked(const std::string& fragment) {
  ofShader shader;
  shader.setupShaderFromSource(GL_VERTEX_SHADER, kVertex);
  shader.setupShaderFromSource(GL_FRAGMENT_SHADER, fragment);
  shader.linkProgram();
  return shader;
}

DialectUniforms::Frame frameOf(const GLTestContext& gl) {
  DialectUniforms::Frame frame;
  frame.width = gl.width();
  frame.height = gl.height();
  return frame;
}

}  // namespace

TEST(ShaderPassTest, TheFrameBeforeIsReadOnlyThroughASamplerOfThatName) {
  ofGetCurrentRenderer().reset();  // another test's, made for a context that is gone
  GLTestContext gl(16, 16);
  ASSERT_TRUE(gl.ok());
  // As in the player, the renderer hands the program its matrices and takes it back.
  auto renderer = std::make_shared<ofGLES2Renderer>("", "", true);
  ofSetCurrentRenderer(renderer);
  ASSERT_TRUE(renderer->setup());
  while (glGetError() != GL_NO_ERROR) {
  }
  struct Case {
    const char* name;
    std::string fragment;
    int redAfterThreeFrames;
  };
  const Case cases[] = {
      {"a sampler: each frame adds 0.25 to the one before",
       "precision mediump float;\n"
       "uniform sampler2D backbuffer;\n"
       "void main() {\n"
       "  vec4 before = texture2D(backbuffer, gl_FragCoord.xy / 16.0);\n"
       "  gl_FragColor = vec4(before.r + 0.25, before.a, 0.0, 1.0);\n"
       "}\n",
       191},
      {"a float of that name",
       "precision mediump float;\n"
       "uniform float backbuffer;\n"
       "void main() { gl_FragColor = vec4(backbuffer + 0.25, 0.0, 0.0, 1.0); }\n",
       64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShaderPass pass;
    pass.use(linked(c.fragment), ofShaderDialect::GlslSandbox, 1, "show.frag");
    for (int frame = 0; frame < 3; frame++) {
      pass.begin(frameOf(gl));
      pass.end(frameOf(gl), gl.width(), gl.height());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const RGBA pixel = gl.pixel(8, 8);
    EXPECT_NEAR(pixel[0], c.redAfterThreeFrames, 1);
    EXPECT_EQ(pixel[1], c.redAfterThreeFrames == 64 ? 0 : 255) << "the alpha of the frame before";
  }
  ofGetCurrentRenderer().reset();  // it belongs to this context
}
