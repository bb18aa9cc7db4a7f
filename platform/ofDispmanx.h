// ofDispmanx: a full-screen layer of the Raspberry Pi's VideoCore display manager ("dispmanx"),
// made the way the EGL window asks for it: the display's size, the element's size for the
// requested size and window mode, its opacity, and the native window handed to EGL.
//
// The display manager is reached through a table of its calls, so that the same steps run on
// the Pi's host library (ofNativeLayerVideoCore) and on the off-screen stand-in
// (ofVideoCoreStandIn, under ofNativeLayerOffscreen). The types have the layout of the host
// library's own (VC_RECT_T, VC_DISPMANX_ALPHA_T, EGL_DISPMANX_WINDOW_T).
#pragma once

#include <cstdint>

typedef uint32_t ofDispmanxHandle;  // a display, update, element or resource; 0 is none

struct ofDispmanxRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

struct ofDispmanxAlpha {
  uint32_t flags;
  uint32_t opacity;
  ofDispmanxHandle mask;
};

// The native window handed to EGL: the element and its size.
struct ofDispmanxWindow {
  ofDispmanxHandle element;
  int width;
  int height;
};

constexpr uint32_t ofDispmanxAlphaFixedAllPixels = 1;  // one opacity for every pixel

struct ofDispmanxCalls {
  void (*hostInit)();
  int32_t (*displaySize)(uint16_t display, uint32_t* width, uint32_t* height);
  ofDispmanxHandle (*displayOpen)(uint32_t device);
  ofDispmanxHandle (*updateStart)(int32_t priority);
  ofDispmanxHandle (*elementAdd)(ofDispmanxHandle update, ofDispmanxHandle display, int32_t layer,
                                 const ofDispmanxRect* destination, ofDispmanxHandle source,
                                 const ofDispmanxRect* sourceRect, uint32_t protection,
                                 ofDispmanxAlpha* alpha, void* clamp, uint32_t transform);
  int (*updateSubmitSync)(ofDispmanxHandle update);
  int (*elementRemove)(ofDispmanxHandle update, ofDispmanxHandle element);
  int (*displayClose)(ofDispmanxHandle display);
};

// One element on display 0, removed again (and the display closed) when the object dies.
class ofDispmanxLayer {
 public:
  explicit ofDispmanxLayer(const ofDispmanxCalls& calls) : calls(calls) {}
  ~ofDispmanxLayer();

  // The display's size; in OF_WINDOW mode no larger than asked for, in the other modes the
  // whole display. False, logged, when the display's size cannot be had.
  bool open(int width, int height, int screenMode, int opacity);
  const ofDispmanxWindow& getWindow() const { return window; }

  ofDispmanxLayer(const ofDispmanxLayer&) = delete;
  ofDispmanxLayer& operator=(const ofDispmanxLayer&) = delete;

 private:
  const ofDispmanxCalls& calls;
  ofDispmanxHandle display = 0;
  ofDispmanxWindow window = {0, 0, 0};
};
