// ofNativeLayerX11: a window on an X server handed to EGL as its native window, with the X
// connection's input: key, button, motion and configure events translated for the core events.
// Used when the window's preference and DISPLAY ask for X11 (or LEDGLOW_DISPLAY=x11); create()
// refuses when the display cannot be opened. Its title and class are "ledglow"; full screen, it
// covers the screen and asks the window manager for its full-screen state.
// Limits: the window is not moved or resized by the program; key values are X keysyms (Escape
// pressed excepted, which becomes 27), looked up in the first group of the core keyboard, whose
// map is fetched for every key event; positions are window coordinates, neither scaled nor
// clamped.
#pragma once

#include <memory>

#include "ofNativeLayer.h"

typedef union _XEvent XEvent;
typedef unsigned long Colormap;

class ofNativeLayerX11 : public ofNativeLayer {
 public:
  static std::unique_ptr<ofNativeLayer> create(const ofNativeLayerRequest& request,
                                               ofNativeLayerRefusal& refusal);
  ~ofNativeLayerX11() override;

  std::string describe() const override;
  ofRectangle getRect() const override { return rect; }
  ofNativeHandles getHandles() const override;

  EGLDisplay getEGLDisplay() override;
  EGLSurface createSurface(EGLDisplay display, EGLConfig config) override;

  Input input() const override { return Input::OwnEvents; }
  bool nextEvent(ofNativeEvent& event) override;

  // The event for the core events, when `xEvent` is one of those the display uses. Key events
  // look their keysym up on `display`; the others do not use it.
  static bool translate(Display* display, const XEvent& xEvent, ofNativeEvent& event);

 private:
  ofNativeLayerX11() = default;
  bool open(int width, int height, bool fullScreen);

  Display* display = nullptr;
  Colormap colormap = 0;
  Window window = 0;
  ofRectangle rect;
};
