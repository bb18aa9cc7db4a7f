// ofVideoCore: the Raspberry Pi's VideoCore host interface (display manager "dispmanx"), as far
// as the EGL window uses it: one full-screen layer handed to EGL as its native window.
//
// Built against the real host library when CMake finds it (LEDGLOW_HAVE_BCM_HOST). Everywhere
// else a stand-in display answers the same calls: a display of 1920x1080 (or the size set with
// ofVideoCoreStandIn::setDisplaySize or LEDGLOW_STANDIN_DISPLAY=WxH) that records the element
// it was given; ofVideoCoreStandIn then gives EGL an off-screen surface of that element's size.
#pragma once

#include <cstdint>

#ifdef LEDGLOW_HAVE_BCM_HOST
#include <bcm_host.h>

typedef VC_RECT_T ofDispmanxRect;
typedef VC_DISPMANX_ALPHA_T ofDispmanxAlpha;
typedef EGL_DISPMANX_WINDOW_T ofDispmanxWindow;
typedef DISPMANX_DISPLAY_HANDLE_T ofDispmanxDisplay;
typedef DISPMANX_UPDATE_HANDLE_T ofDispmanxUpdate;
typedef DISPMANX_ELEMENT_HANDLE_T ofDispmanxElement;
#else

typedef uint32_t ofDispmanxDisplay;
typedef uint32_t ofDispmanxUpdate;
typedef uint32_t ofDispmanxElement;
typedef uint32_t ofDispmanxResource;

struct ofDispmanxRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

struct ofDispmanxAlpha {
  uint32_t flags;
  uint32_t opacity;
  ofDispmanxResource mask;
};

// The native window handed to EGL: the layer and its size.
struct ofDispmanxWindow {
  ofDispmanxElement element;
  int width;
  int height;
};

enum { DISPMANX_FLAGS_ALPHA_FIXED_ALL_PIXELS = 1 };
enum { DISPMANX_PROTECTION_NONE = 0 };
enum { DISPMANX_NO_ROTATE = 0 };

void bcm_host_init();
int32_t graphics_get_display_size(uint16_t displayNumber, uint32_t* width, uint32_t* height);
ofDispmanxDisplay vc_dispmanx_display_open(uint32_t device);
ofDispmanxUpdate vc_dispmanx_update_start(int32_t priority);
ofDispmanxElement vc_dispmanx_element_add(ofDispmanxUpdate update, ofDispmanxDisplay display,
                                          int32_t layer, const ofDispmanxRect* destination,
                                          ofDispmanxResource source,
                                          const ofDispmanxRect* sourceRect, uint32_t protection,
                                          ofDispmanxAlpha* alpha, void* clamp, uint32_t transform);
int vc_dispmanx_update_submit_sync(ofDispmanxUpdate update);

#endif
