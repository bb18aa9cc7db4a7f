// ofNativeLayerVideoCore: a full-screen layer of the Raspberry Pi's legacy VideoCore display
// manager, handed to EGL as its native window. Only a build that found the Pi's host library
// (bcm_host, /opt/vc on Raspberry Pi OS releases with the legacy firmware) has it; elsewhere
// create() refuses, and the off-screen stand-in runs the same steps (ofNativeLayerOffscreen).
// On the Pi it is the display: X11 is not offered beside it.
#pragma once

#include <memory>

#include "ofNativeLayer.h"

class ofNativeLayerVideoCore {
 public:
  static std::unique_ptr<ofNativeLayer> create(const ofNativeLayerRequest& request,
                                               const ofVideoCoreRequest& videoCore,
                                               ofNativeLayerRefusal& refusal);
};
