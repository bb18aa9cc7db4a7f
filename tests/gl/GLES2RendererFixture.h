// GLES2RendererFixture: one real GL context (1280x720) for a test suite, and for every test a
// fresh GLES2 renderer installed as the current renderer with the default style, its built-in
// program in use, the full-window viewport and the standard screen set-up: the state a frame's
// draw pass starts from. Helpers read uniforms of the program in use and pixels back from GL.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "GLTestContext.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofShader.h"
#include "ofStyle.h"

class GLES2RendererFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { context = new GLTestContext(1280, 720); }
  static void TearDownTestSuite() {
    delete context;
    context = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(context->ok());
    // GL may hand an earlier test's program name out again: forget which program was active.
    glUseProgram(0);
    ofShader::activeProgram = 0;
    ofShader::prevActiveProgram = 0;
    glDisable(GL_BLEND);
    while (glGetError() != GL_NO_ERROR) {
    }  // an error left pending would be taken for a compile failure
    renderer = std::make_shared<ofGLES2Renderer>("", "", true);
    ofSetCurrentRenderer(renderer);
    ASSERT_TRUE(renderer->setup());
    renderer->startRender();
    ofViewport();
    ofSetupScreen();
  }

  // Leaves the default style behind (it is process-wide) and releases the renderer's programs
  // while the context is still current.
  void TearDown() override {
    ofSetupGraphicDefaults();
    ofGetCurrentRenderer().reset();
    renderer.reset();
  }

  static GLuint programInUse() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLuint>(program);
  }

  // Up to 16 floats of a uniform of the program in use (a vec4 fills 4, a mat4 all 16).
  static std::array<float, 16> uniform(const char* name) {
    std::array<float, 16> value{};
    const GLuint program = programInUse();
    glGetUniformfv(program, glGetUniformLocation(program, name), value.data());
    return value;
  }

  // Clears the frame to opaque black and draws with opaque white, blending off.
  static void blackFrameWhiteInk() {
    glDisable(GL_BLEND);
    ofClear(0, 0, 0, 255);
    ofSetColor(255);
  }

  static inline GLTestContext* context = nullptr;
  std::shared_ptr<ofGLES2Renderer> renderer;
};
