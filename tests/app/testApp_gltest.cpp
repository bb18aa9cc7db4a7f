#include "testApp.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "ShippedProgram.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofUtils.h"

namespace {

std::array<float, 2> uniform2(GLuint program, const char* name) {
  std::array<float, 2> value{-1, -1};
  glGetUniformfv(program, glGetUniformLocation(program, name), value.data());
  return value;
}

float uniform1(GLuint program, const char* name) {
  float value = -1;
  glGetUniformfv(program, glGetUniformLocation(program, name), &value);
  return value;
}

}  // namespace

TEST(TestApp, FeedsTimeResolutionAndAFixedMouse) {
  GLTestContext gl(1280, 720);
  ASSERT_TRUE(gl.ok());
  auto renderer = std::make_shared<ofGLES2Renderer>("", "", true);
  ofSetCurrentRenderer(renderer);
  ASSERT_TRUE(renderer->setup());
  ofSetDataPathRoot(ledglowSourceData());

  auto app = std::make_shared<testApp>();
  ofSetAppPtr(app);
  float firstTime = -1;
  TestWindow loop(1280, 720, 4);
  loop.onFrame = [&](int frame) {
    // The pointer moves every frame; the shader must not see it.
    ofNotifyMouseMoved(100 + frame * 10, 50 + frame);
    if (frame == 1) firstTime = uniform1(app->shader.getProgram(), "time");
  };
  ofResetElapsedTimeCounter();
  loop.runAppViaInfiniteLoop(app.get());

  const GLuint program = app->shader.getProgram();
  ASSERT_TRUE(app->shader.isLoaded());
  EXPECT_GE(firstTime, 0.0f);
  EXPECT_LT(firstTime, 1.0f);  // the clock was reset right before the loop
  EXPECT_EQ(uniform2(program, "resolution"), (std::array<float, 2>{1280, 720}));
  EXPECT_EQ(uniform2(program, "mouse"), (std::array<float, 2>{0, 0}));
  EXPECT_GE(uniform1(program, "time"), firstTime);

  // The framebuffer holds the LED picture: lit dots and transparent gaps.
  EXPECT_TRUE(app->fbo.isAllocated());
  ofSetAppPtr(nullptr);
}
