#include "ofNativeLayerOffscreen.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "ofUtils.h"

#include "ofVideoCoreStandIn.h"

namespace {

// A size asked for exactly must fit the stand-in display: a smaller picture would not be the
// one asked for.
bool fitsTheDisplay(const ofNativeLayerRequest& request, ofNativeLayerRefusal& refusal) {
  const ofDispmanxCalls& display = ofVideoCoreStandIn::calls();
  display.hostInit();
  uint32_t width = 0, height = 0;
  display.displaySize(0, &width, &height);
  if (static_cast<uint32_t>(request.width) <= width &&
      static_cast<uint32_t>(request.height) <= height) {
    return true;
  }
  refusal.why = "the off-screen display is " + std::to_string(width) + "x" +
                std::to_string(height) + ": a " + std::to_string(request.width) + "x" +
                std::to_string(request.height) +
                " picture does not fit (LEDGLOW_STANDIN_DISPLAY=WIDTHxHEIGHT makes it larger)";
  refusal.badRequest = true;
  return false;
}

}  // namespace

ofNativeLayerOffscreen::ofNativeLayerOffscreen() : element(ofVideoCoreStandIn::calls()) {}

std::unique_ptr<ofNativeLayer> ofNativeLayerOffscreen::create(const ofNativeLayerRequest& request,
                                                              const ofVideoCoreRequest& videoCore,
                                                              ofNativeLayerRefusal& refusal) {
  if (request.exactMode && !fitsTheDisplay(request, refusal)) return nullptr;
  std::unique_ptr<ofNativeLayerOffscreen> layer(new ofNativeLayerOffscreen);
  if (!layer->element.open(request.width, request.height, request.screenMode, videoCore.opacity)) {
    refusal.why = "the stand-in display has no size";
    refusal.failed = true;
    return nullptr;
  }
  if (request.exactMode && request.refreshRate > 0)
    layer->refreshPeriod = 1.0 / request.refreshRate;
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

bool ofNativeLayerOffscreen::swapAndPresent(EGLDisplay display, EGLSurface surface) {
  if (!swap(display, surface)) return false;
  if (refreshPeriod == 0) return true;
  glFinish();  // a display shows only a frame that is done
  const double now = ofGetMonotonicSeconds();
  if (firstRefresh < 0) firstRefresh = now;
  const auto refreshAfterNow =
      static_cast<int64_t>(std::ceil((now - firstRefresh) / refreshPeriod));
  shownRefresh = std::max(shownRefresh + 1, refreshAfterNow);
  const double shownAt = firstRefresh + shownRefresh * refreshPeriod;
  timespec until;
  until.tv_sec = static_cast<time_t>(shownAt);
  until.tv_nsec = static_cast<long>((shownAt - until.tv_sec) * 1e9);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
  return true;
}

bool ofNativeLayerOffscreen::lastFrameShown(double& seconds, int64_t& refresh) const {
  if (shownRefresh < 0) return false;
  seconds = firstRefresh + shownRefresh * refreshPeriod;
  refresh = shownRefresh;
  return true;
}
