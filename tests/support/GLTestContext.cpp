/*
 * Wraps a surfaceless EGL context and a TestWindow of the same size, and turns GL's bottom-up
 * read-back into top-down pixels.
 */
#include "GLTestContext.h"

#include <GLES2/gl2.h>

#include "ofAppRunner.h"

GLTestContext::GLTestContext(int width, int height) : w(width), h(height), egl(width, height) {
  if (!egl.ok()) return;
  testWindow = std::make_shared<TestWindow>(w, h, 0);
  ofSetupOpenGL(testWindow, w, h, OF_WINDOW);
}

RGBA GLTestContext::pixel(int x, int y) const {
  RGBA value{};
  // GL counts rows from the bottom: with h = 720, y = 0 reads row 719.
  glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, value.data());
  return value;
}

std::vector<uint8_t> GLTestContext::pixels() const {
  std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; y++) {
    // Row y of the result is row h - 1 - y of the read-back.
    std::copy_n(bottomUp.begin() + (h - 1 - y) * row, row, topDown.begin() + y * row);
  }
  return topDown;
}
