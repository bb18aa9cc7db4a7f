#include "GLTestContext.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "ofAppRunner.h"

GLTestContext::GLTestContext(int width, int height) : w(width), h(height) {
  display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return;
  const EGLint configAttributes[] = {EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_NONE};
  EGLConfig config;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) return;
  const EGLint surfaceAttributes[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
  surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext created = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (surface == EGL_NO_SURFACE || created == EGL_NO_CONTEXT) return;
  if (!eglMakeCurrent(display, surface, surface, created)) return;
  context = created;
  testWindow = std::make_shared<TestWindow>(w, h, 0);
  ofSetupOpenGL(testWindow, w, h, OF_WINDOW);
}

GLTestContext::~GLTestContext() {
  if (display == EGL_NO_DISPLAY) return;
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
  if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
  eglTerminate(display);
}

RGBA GLTestContext::pixel(int x, int y) const {
  RGBA value{};
  glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, value.data());
  return value;
}

std::vector<uint8_t> GLTestContext::pixels() const {
  std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; y++) {
    std::copy_n(bottomUp.begin() + (h - 1 - y) * row, row, topDown.begin() + y * row);
  }
  return topDown;
}
