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
  // The casts turn a negative width or height into a huge unsigned number, so it never fits.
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

// Every GLES2 GPU renders this much a side; a larger surface is checked against GL itself.
constexpr int kSideEveryGpuRenders = 2048;

// The largest side GL renders here (its largest renderbuffer and viewport), asked of a context
// made for the question on the surfaceless display, or 0 when it cannot be told. The calling
// thread's current context, if any, is current again afterwards.
GLint largestSideGlRenders() {
  const EGLDisplay display =
      eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  // Each failure on the way returns 0, which the caller takes as a limit it cannot tell, and the
  // size goes through.
  if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) return 0;
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                           EGL_OPENGL_ES2_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  if (eglChooseConfig(display, wanted, &config, 1, &found) != EGL_TRUE || found == 0) return 0;
  const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  const EGLContext asking = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
  if (asking == EGL_NO_CONTEXT) return 0;
  // Saved before eglMakeCurrent switches to the asking context, so that the caller's display,
  // surfaces and context come back below.
  const EGLDisplay previousDisplay = eglGetCurrentDisplay();
  const EGLContext previousContext = eglGetCurrentContext();
  const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
  const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
  GLint largest = 0;
  if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, asking) == EGL_TRUE) {
    GLint renderbuffer = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The smallest of the three limits: 4096, 8192 and 4096 give 4096.
    largest = std::min({renderbuffer, viewport[0], viewport[1]});
  }
  if (previousContext != EGL_NO_CONTEXT) {
    eglMakeCurrent(previousDisplay, previousDraw, previousRead, previousContext);
  } else {
    // There was no previous context, so the asking one is released and is not current when
    // destroyed.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(display, asking);
  return largest;
}

// What is drawn must fit what GL can render: a larger surface would cost minutes and gigabytes
// before failing.
bool fitsWhatGlRenders(const ofDispmanxWindow& window, ofNativeLayerRefusal& refusal) {
  // Sides up to 2048 skip the GL query: 1920x1080 passes at once, while 4096x2160 asks GL.
  if (window.width <= kSideEveryGpuRenders && window.height <= kSideEveryGpuRenders) return true;
  const GLint largest = largestSideGlRenders();
  if (largest <= 0 || (window.width <= largest && window.height <= largest)) return true;
  refusal.why = "a " + std::to_string(window.width) + "x" + std::to_string(window.height) +
                " picture is more than GL renders here, " + std::to_string(largest) +
                " a side (LEDGLOW_STANDIN_DISPLAY=WIDTHxHEIGHT makes the off-screen display "
                "smaller)";
  refusal.badRequest = true;
  return false;
}

}  // namespace

ofNativeLayerOffscreen::ofNativeLayerOffscreen() : element(ofVideoCoreStandIn::calls()) {}

std::unique_ptr<ofNativeLayer> ofNativeLayerOffscreen::create(const ofNativeLayerRequest& request,
                                                              const ofVideoCoreRequest& videoCore,
                                                              ofNativeLayerRefusal& refusal) {
  if (request.exactMode && !fitsTheDisplay(request, refusal)) return nullptr;
  // new rather than make_unique, because the constructor is private.
  std::unique_ptr<ofNativeLayerOffscreen> layer(new ofNativeLayerOffscreen);
  // A failed open is the layer's fault (failed), not the request's.
  if (!layer->element.open(request.width, request.height, request.screenMode, videoCore.opacity)) {
    refusal.why = "the stand-in display has no size";
    refusal.failed = true;
    return nullptr;
  }
  // Checked on the element's window, the size actually made, not on the request.
  if (!fitsWhatGlRenders(layer->element.getWindow(), refusal)) return nullptr;
  // Paced only with an exact mode and a positive rate: 60 gives a period of about 0.0167 s.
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
  // Takes out the window bit and adds the pbuffer bit, keeping the rest: EGL_WINDOW_BIT alone
  // becomes EGL_PBUFFER_BIT.
  return (requested & ~EGL_WINDOW_BIT) | EGL_PBUFFER_BIT;
}

EGLSurface ofNativeLayerOffscreen::createSurface(EGLDisplay display, EGLConfig config) {
  const ofDispmanxWindow& window = element.getWindow();
  const EGLint attributes[] = {EGL_WIDTH, window.width, EGL_HEIGHT, window.height, EGL_NONE};
  return eglCreatePbufferSurface(display, config, attributes);
}

bool ofNativeLayerOffscreen::swapAndPresent(EGLDisplay display, EGLSurface surface) {
  if (!swap(display, surface)) return false;
  // When unpaced there is no wait, and shownRefresh stays -1, so lastFrameShown() reports nothing.
  if (refreshPeriod == 0) return true;
  glFinish();  // a display shows only a frame that is done
  const double now = ofGetMonotonicSeconds();
  // The first paced frame puts refresh 0 at its own finish time, so it is shown without a wait.
  if (firstRefresh < 0) firstRefresh = now;
  // The first refresh at or after now: at 60 Hz, 0.04 s after the first refresh gives ceil(2.4) =
  // 3.
  const auto refreshAfterNow =
      static_cast<int64_t>(std::ceil((now - firstRefresh) / refreshPeriod));
  // At least one refresh past the last frame shown, so two frames that finish between the same two
  // refreshes go to consecutive ones.
  shownRefresh = std::max(shownRefresh + 1, refreshAfterNow);
  const double shownAt = firstRefresh + shownRefresh * refreshPeriod;
  // shownAt is split into whole seconds and nanoseconds for an absolute wait on CLOCK_MONOTONIC.
  timespec until;
  until.tv_sec = static_cast<time_t>(shownAt);
  until.tv_nsec = static_cast<long>((shownAt - until.tv_sec) * 1e9);
  // clock_nanosleep returns its error instead of setting errno; a signal only restarts the wait
  // toward the same absolute time.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
  return true;
}

bool ofNativeLayerOffscreen::lastFrameShown(double& seconds, int64_t& refresh) const {
  // Nothing is reported before the first paced frame.
  if (shownRefresh < 0) return false;
  seconds = firstRefresh + shownRefresh * refreshPeriod;
  refresh = shownRefresh;
  return true;
}
