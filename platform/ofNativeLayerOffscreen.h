// ofNativeLayerOffscreen: the off-screen stand-in display. It runs the VideoCore layer's steps
// against the stand-in display manager (ofVideoCoreStandIn), so the element follows the same
// rules as on a Pi, and gives EGL a pbuffer of the element's size on Mesa's surfaceless
// platform: the whole program runs with real GL on a machine with no display at all.
// What it shows is read back from GL (see ofScreenSnapshot).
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

 private:
  ofNativeLayerOffscreen();
  ofDispmanxLayer element;
};
