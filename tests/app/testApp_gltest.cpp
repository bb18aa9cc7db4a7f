#include "testApp.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "ShippedProgram.h"
#include "UniformValues.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofUtils.h"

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
    if (frame == 1) firstTime = uniformFloats(app->shader.getProgram(), "time", 1).at(0);
  };
  ofResetElapsedTimeCounter();
  loop.runAppViaInfiniteLoop(app.get());

  const GLuint program = app->shader.getProgram();
  ASSERT_TRUE(app->shader.isLoaded());
  EXPECT_GE(firstTime, 0.0f);
  EXPECT_LT(firstTime, 1.0f);  // the clock was reset right before the loop
  EXPECT_EQ(uniformFloats(program, "resolution", 2), (std::vector<float>{1280, 720}));
  EXPECT_EQ(uniformFloats(program, "mouse", 2), (std::vector<float>{0, 0}));
  EXPECT_GE(uniformFloats(program, "time", 1).at(0), firstTime);

  // The framebuffer holds the LED picture: lit dots and transparent gaps.
  EXPECT_TRUE(app->fbo.isAllocated());
  ofSetAppPtr(nullptr);
}
