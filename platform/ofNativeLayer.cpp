#include "ofNativeLayer.h"

bool ofNativeLayer::chooseConfig(EGLDisplay display, const EGLint* attributes, EGLConfig* config) {
  EGLint count = 0;
  return eglChooseConfig(display, attributes, config, 1, &count) && count > 0;
}
