// ofNativeLayerOffscreen: the off-screen stand-in display. It runs the VideoCore layer's steps
// against the stand-in display manager (ofVideoCoreStandIn), so the element follows the same
// rules as on a Pi, and gives EGL a pbuffer of the element's size on Mesa's surfaceless
// platform: the whole program runs with real GL on a machine with no display at all.
// What it shows is read back from GL (see ofScreenSnapshot).
// With a refresh rate asked for (--mode WxH@Hz) it presents as a display of that rate would: a
// frame is shown at the first refresh after its GL work is done, and the loop waits for it;
// without one, frames go as fast as they complete.
#pragma once

#include <memory>

#include "ofNativeLayer.h"

class ofNativeLayerOffscreen : public ofNativeLayer {
 public:
  static std::unique_ptr<ofNativeLayer> create(const ofNativeLayerRequest& request,
                                               const ofVideoCoreRequest& videoCore,
                                               ofNativeLayerRefusal& refusal);

  std::string describe() const override { return "off-screen stand-in"; }
  ofRectangle getRect() const override;
  ofNativeHandles getHandles() const override;

  EGLDisplay getEGLDisplay() override;
  // A pbuffer: there is no window to render into.
  EGLint surfaceType(EGLint requested) const override;
  EGLSurface createSurface(EGLDisplay display, EGLConfig config) override;

  bool swapAndPresent(EGLDisplay display, EGLSurface surface) override;
  bool lastFrameShown(double& seconds, int64_t& refresh) const override;

 private:
  ofNativeLayerOffscreen();
  ofDispmanxLayer element;
  // The refreshes of a paced display: every `refreshPeriod` seconds from `firstRefresh`.
  double refreshPeriod = 0;  // 0: not paced
  double firstRefresh = -1;  // set by the first frame
  int64_t shownRefresh = -1;
};
