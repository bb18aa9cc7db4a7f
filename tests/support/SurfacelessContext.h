// SurfacelessContext: an OpenGL ES 2.0 context on Mesa's surfaceless EGL platform, drawing into
// an RGBA pbuffer of the given size, current on the calling thread for the object's life: GL
// without a display layer or a window. The GL tests draw on it (GLTestContext) and the
// benchmark's hand-written loop runs on it (bench/RawLedLoop), so that both are set up alike.
// Limits: needs Mesa's surfaceless platform; ok() is false where it cannot be had.
#pragma once

#include <EGL/egl.h>

class SurfacelessContext {
 public:
  SurfacelessContext(int width, int height);
  ~SurfacelessContext();

  bool ok() const { return context != EGL_NO_CONTEXT; }
  // Ends the frame, as a swap does on a screen.
  void swapBuffers() const { eglSwapBuffers(display, surface); }

  SurfacelessContext(const SurfacelessContext&) = delete;
  SurfacelessContext& operator=(const SurfacelessContext&) = delete;

 private:
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
};
