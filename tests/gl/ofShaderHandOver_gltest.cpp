// ofShader and ofGLUtils with the GLES2 renderer installed: the renderer's counted copy of a
// begun shader, the active-program statics across begin/end, and the GL utilities answering
// for the program that is drawing.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>

#include "GLES2RendererFixture.h"
#include "ofGLUtils.h"
#include "ofShader.h"

namespace {

// Declares the renderer's switches but none of its attribute names.
const char* const kVertexSource =
    "attribute vec4 vertex;\n"
    "uniform float useTexture;\n"
    "uniform float useColors;\n"
    "varying float mark;\n"
    "void main() { mark = useTexture + useColors; gl_Position = vertex; }\n";

const char* const kFragmentSource =
    "precision mediump float;\n"
    "varying float mark;\n"
    "void main() { gl_FragColor = vec4(mark); }\n";

class ShaderHandOverTest : public GLES2RendererFixture {
 protected:
  void SetUp() override {
    GLES2RendererFixture::SetUp();
    defaultProgram = programInUse();
    shader = std::make_unique<ofShader>();
    ASSERT_TRUE(shader->setupShaderFromSource(GL_VERTEX_SHADER, kVertexSource));
    ASSERT_TRUE(shader->setupShaderFromSource(GL_FRAGMENT_SHADER, kFragmentSource));
    ASSERT_TRUE(shader->linkProgram());
  }

  void TearDown() override {
    shader.reset();
    GLES2RendererFixture::TearDown();
  }

  GLuint defaultProgram = 0;
  std::unique_ptr<ofShader> shader;
};

TEST_F(ShaderHandOverTest, RendererCopyKeepsTheProgramUntilItIsReplaced) {
  const GLuint program = shader->getProgram();
  shader->begin();
  EXPECT_EQ(renderer->getCurrentShader().getProgram(), program);

  shader.reset();
  EXPECT_TRUE(glIsProgram(program));
  EXPECT_EQ(programInUse(), program);

  // The renderer ends its current shader at the end of a frame: the default program returns and
  // the renderer's copy, the last holder, goes.
  renderer->getCurrentShader().end();
  EXPECT_EQ(programInUse(), defaultProgram);
  EXPECT_FALSE(glIsProgram(program));
}

TEST_F(ShaderHandOverTest, EndLeavesTheDefaultProgramActiveAndRemembersTheShader) {
  const GLint program = static_cast<GLint>(shader->getProgram());
  shader->begin();
  EXPECT_EQ(ofShader::activeProgram, program);
  EXPECT_EQ(ofShader::prevActiveProgram, static_cast<GLint>(defaultProgram));

  shader->end();
  EXPECT_EQ(ofShader::activeProgram, static_cast<GLint>(defaultProgram));
  EXPECT_EQ(ofShader::prevActiveProgram, program);
  EXPECT_EQ(renderer->getCurrentShader().getProgram(), defaultProgram);

  shader->end();  // no longer the active program: nothing happens
  EXPECT_EQ(programInUse(), defaultProgram);
}

TEST_F(ShaderHandOverTest, GLUtilitiesAnswerForTheGLES2Renderer) {
  EXPECT_FALSE(ofGLIsFixedPipeline());
  EXPECT_EQ(ofGetGLES2Renderer(), renderer);
  EXPECT_EQ(ofGetGLRenderer().get(), renderer.get());
}

TEST_F(ShaderHandOverTest, AttributeLocationsFollowTheProgramThatIsDrawing) {
  EXPECT_EQ(ofGetAttrLocationPosition(), glGetAttribLocation(defaultProgram, "position"));
  EXPECT_GE(ofGetAttrLocationPosition(), 0);

  shader->begin();
  EXPECT_EQ(ofGetAttrLocationPosition(), -1);
  EXPECT_EQ(ofGetAttrLocationColor(), -1);
  EXPECT_EQ(ofGetAttrLocationNormal(), -1);
  EXPECT_EQ(ofGetAttrLocationTexCoord(), -1);
  shader->end();

  EXPECT_GE(ofGetAttrLocationPosition(), 0);
}

TEST_F(ShaderHandOverTest, SwitchesReachTheBegunShader) {
  shader->begin();

  ofEnableTexCoords();
  ofEnableColorCoords();
  EXPECT_EQ(uniform("useTexture")[0], 1.0f);
  EXPECT_EQ(uniform("useColors")[0], 1.0f);

  ofDisableTexCoords();
  ofDisableColorCoords();
  EXPECT_EQ(uniform("useTexture")[0], 0.0f);
  EXPECT_EQ(uniform("useColors")[0], 0.0f);
  shader->end();
}

}  // namespace
