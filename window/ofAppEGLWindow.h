// ofAppEGLWindow: the one window of ledglow. It takes a native display layer (ofNativeLayers
// picks the Pi's VideoCore display, an X11 window, the console through KMS or the off-screen
// stand-in), makes the EGL display, surface and GLES context on it (current on the main thread
// for the life of the process), runs the frame loop, and reads keyboard and mouse itself from
// /dev/input on its own worker thread, unless the layer brings its own input (X11). It asks the
// layer, never which layer it is; a layer that was asked for and cannot be had ends the set-up,
// and the caller reads the outcome (getLayerOutcome()).
//
// Sources: ofAppEGLWindow.cpp (settings, layer, EGL), ofAppEGLWindowLoop.cpp (frame loop and
// timing), ofAppEGLWindowInput.cpp (native input and the dispatch of queued and layer events).
#pragma once

#include <EGL/egl.h>

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ofAppBaseWindow.h"
#include "ofColor.h"
#include "ofEglContext.h"
#include "ofEmergencyRestore.h"
#include "ofEventArgs.h"
#include "ofFramesInFlight.h"
#include "ofImage.h"
#include "ofNativeLayer.h"
#include "ofNativeLayers.h"
#include "ofRectangle.h"
#include "ofRotatedFrame.h"
#include "ofThread.h"
#include "ofVirtualTerminal.h"

enum ofAppEGLWindowType {
  OF_EGL_WINDOW_AUTO = 0,    // X11 when DISPLAY is set, else the native layer
  OF_EGL_WINDOW_NATIVE = 1,  // the native layer
  OF_EGL_WINDOW_X11 = 2      // X11
};

class ofAppEGLWindow : public ofAppBaseWindow, public ofThread {
 public:
  struct Settings {
    Settings();
    int windowPreference;  // ofAppEGLWindowType
    int windowOpacity;     // dispmanx element opacity, clamped to 0..255 when used
    int redSize;
    int greenSize;
    int blueSize;
    int alphaSize;
    int surfaceType;     // EGL_SURFACE_TYPE bits
    ofColor clearColor;  // the first clear of the new surface
    // The display layer by name (auto, videocore, x11, kms, offscreen); empty: LEDGLOW_DISPLAY,
    // else auto. Tests and tools name theirs, so that they never take over a real screen.
    std::string displayLayer;
    // Missing input devices are said in one notice line instead of a warning and errors per
    // device: for runs where having none is normal (a player on a machine without a keyboard).
    bool briefInputReport = false;
    // For runs whose console says only what is so (the player): the size line gives the size
    // made rather than the one asked for, and X11 drawing its own pointer is no error.
    bool truthfulConsole = false;
    // The console display: the size asked for must be one of its modes (else an error that
    // lists them), at this rate when it is not 0; only this card and this connector, when named.
    // Off-screen, the size must fit the stand-in display.
    bool exactMode = false;
    int refreshRate = 0;
    std::string device;
    std::string connector;
    bool mirror = false;  // two connectors each show the whole picture rather than half of it
    // The picture turned clockwise on the screen by 0, 90, 180 or 270 degrees: the application
    // draws at the turned size (portrait on a landscape screen for 90 and 270).
    int rotation = 0;
    // With the GLES2 renderer: an OpenGL ES 3 context (which runs GLSL ES 3.00 shaders too)
    // when the display offers one, else the OpenGL ES 2.0 one; getContextClientVersion() says.
    bool preferGLES3 = false;
  };

  ofAppEGLWindow();
  explicit ofAppEGLWindow(Settings settings);
  ~ofAppEGLWindow() override;

  // ofAppBaseWindow
  void setupOpenGL(int w, int h, int screenMode) override;
  void initializeWindow() override {}
  void runAppViaInfiniteLoop(ofBaseApp* appPtr) override;

  void hideCursor() override;
  void showCursor() override;
  void setWindowPosition(int x, int y) override;
  void setWindowShape(int w, int h) override;

  int getFrameNum() override;
  float getFrameRate() override;
  double getLastFrameTime() override;

  ofPoint getWindowPosition() override;
  ofPoint getWindowSize() override;
  ofPoint getScreenSize() override;

  void setOrientation(ofOrientation orientation) override;
  ofOrientation getOrientation() override;
  bool doesHWOrientation() override;

  int getWidth() override;
  int getHeight() override;

  void setFrameRate(float targetRate) override;
  void setWindowTitle(std::string title) override;

  int getWindowMode() override;
  void setFullscreen(bool fullscreen) override;
  void toggleFullscreen() override;

  void enableSetupScreen() override;
  void disableSetupScreen() override;

  void setVerticalSync(bool enabled) override;

  // The window's own size, whatever the orientation.
  int getWindowWidth();
  int getWindowHeight();

  // Exit listener: stops the loop, stops input, tears EGL down.
  void exit(ofEventArgs& args);

  // For tests and tools: the settings in force and the EGL objects.
  const Settings& getSettings() const { return settings; }
  EGLDisplay getEglDisplay() const { return eglDisplay; }
  EGLSurface getEglSurface() const { return eglSurface; }
  EGLContext getEglContext() const { return eglContext; }
  bool isUsingX11() const { return usingX11; }
  // The display layer in use; null before set-up, after teardown or when none could be had.
  ofNativeLayer* getNativeLayer() const { return layer.get(); }
  // How the choice of the display layer ended at set-up. A layer that was named, or display
  // hardware that is there, and cannot be used stops the set-up: the caller decides what follows
  // (the program ends with an exit status).
  ofNativeLayers::Outcome getLayerOutcome() const { return layerOutcome; }
  // The frames presented and those whose GL work has completed (on a display that says so:
  // that reached the screen), for frame rates that count only real frames.
  ofFramesInFlight& getFramesInFlight() { return framesInFlight; }
  // The EGL_NONE-terminated configuration request and context version of the last set-up.
  const std::vector<EGLint>& getConfigAttributes() const { return configAttributes; }
  EGLint getContextClientVersion() const { return contextClientVersion; }

 protected:
  void init(Settings settings);

  virtual bool setupNativeWindow(int w, int h, int screenMode);
  // EGL on `candidate`, the layer being tried; the window keeps the objects when it succeeds.
  virtual bool setupEGL(ofNativeLayer& candidate);
  virtual void destroyEGL();
  virtual void setupPeripherals();
  virtual void postIdle() {}
  virtual void postDisplay() {}
  virtual ofRectangle getScreenRect();
  virtual ofRectangle requestNewWindowRect(const ofRectangle& rect);

  void setWindowRect(const ofRectangle& requestedWindowRect);
  // Sets currentWindowRect and hands the input worker its new mouse bounds.
  void setCurrentWindowRect(const ofRectangle& rect);
  // The rectangle the application draws in on a screen of this one: turned by the rotation.
  // Its own inverse: turned(turned(r)) is r.
  ofRectangle turned(const ofRectangle& screen) const;

  // Frame loop (ofAppEGLWindowLoop.cpp).
  void idle();
  void display();
  // Whether the screen shows frames now; when it does not, waits a moment for it.
  bool screenShown();

  // Input (ofAppEGLWindowInput.cpp).
  void threadedFunction() override;
  void setupNativeEvents();
  void destroyNativeEvents();
  bool setupNativeUDev();
  bool setupNativeMouse();
  bool setupNativeKeyboard();
  void destroyNativeUDev();
  void destroyNativeKeyboard();
  void readNativeUDevEvents();
  bool readNativeMouseEvents();
  bool readNativeKeyboardEvents();
  void checkEvents();
  void dispatchNativeEvent(const ofNativeEvent& event);

  // Devices, readers, terminal settings and udev monitor of the native path, created by the
  // first native set-up call (defined in ofAppEGLWindowInput.cpp).
  struct NativeInput;
  ofPtr<NativeInput> nativeInput;
  NativeInput& getNativeInput();
  // Folder searched for the keyboard ("...event-kbd") and the mouse ("...event-mouse").
  std::string inputDeviceFolder = "/dev/input/by-path/";
  // Folder searched for the mode-setting display ("card*").
  std::string displayDeviceFolder = "/dev/dri";
  // The queues are swapped into these under the lock and dispatched from them outside it.
  std::deque<ofMouseEventArgs> mouseEventsCopy;
  std::deque<ofKeyEventArgs> keyEventsCopy;

  bool quitRequested;
  int windowMode;
  bool windowModeChanged;
  float timeNow;
  float timeThen;
  float fps;
  int frameNum;
  bool setupScreenEnabled;
  bool cursorVisible;
  bool frameRateLimited;
  int millisPerFrame;
  int prevMillis;
  int diffMillis;
  float frameRate;
  double lastFrameTime;
  ofOrientation orientation;
  ofBaseApp* app;

  std::deque<ofMouseEventArgs> mouseEvents;
  std::deque<ofKeyEventArgs> keyEvents;
  // The window's size as the input worker clamps the mouse to it; under the mutex.
  float mouseBoundsX = 0;
  float mouseBoundsY = 0;
  ofImage mouseCursor;

  float mouseScaleX;
  float mouseScaleY;

  ofRectangle screenRect;
  ofRectangle nonFullscreenWindowRect;
  ofRectangle currentWindowRect;

  EGLDisplay eglDisplay;
  EGLSurface eglSurface;
  EGLContext eglContext;

  // The native objects of the layer in use, filled from its handles for the window's users; the
  // window itself asks the layer (ofNativeLayer), never which one it is.
  bool usingX11;
  ofDispmanxWindow dispmanxWindow;
  Display* x11Display;
  Window x11Window;

  Settings settings;

 private:
  bool isUpright() const;
  bool layerRefused() const {
    return layerOutcome != ofNativeLayers::Outcome::Taken &&
           layerOutcome != ofNativeLayers::Outcome::NoneWorked;
  }
  // Input comes from the evdev readers, and the window draws its own cursor.
  bool inputFromEvdev() const { return layerInput == ofNativeLayer::Input::EvdevReaders; }
  // Releases the EGL objects, then the layer: what a teardown and a failed layer leave behind.
  void releaseLayer();
  void writeSnapshotIfRequested(bool atExit);

  std::vector<EGLint> configAttributes;
  // The layer's answer, asked once at set-up and kept: the input started for it is torn down by
  // the exit listener, which may come after the layer is gone.
  ofNativeLayer::Input layerInput = ofNativeLayer::Input::EvdevReaders;
  ofNativeLayers::Outcome layerOutcome = ofNativeLayers::Outcome::NoneWorked;  // until one is had
  EGLint contextClientVersion = 0;
  // Destroyed in the reverse order: the EGL objects, the layer they were made on, then the
  // console terminal the layer showed on.
  ofVirtualTerminal terminal;             // taken while a layer shows on the console
  std::atomic<int> requestedTerminal{0};  // Ctrl+Alt+Fn on the evdev keyboard, for the main thread
  std::unique_ptr<ofNativeLayer> layer;
  std::unique_ptr<ofEglContext> egl;
  ofFramesInFlight framesInFlight;  // fences on `egl`'s display, released before it
  // Armed while the snapshot at exit is still to be written: an exit cut short says it is not.
  ofEmergencyRestore exitSnapshotOwed;
  ofRotatedFrame rotatedFrame;  // used only when the screen is turned
};
