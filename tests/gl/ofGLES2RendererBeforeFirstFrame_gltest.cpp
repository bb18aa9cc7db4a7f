// The GLES2 renderer before its program is first begun, as during an application's setup():
// colours, matrices and switches then have no program in use to go to. They must leave no GL
// error pending (the next shader compile would take it for its own and drop that stage), and the
// values must reach the program once it is begun. Real GL context, the runner's setup path.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "GLTestContext.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofFbo.h"
#include "ofGLES2Renderer.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofShader.h"

namespace {

const char* const kVertexSource =
    "attribute vec4 position;\n"
    "uniform mat4 modelViewMatrix;\n"
    "uniform mat4 projectionMatrix;\n"
    "void main() { gl_Position = projectionMatrix * modelViewMatrix * position; }\n";

const char* const kFragmentSource =
    "precision mediump float;\n"
    "uniform vec4 color;\n"
    "void main() { gl_FragColor = color; }\n";

// Sets colours and switches and runs a framebuffer pass before it loads its shader, as an
// application's setup() may.
class EarlyUploadsApp : public ofBaseApp {
 public:
  explicit EarlyUploadsApp(const TempFolder& folder) : folder(folder) {}

  void setup() override {
    ofSetColor(255, 128, 0);
    ofEnableTexCoords();
    ofDisableTexCoords();
    fbo.allocate(64, 64, GL_RGBA, 0);
    fbo.begin();
    ofClear(0, 0, 0, 0);
    ofSetColor(10, 20, 30, 40);
    ofPushMatrix();
    ofTranslate(5, 5);
    ofPopMatrix();
    fbo.end();
    shaderLoaded = shader.load(folder / "early.vert", folder / "early.frag");
  }

  const TempFolder& folder;
  ofFbo fbo;
  ofShader shader;
  bool shaderLoaded = false;
};

TEST(GLES2RendererBeforeFirstFrame, UploadsInSetupLeaveNoErrorAndTheShaderLinks) {
  GLTestContext gl(64, 64);
  ASSERT_TRUE(gl.ok());
  TempFolder folder("ledglow_early_uploads");
  folder.write("early.vert", kVertexSource);
  folder.write("early.frag", kFragmentSource);
  // No program in use, nothing pending: the state of a fresh context.
  glUseProgram(0);
  ofShader::activeProgram = 0;
  ofShader::prevActiveProgram = 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  auto renderer = std::make_shared<ofGLES2Renderer>("", "", true);
  ofSetCurrentRenderer(renderer);
  ASSERT_TRUE(renderer->setup());
  const GLuint defaultProgram = renderer->getCurrentShader().getProgram();

  const ofLogLevel previousLevel = ofGetLogLevel();
  ofSetLogLevel(OF_LOG_VERBOSE);
  auto app = std::make_shared<EarlyUploadsApp>(folder);
  ofSetAppPtr(app);
  std::string log;
  {
    LogCapture capture;
    TestWindow setupOnly(64, 64, 0);
    setupOnly.runAppViaInfiniteLoop(app.get());
    log = capture.text();
  }
  ofSetLogLevel(previousLevel);

  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(app->shaderLoaded);
  EXPECT_EQ(log.find("OpenGL generated error"), std::string::npos) << log;
  EXPECT_NE(log.find("[verbose] GL_VERTEX_SHADER shader compiled."), std::string::npos);
  EXPECT_NE(log.find("[verbose] Program linked."), std::string::npos);
  EXPECT_NE(app->shader.getShader(GL_VERTEX_SHADER), 0u);
  GLint linked = GL_FALSE;
  glGetProgramiv(app->shader.getProgram(), GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);

  // The first frame begins the built-in program: the colour set last in setup() arrives.
  renderer->startRender();
  std::array<float, 4> color{};
  glGetUniformfv(defaultProgram, glGetUniformLocation(defaultProgram, "color"), color.data());
  EXPECT_EQ(color, (std::array<float, 4>{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}));
  float useTexture = -1;
  glGetUniformfv(defaultProgram, glGetUniformLocation(defaultProgram, "useTexture"), &useTexture);
  EXPECT_EQ(useTexture, 0.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  ofSetAppPtr(nullptr);
  app.reset();
  ofSetupGraphicDefaults();
  ofGetCurrentRenderer().reset();
}

}  // namespace
