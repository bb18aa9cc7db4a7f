// Tests for the X11 key path of ofAppEGLWindow: the window is created through its X11 path
// (X window, EGL display, context and surface) and key events are sent to it through the X
// server, then dispatched by checkEvents(). Needs an X server (the suite runs under xvfb-run):
// skipped when DISPLAY is unset or no EGL context can be made on the X display.
// Google Test first: the X11 headers define macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "InputEventRecorder.h"
#include "LogCapture.h"
#include "X11TestLock.h"
#include "ofAppEGLWindow.h"
#include "ofEvents.h"

namespace {

class X11Window : public ofAppEGLWindow {
 public:
  explicit X11Window(Settings settings) : ofAppEGLWindow(settings) {}
  using ofAppEGLWindow::checkEvents;

  // Sends a key event to the window as the X server would deliver a real one.
  void sendKey(int type, KeySym keysym, unsigned state) {
    XEvent event = {};
    event.xkey.type = type;
    event.xkey.display = x11Display;
    event.xkey.window = x11Window;
    event.xkey.root = DefaultRootWindow(x11Display);
    event.xkey.keycode = XKeysymToKeycode(x11Display, keysym);
    event.xkey.state = state;
    event.xkey.same_screen = True;
    XSendEvent(x11Display, x11Window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               &event);
    XSync(x11Display, False);
  }
};

ofAppEGLWindow::Settings x11Settings() {
  ofAppEGLWindow::Settings settings;
  settings.windowPreference = OF_EGL_WINDOW_X11;
  settings.displayLayer = "x11";
  return settings;
}

class X11KeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (DISPLAY is unset)";
    {
      LogCapture quiet;  // the EGL set-up report is not what is tested here
      window.setupOpenGL(320, 240, OF_WINDOW);
    }
    if (!window.isUsingX11() || window.getEglContext() == EGL_NO_CONTEXT) {
      GTEST_SKIP() << "no EGL context on the X display";
    }
    ofSetEscapeQuitsApp(false);  // Esc must not end the test process
  }
  void TearDown() override {
    ofSetEscapeQuitsApp(true);
    LogCapture quiet;
    ofEventArgs args;
    window.exit(args);
  }

  X11TestLock alone;  // before the window exists
  X11Window window{x11Settings()};
  EventRecorder recorder;
};

TEST_F(X11KeyTest, EscapePressIs27AndItsReleaseKeepsTheKeysym) {
  window.sendKey(KeyPress, XK_Escape, 0);
  window.sendKey(KeyRelease, XK_Escape, 0);
  window.checkEvents();
  EXPECT_EQ(recorder.take(), (std::vector<std::string>{"keyPressed 27", "keyReleased 65307"}));
}

TEST_F(X11KeyTest, ShiftLevelFollowsTheKeyTypeOfTheState) {
  struct Case {
    KeySym keysym;
    unsigned state;
    int expected;
  };
  const Case cases[] = {{XK_a, 0, 'a'},           {XK_a, ShiftMask, 'A'}, {XK_a, LockMask, 'A'},
                        {XK_1, ShiftMask, '!'},   {XK_1, LockMask, '1'},  {XK_1, ControlMask, '1'},
                        {XK_Up, ShiftMask, XK_Up}};
  for (const Case& c : cases) {
    window.sendKey(KeyPress, c.keysym, c.state);
    window.sendKey(KeyRelease, c.keysym, c.state);
    window.checkEvents();
    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"keyPressed " + std::to_string(c.expected),
                                        "keyReleased " + std::to_string(c.expected)}))
        << "keysym " << c.keysym << " state " << c.state;
  }
}

}  // namespace
