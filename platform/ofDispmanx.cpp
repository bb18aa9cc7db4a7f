/*
 * Opens one dispmanx element through the table of calls given at construction, and removes it
 * again on destruction. open() initializes the host, reads display 0's size, trims that size to
 * the request in OF_WINDOW mode, then adds a full-size element within one update and records its
 * handle and size in the window. The destructor removes that element in an update of its own and
 * then closes the display, each step only when its handle is nonzero.
 */
#include "ofDispmanx.h"

#include <algorithm>

#include "ofConstants.h"
#include "ofLog.h"
#include "ofMath.h"

bool ofDispmanxLayer::open(int w, int h, int screenMode, int opacity) {
  calls.hostInit();
  uint32_t sw = 0, sh = 0;
  if (calls.displaySize(0, &sw, &sh) < 0) {
    ofLogError("ofAppEGLWindow") << "setupRPiNativeWindow() : tried to get display, but failed.";
    return false;
  }
  const char* module = "ofAppEGLWindow::setupRPiNativeWindow";
  ofLogNotice(module) << "Requested Screen Size w=" << w << " and  h=" << h;
  ofLogNotice(module) << "Hardware Screen Size sw=" << sw << " and  sh=" << sh;
  if (screenMode == OF_WINDOW) {
    // Example: a 1920x1080 display with a 640x480 request gives a 640x480 element, while a
    // 2560x1440 request keeps 1920x1080.
    sw = std::min(sw, static_cast<uint32_t>(w));
    sh = std::min(sh, static_cast<uint32_t>(h));
  }
  ofLogNotice(module) << "Final Screen Size sw=" << sw << " and  sh=" << sh;

  // At the display's top-left corner, the whole source unscaled (16.16 fixed point).
  const ofDispmanxRect destination = {0, 0, static_cast<int32_t>(sw), static_cast<int32_t>(sh)};
  const ofDispmanxRect source = {0, 0, static_cast<int32_t>(sw << 16),
                                 static_cast<int32_t>(sh << 16)};
  ofDispmanxAlpha alpha = {ofDispmanxAlphaFixedAllPixels,
                           static_cast<uint32_t>(ofClamp(static_cast<float>(opacity), 0, 255)), 0};

  display = calls.displayOpen(0);
  const ofDispmanxHandle update = calls.updateStart(0);
  window.element =
      calls.elementAdd(update, display, 0, &destination, 0, &source, 0, &alpha, nullptr, 0);
  window.width = static_cast<int>(sw);
  window.height = static_cast<int>(sh);
  calls.updateSubmitSync(update);
  return true;
}

ofDispmanxLayer::~ofDispmanxLayer() {
  if (window.element != 0) {
    const ofDispmanxHandle update = calls.updateStart(0);
    calls.elementRemove(update, window.element);
    calls.updateSubmitSync(update);
  }
  if (display != 0) calls.displayClose(display);
}
