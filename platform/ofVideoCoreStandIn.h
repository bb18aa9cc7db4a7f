// ofVideoCoreStandIn: the display that stands in for the VideoCore layer on machines without
// the Pi's host library. The element becomes an EGL pbuffer of its size on Mesa's surfaceless
// platform, so the whole program runs headless with real GL (see ofScreenSnapshot for looking
// at what it shows).
#pragma once

#include <EGL/egl.h>

#include <string>

#include "ofVideoCore.h"

#ifndef LEDGLOW_HAVE_BCM_HOST

class ofVideoCoreStandIn {
 public:
  // What the last vc_dispmanx_element_add call was given.
  struct Element {
    bool added = false;
    int32_t layer = -1;
    ofDispmanxRect destination = {0, 0, 0, 0};
    ofDispmanxRect source = {0, 0, 0, 0};
    ofDispmanxAlpha alpha = {0, 0, 0};
    uint32_t protection = 0;
    uint32_t transform = 0;
    bool clamp = false;
  };

  static void setDisplaySize(uint32_t width, uint32_t height);
  static const Element& lastElement();

  // EGL side: the surfaceless display and a pbuffer the size of the element.
  static EGLDisplay getEGLDisplay();
  static EGLSurface createSurface(EGLDisplay display, EGLConfig config,
                                  const ofDispmanxWindow* window);
};

#endif
