// ofNativeLayer: one native display layer under the EGL window. A layer knows where its EGL
// display comes from, which configuration and surface it needs, how a drawn frame gets onto its
// screen (the buffer swap and what follows it) and what it does before its surface goes, whether
// it can read what its screen shows, and, for a window system, the input events it brings. The
// window holds one layer and the EGL objects made on it (ofEglContext); ofNativeLayers picks the
// layer at run time.
//
// Layers: ofNativeLayerVideoCore (the Pi's legacy display manager), ofNativeLayerX11 (a window
// on an X server), ofNativeLayerKms (the console through the kernel's mode setting),
// ofNativeLayerOffscreen (an off-screen surface standing in for the VideoCore display).
// Main thread only, like the GL context they serve.
#pragma once

#include <EGL/egl.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ofDispmanx.h"
#include "ofEventArgs.h"
#include "ofPixels.h"
#include "ofRectangle.h"

// Xlib's types, declared here so that users of the layers do not get Xlib's macros.
typedef struct _XDisplay Display;
typedef unsigned long XID;
typedef XID Window;

// What every layer is asked for. Each layer with settings of its own has a request of its own
// beside this one (below); the table hands each layer the ones it reads.
struct ofNativeLayerRequest {
  int width = 0;
  int height = 0;
  int screenMode = 0;      // OF_WINDOW, OF_FULLSCREEN or OF_GAME_MODE
  bool exactMode = false;  // the size must be had exactly: a mode of the console display, within
                           // the off-screen display (else an error)
  // With exactMode, the rate of the mode: the console display's mode of that rate, the pace of
  // the off-screen display; 0: the best rate of that size, and frames as fast as they complete.
  int refreshRate = 0;
  bool x11Wanted = false;  // the window's preference asks for X11 and DISPLAY is set
  bool named = false;      // this layer was asked for by name: no reason to pass it over
};

// The VideoCore display's, and its off-screen stand-in's.
struct ofVideoCoreRequest {
  int opacity = 255;  // of the element, clamped to 0..255
};

// The console display's (KMS).
struct ofKmsRequest {
  std::string dri = "/dev/dri";  // where it looks for cards
  std::string device;            // this card only
  std::string connector;         // this connector only ("HDMI-A-1"), or two ("HDMI-A-1,HDMI-A-2")
  bool mirror = false;           // two connectors show the whole picture each, not half
  // A card without a connected display is waited on until one is connected, this called several
  // times a second meanwhile with the reason; unset (and in auto): the layer cannot run there.
  std::function<void(const char* reason)> whileWaiting;
};

// Why a layer was not made: `why` for the log line naming the layer taken (empty: not worth a
// word); `failed` when the layer was tried and broke (an error line of its own); `remedy` when
// display hardware is there but cannot be used, with what the user can do about it;
// `badRequest` when what was asked for (a mode, a card, a connector) does not exist, `why` then
// listing what does.
struct ofNativeLayerRefusal {
  std::string why;
  bool failed = false;
  std::string remedy;
  bool badRequest = false;
};

// The native objects behind a layer, as far as it has them, for the window's fields of those
// names; nothing else needs them, and the window does not decide anything by them.
struct ofNativeHandles {
  Display* x11Display = nullptr;
  Window x11Window = 0;
  ofDispmanxWindow dispmanxWindow = {0, 0, 0};
};

// An input event of a window system, translated for the core events.
struct ofNativeEvent {
  enum Type { Key, Mouse, Resized };
  Type type = Key;
  ofKeyEventArgs key;
  ofMouseEventArgs mouse;
  ofRectangle rect;  // Resized: the window's new rectangle
};

class ofNativeLayer {
 public:
  virtual ~ofNativeLayer() = default;

  // For the log line naming the layer: "KMS on /dev/dri/card0", "X11 on DISPLAY :0".
  virtual std::string describe() const = 0;
  // The rectangle of the surface the layer made, at (0, 0).
  virtual ofRectangle getRect() const = 0;
  virtual ofNativeHandles getHandles() const { return {}; }

  // EGL on the layer: the display (not yet initialised), the surface type to ask for in place of
  // `requested`, the configuration among those matching, the surface.
  virtual EGLDisplay getEGLDisplay() = 0;
  virtual EGLint surfaceType(EGLint requested) const { return requested; }
  virtual bool chooseConfig(EGLDisplay display, const EGLint* attributes, EGLConfig* config);
  virtual EGLSurface createSurface(EGLDisplay display, EGLConfig config) = 0;
  // Called before the EGL surface is destroyed, which destroys its buffers.
  virtual void releaseScreen() {}

  // The frame drawn on `surface` onto the screen: the buffer swap, checked, then whatever the
  // layer does after it (KMS: the page flip). False when the frame did not get there; the
  // failure is said once, since a surface that fails fails every frame.
  virtual bool swapAndPresent(EGLDisplay display, EGLSurface surface) {
    return swap(display, surface);
  }
  // Whether the frame presented last has reached the screen, for a display that tells: when
  // (seconds of the monotonic clock) and the display's refresh count then.
  virtual bool lastFrameShown(double& /*seconds*/, int64_t& /*refresh*/) const { return false; }
  // The layer is the console's screen: the virtual terminal it runs from is taken while it runs.
  virtual bool showsOnConsole() const { return false; }
  // The screen given up to another terminal (no frame reaches it, another program may take the
  // card), and taken back.
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setVerticalSync(bool) {}
  // Whether presented frames reach the screen: a display unplugged while the program runs is
  // waited for (no frame is drawn meanwhile; waitingFor() says why, awaitScreen() waits a while
  // for it without spinning); a display that came back but cannot show the surface (another size)
  // is lost, and the program ends, so that a new start makes a surface that fits.
  enum class Screen { Shown, Waiting, Lost };
  virtual Screen screen() const { return Screen::Shown; }
  virtual const char* waitingFor() const { return ""; }
  virtual void awaitScreen(int /*millis*/) {}
  // What the screen shows now, when the layer can read it itself; false: read it from GL.
  virtual bool readScreen(ofPixels&) { return false; }

  // How input reaches the window: a window system brings its own events (nextEvent) and draws
  // its own pointer; the console layers leave input to the window's evdev readers and its cursor.
  enum class Input { OwnEvents, EvdevReaders };
  virtual Input input() const { return Input::EvdevReaders; }
  // The next pending event of a layer with its own events, without waiting.
  virtual bool nextEvent(ofNativeEvent&) { return false; }

 protected:
  // eglSwapBuffers, its first failure said (module "ofAppEGLWindow").
  bool swap(EGLDisplay display, EGLSurface surface);

 private:
  bool swapFailureSaid = false;
};
