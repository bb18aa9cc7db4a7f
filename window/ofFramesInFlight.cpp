#include "ofFramesInFlight.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ofLog.h"
#include "ofUtils.h"

namespace {

const char* const module = "ofAppEGLWindow";

// EGL_KHR_fence_sync as a whole word of the display's extension list.
bool hasFenceSync(EGLDisplay display) {
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  const char* name = "EGL_KHR_fence_sync";
  const size_t length = std::strlen(name);
  for (const char* at = extensions; at != nullptr && (at = std::strstr(at, name)) != nullptr;
       at += length) {
    const bool starts = at == extensions || at[-1] == ' ';
    if (starts && (at[length] == ' ' || at[length] == '\0')) return true;
  }
  return false;
}

}  // namespace

void ofFramesInFlight::begin(EGLDisplay newDisplay) {
  release();
  display = newDisplay;
  presented = 0;
  completed = ofFrameCompletion();
  refreshPeriod = 0;
  completionInterval = 0;
  if (!hasFenceSync(display)) return;
  createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
  clientWaitSync =
      reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
  destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
  if (!createSync || !clientWaitSync || !destroySync) createSync = nullptr;
}

void ofFramesInFlight::framePresented() {
  presented++;
  EGLSyncKHR fence = EGL_NO_SYNC_KHR;
  if (usesFences()) {
    fence = createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
    if (fence == EGL_NO_SYNC_KHR && !fenceFailureLogged) {
      ofLogWarning(module) << "no fence behind a frame (EGL error 0x" << std::hex << eglGetError()
                           << "); finishing each frame instead";
      fenceFailureLogged = true;
    }
  }
  if (fence == EGL_NO_SYNC_KHR) {
    // Without a fence the frame is finished now: none stays in flight.
    finishAll();
    return;
  }
  // The frame before this one: when it is done, at most this one is left in flight.
  const EGLSyncKHR previous = pending;
  pending = fence;
  if (previous != EGL_NO_SYNC_KHR && waitFor(previous)) completedUpTo(presented - 1);
}

void ofFramesInFlight::finishAll() {
  if (pending != EGL_NO_SYNC_KHR) {
    waitFor(pending);
    pending = EGL_NO_SYNC_KHR;
  } else {
    glFinish();
  }
  completedUpTo(presented);
}

// Waits for `fence` and destroys it; false when the wait failed (the frame is not counted).
bool ofFramesInFlight::waitFor(EGLSyncKHR fence) {
  const EGLint result =
      clientWaitSync(display, fence, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
  destroySync(display, fence);
  return result == EGL_CONDITION_SATISFIED_KHR;
}

void ofFramesInFlight::completedUpTo(int frames) {
  if (frames <= completed.frames) return;
  // A display that says when frames reach the screen has timed them already.
  if (completed.vblank < 0) {
    const double now = ofGetMonotonicSeconds();
    if (completed.seconds >= 0) {
      completionInterval = (now - completed.seconds) / (frames - completed.frames);
    }
    completed.seconds = now;
  }
  completed.frames = frames;
}

void ofFramesInFlight::frameShown(double seconds, int64_t vblank) {
  // Flips come on refreshes: any two that are refreshes apart measure the period.
  if (completed.vblank >= 0 && vblank > completed.vblank && seconds > completed.seconds) {
    refreshPeriod = (seconds - completed.seconds) / static_cast<double>(vblank - completed.vblank);
  }
  completed.frames = presented;
  completed.seconds = seconds;
  completed.vblank = vblank;
}

ofFrameOnScreen ofFramesInFlight::expectedOnScreen(double now) const {
  ofFrameOnScreen expected;
  expected.seconds = now;
  if (refreshPeriod > 0) {
    // The next refresh after the last flip that is still to come: right after a flip, the
    // one after it; in a loop that fell behind, the first one from now on.
    const double refreshes = std::max(1.0, std::ceil((now - completed.seconds) / refreshPeriod));
    expected.seconds = completed.seconds + refreshes * refreshPeriod;
    expected.basis = ofFrameOnScreen::Basis::Flips;
    expected.period = refreshPeriod;
  } else if (completionInterval > 0) {
    // The loop waits for the frame before this one: this one is done about a frame later.
    expected.seconds = now + completionInterval;
    expected.basis = ofFrameOnScreen::Basis::Completions;
    expected.period = completionInterval;
  }
  return expected;
}

void ofFramesInFlight::release() {
  if (pending != EGL_NO_SYNC_KHR) destroySync(display, pending);
  pending = EGL_NO_SYNC_KHR;
  createSync = nullptr;
  clientWaitSync = nullptr;
  destroySync = nullptr;
  display = EGL_NO_DISPLAY;
}
