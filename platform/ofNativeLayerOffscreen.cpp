#include "ofNativeLayerOffscreen.h"

#include <EGL/eglext.h>

#include "ofVideoCoreStandIn.h"

ofNativeLayerOffscreen::ofNativeLayerOffscreen() : element(ofVideoCoreStandIn::calls()) {}

std::unique_ptr<ofNativeLayer> ofNativeLayerOffscreen::create(const ofNativeLayerRequest& request,
                                                              ofNativeLayerRefusal& refusal) {
  std::unique_ptr<ofNativeLayerOffscreen> layer(new ofNativeLayerOffscreen);
  if (!layer->element.open(request.width, request.height, request.screenMode, request.opacity)) {
    refusal.why = "the stand-in display has no size";
    refusal.failed = true;
    return nullptr;
  }
  return layer;
}

ofRectangle ofNativeLayerOffscreen::getRect() const {
  const ofDispmanxWindow& window = element.getWindow();
  return ofRectangle(0, 0, static_cast<float>(window.width), static_cast<float>(window.height));
}

ofNativeHandles ofNativeLayerOffscreen::getHandles() const {
  ofNativeHandles handles;
  handles.dispmanxWindow = element.getWindow();
  return handles;
}

EGLDisplay ofNativeLayerOffscreen::getEGLDisplay() {
  // Without a display server the default display does not initialise; Mesa's surfaceless
  // platform needs none.
  return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

EGLint ofNativeLayerOffscreen::surfaceType(EGLint requested) const {
  return (requested & ~EGL_WINDOW_BIT) | EGL_PBUFFER_BIT;
}

EGLSurface ofNativeLayerOffscreen::createSurface(EGLDisplay display, EGLConfig config) {
  const ofDispmanxWindow& window = element.getWindow();
  const EGLint attributes[] = {EGL_WIDTH, window.width, EGL_HEIGHT, window.height, EGL_NONE};
  return eglCreatePbufferSurface(display, config, attributes);
}
