// ofEglContext: the EGL display, configuration, surface and context made on a native layer, and
// their one owner: release() (or destruction) gives them back in the right order on every path,
// the layer's screen before the surface that holds its buffers. Each step of the set-up is a
// call of its own, so that the caller can log between them; create() runs them all.
// Main thread only: the context is made current on the calling thread.
#pragma once

#include <EGL/egl.h>

#include "ofNativeLayer.h"

class ofEglContext {
 public:
  explicit ofEglContext(ofNativeLayer& layer) : layer(layer) {}
  ~ofEglContext() { release(); }

  // The steps, in order; each returns false when it fails (eglGetError() says why).
  bool getDisplay();
  bool initialize(EGLint* major, EGLint* minor);
  bool chooseConfig(const EGLint* attributes);
  bool createSurface();
  bool createContext(EGLint clientVersion);
  bool makeCurrent();
  // All of them with a configuration matching `attributes` (EGL_NONE-terminated).
  bool create(const EGLint* attributes, EGLint clientVersion);

  // The frame drawn onto the layer's screen (ofNativeLayer::swapAndPresent).
  bool swapAndPresent() { return layer.swapAndPresent(display, surface); }

  // Not current any more, the layer's screen given back, surface, context, display.
  void release();

  EGLDisplay getEGLDisplay() const { return display; }
  EGLSurface getSurface() const { return surface; }
  EGLContext getContext() const { return context; }

  ofEglContext(const ofEglContext&) = delete;
  ofEglContext& operator=(const ofEglContext&) = delete;

 private:
  ofNativeLayer& layer;
  EGLDisplay display = EGL_NO_DISPLAY;
  bool initialized = false;
  EGLConfig config = nullptr;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
};
