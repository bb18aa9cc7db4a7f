// GLTestContext: a real OpenGL ES 2.0 context for tests, on Mesa's surfaceless EGL platform
// with a pbuffer of the given size (SurfacelessContext), made current on the calling thread. It
// also installs a TestWindow of the same size as the runner's window, so ofGetWidth() and friends
// answer it. Pixels are read back with the top row as y = 0, like the screen coordinates of the
// runtime.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "SurfacelessContext.h"
#include "TestWindow.h"

using RGBA = std::array<uint8_t, 4>;

class GLTestContext {
 public:
  GLTestContext(int width = 1280, int height = 720);

  bool ok() const { return egl.ok(); }
  int width() const { return w; }
  int height() const { return h; }
  TestWindow& window() { return *testWindow; }

  // The pixel of the context's own surface at (x, y), y counted from the top.
  RGBA pixel(int x, int y) const;
  // The whole surface, top row first, RGBA.
  std::vector<uint8_t> pixels() const;

  GLTestContext(const GLTestContext&) = delete;
  GLTestContext& operator=(const GLTestContext&) = delete;

 private:
  int w, h;
  SurfacelessContext egl;
  std::shared_ptr<TestWindow> testWindow;
};
