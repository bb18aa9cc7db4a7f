/*
 * Default configuration choice and buffer swap for every layer: the first matching config, and a
 * swap whose first failure alone is logged.
 */
#include "ofNativeLayer.h"

#include "ofLog.h"

bool ofNativeLayer::chooseConfig(EGLDisplay display, const EGLint* attributes, EGLConfig* config) {
  EGLint count = 0;
  // Success with a count of 0 means no config matched.
  return eglChooseConfig(display, attributes, config, 1, &count) && count > 0;
}

bool ofNativeLayer::swap(EGLDisplay display, EGLSurface surface) {
  if (eglSwapBuffers(display, surface) == EGL_TRUE) return true;
  if (!swapFailureSaid) {
    ofLogError("ofAppEGLWindow") << "eglSwapBuffers failed, EGL error 0x" << std::hex
                                 << eglGetError() << "; drawing goes on (said once)";
    swapFailureSaid = true;
  }
  return false;
}
