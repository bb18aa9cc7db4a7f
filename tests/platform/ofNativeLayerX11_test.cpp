// The X11 layer's translation of X events for the core events: buttons and motion unscaled,
// dragging told from moving by the buttons held, configure events as the window's new
// rectangle, and the events the display does not use left out. Key events need an X server and
// are tested with a real X11 window in tests/window/ofAppEGLWindowX11_gltest.cpp.
// Google Test first: the X11 headers define macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "InputEventRecorder.h"
#include "ofEvents.h"
#include "ofNativeLayerX11.h"

namespace {

XEvent buttonEvent(int type, int x, int y, unsigned button) {
  XEvent event = {};
  event.xbutton.type = type;
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.button = button;
  return event;
}

XEvent motionEvent(int x, int y, unsigned state) {
  XEvent event = {};
  event.xmotion.type = MotionNotify;
  event.xmotion.x = x;
  event.xmotion.y = y;
  event.xmotion.state = state;
  return event;
}

// Translates and dispatches, as the window does, one event at a time.
bool deliver(const XEvent& xEvent) {
  ofNativeEvent event;
  if (!ofNativeLayerX11::translate(nullptr, xEvent, event)) return false;
  EXPECT_EQ(event.type, ofNativeEvent::Mouse);
  ofNotifyMouseEvent(event.mouse);
  return true;
}

}  // namespace

TEST(X11LayerTest, ButtonsAndMotionGoUnscaledToTheCoreEvents) {
  EventRecorder recorder;
  EXPECT_TRUE(deliver(motionEvent(2000, 7, 0)));
  EXPECT_TRUE(deliver(buttonEvent(ButtonPress, 10, 20, Button3)));
  EXPECT_TRUE(deliver(motionEvent(11, 21, Button3Mask)));
  EXPECT_TRUE(deliver(buttonEvent(ButtonRelease, 12, 22, Button3)));
  EXPECT_TRUE(deliver(motionEvent(13, 23, 0)));
  for (int type : {ClientMessage, Expose}) {
    XEvent other = {};
    other.type = type;
    EXPECT_FALSE(deliver(other)) << "event type " << type;
  }
  EXPECT_EQ(
      recorder.take(),
      (std::vector<std::string>{"mouseMoved 2000 7", "mousePressed 10 20 3", "mouseDragged 11 21 3",
                                "mouseReleased 12 22 3", "mouseMoved 13 23"}));
}

TEST(X11LayerTest, ConfigureNotifyIsTheWindowsNewRectangle) {
  XEvent xEvent = {};
  xEvent.xconfigure.type = ConfigureNotify;
  xEvent.xconfigure.x = 5;
  xEvent.xconfigure.y = 6;
  xEvent.xconfigure.width = 640;
  xEvent.xconfigure.height = 480;
  ofNativeEvent event;
  ASSERT_TRUE(ofNativeLayerX11::translate(nullptr, xEvent, event));
  EXPECT_EQ(event.type, ofNativeEvent::Resized);
  EXPECT_EQ(event.rect, ofRectangle(5, 6, 640, 480));
}
