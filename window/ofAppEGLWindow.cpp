/*
 * Builds the window's display: it applies the settings, asks ofNativeLayers for a layer and makes
 * EGL on it, and later tears both down. setupOpenGL asks ofNativeLayers::choose to try candidates
 * through setupEGL, keeps the first layer on which EGL works, and copies that layer's handles and
 * rectangle into the window. Teardown runs destroyEGL then releaseLayer: the snapshot is written
 * while the context is still current, then fences, EGL objects, layer and terminal are freed in
 * that order. The rest keeps currentWindowRect, the orientation and the window mode that the
 * getters report, and shares the mouse bounds with the input worker under the mutex.
 */
#include "ofAppEGLWindow.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>

#include "ofEvents.h"
#include "ofGLES2Renderer.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofMouseCursor.h"
#include "ofNativeLayers.h"
#include "ofScreenSnapshot.h"
#include "ofSignalHandler.h"

// Defaults for every field without an in-class initialiser; setupEGL divides the clear colour by
// 255, so 38.25 becomes 0.15 per colour channel and 255 becomes an opaque alpha.
ofAppEGLWindow::Settings::Settings()
    : windowPreference(OF_EGL_WINDOW_AUTO),
      windowOpacity(255),
      redSize(8),
      greenSize(8),
      blueSize(8),
      alphaSize(8),
      surfaceType(EGL_WINDOW_BIT),
      clearColor(38.25f, 38.25f, 38.25f, 255) {}

ofAppEGLWindow::ofAppEGLWindow() { init(Settings()); }

ofAppEGLWindow::ofAppEGLWindow(Settings settings) { init(settings); }

ofAppEGLWindow::~ofAppEGLWindow() {
  // Normally the exit listener joined the input thread and released the layer already; a window
  // destroyed without it must not leave the thread running on freed members, and its members
  // (the EGL objects, then the layer; the input devices) release themselves.
  waitForThread(true);
  ofRemoveListener(ofEvents().exit, this, &ofAppEGLWindow::exit);
}

// Both constructors come here, so each window registers the exit listener once; the destructor
// removes it. Every member gets a defined value before setupOpenGL runs.
void ofAppEGLWindow::init(Settings newSettings) {
  timeNow = 0;
  timeThen = 0;
  fps = 60;
  frameRate = 60;
  lastFrameTime = 0;
  quitRequested = false;
  windowMode = OF_WINDOW;
  frameNum = 0;
  frameRateLimited = false;
  millisPerFrame = 0;
  prevMillis = 0;
  diffMillis = 0;
  windowModeChanged = true;
  setupScreenEnabled = true;
  cursorVisible = false;
  mouseScaleX = 2.0f;
  mouseScaleY = 2.0f;
  usingX11 = false;
  orientation = OF_ORIENTATION_DEFAULT;
  app = nullptr;
  eglDisplay = EGL_NO_DISPLAY;
  eglSurface = EGL_NO_SURFACE;
  eglContext = EGL_NO_CONTEXT;
  dispmanxWindow = {0, 0, 0};
  x11Display = nullptr;
  x11Window = 0;
  settings = newSettings;
  ofAddListener(ofEvents().exit, this, &ofAppEGLWindow::exit);
}

// ---------------------------------------------------------------------------------------------
// Surface creation

void ofAppEGLWindow::setupOpenGL(int w, int h, int screenMode) {
  // The mode is stored before the layer is tried, so getWindowMode reports it even when set-up
  // fails; game mode is only warned about and is still passed on.
  windowMode = screenMode;
  windowModeChanged = true;
  if (screenMode == OF_GAME_MODE) {
    ofLogWarning("ofAppEGLWindow") << "OF_GAME_MODE not supported.";
  }
  const bool ok = setupNativeWindow(w, h, screenMode);
  // A display that was asked for, or that is there, and cannot be had: the caller ends the
  // program with the outcome (getLayerOutcome()); nothing more is made or said here.
  if (layerRefused()) return;
  if (ok) {
    // With truthfulConsole the line gives the layer's real size; otherwise it repeats the
    // requested w x h, even when the screen differs.
    const ofRectangle said = settings.truthfulConsole ? screenRect : ofRectangle(0, 0, w, h);
    ofLogNotice("ofAppEGLWindow::setupOpenGL")
        << "CREATED SCREEN WITH SIZE " << static_cast<int>(said.width) << " x "
        << static_cast<int>(said.height);
  } else {
    ofLogNotice("ofAppEGLWindow::setupOpenGL") << "CREATED screen failed " << w << " x " << h;
  }
  // Both rectangles follow the screen turned by the rotation; a 1920x1080 screen at rotation 90
  // gives a 1080x1920 window.
  nonFullscreenWindowRect = turned(screenRect);
  setCurrentWindowRect(turned(screenRect));
  // Without a context there is nothing to draw the cursor with.
  if (ok) setupPeripherals();
  // The flag is set even without a context; drawing is what needs the cursor image that
  // setupPeripherals makes.
  cursorVisible = true;
}

bool ofAppEGLWindow::setupNativeWindow(int w, int h, int screenMode) {
  const bool haveDisplay = std::getenv("DISPLAY") != nullptr;
  ofNativeLayers::Request request;
  // AUTO and X11 both take X11 only when DISPLAY is set. X11 without DISPLAY logs an error, and
  // the request then goes on with x11Wanted false.
  switch (settings.windowPreference) {
    case OF_EGL_WINDOW_AUTO:
      request.common.x11Wanted = haveDisplay;
      break;
    case OF_EGL_WINDOW_X11:
      request.common.x11Wanted = haveDisplay;
      if (!haveDisplay) {
        ofLogError("ofAppEGLWindow") << "X11 Window requested, but X11 is not available.";
      }
      break;
    default:  // OF_EGL_WINDOW_NATIVE and unknown values: the native layers
      break;
  }
  request.common.width = w;
  request.common.height = h;
  request.common.screenMode = screenMode;
  request.common.exactMode = settings.exactMode;
  request.common.refreshRate = settings.refreshRate;
  request.videoCore.opacity = settings.windowOpacity;
  request.kms.dri = displayDeviceFolder;
  request.kms.device = settings.device;
  request.kms.connector = settings.connector;
  request.kms.mirror = settings.mirror;
  // Before the set-up is over a termination signal still ends the program in order, and the
  // listeners (the service status) hear why nothing is drawn yet.
  request.kms.whileWaiting = [](const char* reason) {
    ofHandlePendingSignals();
    ofNotifyWaiting(reason);
  };

  // choose calls setupEGL on each candidate it tries; the layer it hands back is the one on which
  // EGL succeeded, or null.
  ofNativeLayers::Choice choice =
      ofNativeLayers::choose(settings.displayLayer, request,
                             [this](ofNativeLayer& candidate) { return setupEGL(candidate); });
  // Stored before the null check, so layerRefused() can read it even when no layer came back.
  layerOutcome = choice.outcome;
  layer = std::move(choice.layer);
  if (!layer) return false;

  // Cached here because the exit listener may tear the input down after the layer is gone.
  layerInput = layer->input();
  // A layer shown on the console is suspended at once when the terminal opens but is not the one
  // in the foreground.
  if (layer->showsOnConsole() && terminal.open() && !terminal.isShown()) layer->suspend();
  const ofNativeHandles handles = layer->getHandles();
  usingX11 = handles.x11Display != nullptr;
  x11Display = handles.x11Display;
  x11Window = handles.x11Window;
  dispmanxWindow = handles.dispmanxWindow;
  screenRect = layer->getRect();
  return true;
}

// ---------------------------------------------------------------------------------------------
// EGL

bool ofAppEGLWindow::setupEGL(ofNativeLayer& candidate) {
  const char* module = "ofAppEGLWindow::setupEGL";
  // A fresh context for each candidate; fail() drops it, so a rejected candidate leaves no EGL
  // objects behind.
  egl = std::make_unique<ofEglContext>(candidate);
  auto fail = [this] {
    egl.reset();
    return false;
  };
  ofLogNotice(module) << "setting EGL Display";
  if (!egl->getDisplay()) {
    ofLogError(module) << "eglGetDisplay returned: " << static_cast<void*>(EGL_NO_DISPLAY);
    return fail();
  }
  ofLogNotice(module) << "EGL Display correctly set.";

  EGLint major = 0, minor = 0;
  if (!egl->initialize(&major, &minor)) {
    ofLogError(module) << "eglInitialize returned EGL_FALSE";
    return fail();
  }

  ofPtr<ofBaseRenderer>& renderer = ofGetCurrentRenderer();
  if (renderer) {
    ofLogNotice(module) << "ofGetCurrentRenderer()->getType()=" << renderer->getType();
  } else {
    ofLogNotice(module) << "No current render selected.";
  }
  EGLint clientVersion = 1;
  EGLint renderableType = EGL_OPENGL_ES_BIT;
  // Only the renderer named "GLES2" gets client version 2 and the ES2 renderable bit; any other
  // renderer, or none, gets version 1.
  if (renderer && renderer->getType() == "GLES2") {
    ofLogNotice(module) << "GLES2 Renderer detected.";
    clientVersion = 2;
    renderableType = EGL_OPENGL_ES2_BIT;
  } else {
    ofLogNotice(module) << "Default Renderer detected.";
  }

  // The candidate layer may change the requested EGL_SURFACE_TYPE bits.
  const EGLint surfaceType = candidate.surfaceType(settings.surfaceType);
  const auto attributesFor = [&](EGLint renderable) {
    return std::vector<EGLint>{
        EGL_RED_SIZE,     settings.redSize,  EGL_GREEN_SIZE,      settings.greenSize,
        EGL_BLUE_SIZE,    settings.blueSize, EGL_ALPHA_SIZE,      settings.alphaSize,
        EGL_SURFACE_TYPE, surfaceType,       EGL_RENDERABLE_TYPE, renderable,
        EGL_NONE};
  };
  configAttributes = attributesFor(renderableType);
  contextClientVersion = clientVersion;
  // OpenGL ES 3 where asked for and offered: a configuration that renders both versions.
  const std::vector<EGLint> es3Attributes =
      attributesFor(EGL_OPENGL_ES2_BIT | EGL_OPENGL_ES3_BIT_KHR);
  // ES3 is tried only for version 2 with preferGLES3. If no ES3 configuration exists, the else
  // branch asks again with the plain ES2 attributes.
  if (clientVersion == 2 && settings.preferGLES3 && egl->chooseConfig(es3Attributes.data())) {
    configAttributes = es3Attributes;
    contextClientVersion = 3;
  } else if (!egl->chooseConfig(configAttributes.data())) {
    ofLogError(module) << "eglChooseConfig found no configuration matching the settings";
    return fail();
  }
  if (!egl->createSurface()) {
    ofLogError(module) << "eglCreateWindowSurface failed, EGL error 0x" << std::hex
                       << eglGetError();
    return fail();
  }
  // If the ES3 context fails, the version falls back to 2. The chosen configuration carries the
  // ES2 bit as well, so the ES2 context can still be made on it.
  const bool es3 = contextClientVersion == 3 && egl->createContext(3);
  if (!es3) contextClientVersion = clientVersion;
  if (!es3 && !egl->createContext(clientVersion)) {
    ofLogError(module) << "eglCreateContext failed, EGL error 0x" << std::hex << eglGetError();
    return fail();
  }
  if (!egl->makeCurrent()) {
    ofLogError(module) << "eglMakeCurrent failed, EGL error 0x" << std::hex << eglGetError();
    return fail();
  }
  // Copied only after makeCurrent succeeds, so the members never hold objects from a failed
  // candidate.
  eglDisplay = egl->getEGLDisplay();
  eglSurface = egl->getSurface();
  eglContext = egl->getContext();

  glClearColor(settings.clearColor.r / 255.0f, settings.clearColor.g / 255.0f,
               settings.clearColor.b / 255.0f, settings.clearColor.a / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClear(GL_DEPTH_BUFFER_BIT);

  // The test uses clientVersion, so an ES3 context also takes this path and sets up the GLES2
  // renderer.
  if (clientVersion == 2) {
    ofLogNotice(module) << "OpenGL ES version "
                        << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << "\n";
    if (ofPtr<ofGLES2Renderer> gles2 = ofGetGLES2Renderer()) gles2->setup();
  }

  // Null strings become "" because streaming a null char pointer is undefined.
  auto glString = [](GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
  };
  auto eglString = [this](EGLint name) {
    const char* text = eglQueryString(eglDisplay, name);
    return text ? text : "";
  };
  ofLogNotice(module) << "-----EGL-----";
  ofLogNotice(module) << "EGL_VERSION_MAJOR = " << major;
  ofLogNotice(module) << "EGL_VERSION_MINOR = " << minor;
  ofLogNotice(module) << "EGL_CLIENT_APIS = " << eglString(EGL_CLIENT_APIS);
  ofLogNotice(module) << "EGL_VENDOR = " << eglString(EGL_VENDOR);
  ofLogNotice(module) << "EGL_VERSION = " << eglString(EGL_VERSION);
  ofLogNotice(module) << "EGL_EXTENSIONS = " << eglString(EGL_EXTENSIONS);
  ofLogNotice(module) << "GL_RENDERER = " << glString(GL_RENDERER);
  ofLogNotice(module) << "GL_VERSION  = " << glString(GL_VERSION);
  ofLogNotice(module) << "GL_VENDOR   = " << glString(GL_VENDOR);
  ofLogNotice(module) << "-------------";

  framesInFlight.begin(eglDisplay);
  // The warning threshold is tested here, on a thread that may lock, because writeAsyncSignalSafe
  // skips that test. The handler can run where locks are forbidden, so it only uses the
  // async-signal-safe writer.
  if (ofScreenSnapshot::enable() && ofLog::checkLog(OF_LOG_WARNING, "ofAppEGLWindow")) {
    exitSnapshotOwed = ofEmergencyRestore(
        [](void*) {
          ofLog::writeAsyncSignalSafe(OF_LOG_WARNING, "ofAppEGLWindow",
                                      "no snapshot at exit: the program did not end in order");
        },
        nullptr);
  }
  return true;
}

// Without egl this only logs, so a second call after releaseLayer does nothing more. The exit
// snapshot is written first, while the context still exists, and then the emergency notice is
// disarmed.
void ofAppEGLWindow::destroyEGL() {
  ofLogNotice("ofAppEGLWindow::destroyEGL") << "Destroying EGL window.";
  if (!egl) return;
  writeSnapshotIfRequested(true);
  exitSnapshotOwed.reset();
  releaseLayer();
}

// Fences go before the EGL objects whose display they use, EGL before the layer it was made on,
// and the layer before the terminal it showed on. The members are then reset to their "none"
// values.
void ofAppEGLWindow::releaseLayer() {
  framesInFlight.release();
  egl.reset();
  layer.reset();
  terminal.close();
  eglDisplay = EGL_NO_DISPLAY;
  eglSurface = EGL_NO_SURFACE;
  eglContext = EGL_NO_CONTEXT;
  x11Display = nullptr;
  x11Window = 0;
  dispmanxWindow = {0, 0, 0};
}

void ofAppEGLWindow::writeSnapshotIfRequested(bool atExit) {
  // Reading pixels needs this window's context current on the calling thread; otherwise nothing is
  // written.
  if (!ofScreenSnapshot::enabled() || !egl || eglGetCurrentContext() != eglContext) return;
  // At exit a snapshot is always written; otherwise only when one was requested.
  if (!atExit && !ofScreenSnapshot::requested()) return;
  // What the layer's screen shows where it can tell (the console: the buffer it scans out),
  // else what GL last drew.
  ofPixels picture;
  if (layer->readScreen(picture)) {
    ofScreenSnapshot::write(picture);
  } else {
    ofScreenSnapshot::writeFromGL(static_cast<int>(screenRect.width),
                                  static_cast<int>(screenRect.height));
  }
}

// ---------------------------------------------------------------------------------------------
// Cursor

void ofAppEGLWindow::setupPeripherals() {
  // When input is not from the evdev readers, the window system draws the pointer, so no cursor
  // image is made. With truthfulConsole that is logged at verbose level only.
  if (!inputFromEvdev()) {  // the window system draws its own pointer
    if (settings.truthfulConsole) {
      ofLogVerbose("ofAppEGLWindow") << "Peripherals not supported on X11";
    } else {
      ofLogError("ofAppEGLWindow") << "Peripherals not supported on X11";
    }
    return;
  }
  mouseCursor.allocate(ofMouseCursorWidth, ofMouseCursorHeight, OF_IMAGE_COLOR_ALPHA);
  // The decoded cursor fills width times height RGBA pixels, four bytes each.
  ofDecodeMouseCursor(mouseCursor.getPixels(), ofMouseCursorWidth * ofMouseCursorHeight * 4);
  mouseCursor.update();
}

// ---------------------------------------------------------------------------------------------
// Window rectangle

ofRectangle ofAppEGLWindow::getScreenRect() { return currentWindowRect; }

// Always answers the current rectangle, so here setWindowRect changes nothing; an override may
// answer otherwise.
ofRectangle ofAppEGLWindow::requestNewWindowRect(const ofRectangle&) {
  // Neither the dispmanx element nor the X window is moved or resized after creation.
  return getScreenRect();
}

void ofAppEGLWindow::setWindowRect(const ofRectangle& requestedWindowRect) {
  // Written only with operator!=: returns when the requested rectangle equals the current one.
  if (!(requestedWindowRect != currentWindowRect)) return;
  const ofRectangle old = currentWindowRect;
  setCurrentWindowRect(requestNewWindowRect(requestedWindowRect));
  // Listeners hear of a resize only when the rectangle really changed.
  if (old != currentWindowRect) {
    ofNotifyWindowResized(static_cast<int>(currentWindowRect.width),
                          static_cast<int>(currentWindowRect.height));
  }
}

void ofAppEGLWindow::setCurrentWindowRect(const ofRectangle& rect) {
  currentWindowRect = rect;
  // Only the bounds the input worker clamps the mouse to are shared, so only they are set under
  // the mutex.
  Poco::FastMutex::ScopedLock hold(mutex);
  mouseBoundsX = rect.width;
  mouseBoundsY = rect.height;
}

ofRectangle ofAppEGLWindow::turned(const ofRectangle& screen) const {
  // Rotations of 0 and 180 keep the sides; 90 and 270 swap them. Applying it twice gives back the
  // input.
  if (settings.rotation % 180 == 0) return screen;
  return ofRectangle(screen.x, screen.y, screen.height, screen.width);
}

void ofAppEGLWindow::setWindowPosition(int x, int y) {
  setWindowRect(ofRectangle(static_cast<float>(x), static_cast<float>(y), currentWindowRect.width,
                            currentWindowRect.height));
}

void ofAppEGLWindow::setWindowShape(int w, int h) {
  setWindowRect(ofRectangle(currentWindowRect.x, currentWindowRect.y, static_cast<float>(w),
                            static_cast<float>(h)));
}

// ---------------------------------------------------------------------------------------------
// Getters and setters

ofPoint ofAppEGLWindow::getWindowPosition() { return currentWindowRect.getPosition(); }

ofPoint ofAppEGLWindow::getWindowSize() {
  return ofPoint(currentWindowRect.width, currentWindowRect.height, 0);
}

ofPoint ofAppEGLWindow::getScreenSize() { return ofPoint(screenRect.width, screenRect.height, 0); }

// Upright orientations draw in the window's own shape; the quarter turns swap its sides.
bool ofAppEGLWindow::isUpright() const {
  return orientation == OF_ORIENTATION_DEFAULT || orientation == OF_ORIENTATION_180;
}

// For quarter-turn orientations the sides swap: an 800x480 window at OF_ORIENTATION_90 reports
// width 480.
int ofAppEGLWindow::getWidth() {
  return static_cast<int>(isUpright() ? currentWindowRect.width : currentWindowRect.height);
}

int ofAppEGLWindow::getHeight() {
  return static_cast<int>(isUpright() ? currentWindowRect.height : currentWindowRect.width);
}

int ofAppEGLWindow::getWindowWidth() { return static_cast<int>(currentWindowRect.width); }

int ofAppEGLWindow::getWindowHeight() { return static_cast<int>(currentWindowRect.height); }

void ofAppEGLWindow::setOrientation(ofOrientation newOrientation) { orientation = newOrientation; }

ofOrientation ofAppEGLWindow::getOrientation() { return orientation; }

bool ofAppEGLWindow::doesHWOrientation() { return false; }

int ofAppEGLWindow::getWindowMode() { return windowMode; }

void ofAppEGLWindow::setFullscreen(bool fullscreen) {
  // Game mode stays as it is. A request that matches the current mode leaves windowModeChanged
  // alone.
  if (windowMode == OF_GAME_MODE) return;
  if (fullscreen && windowMode != OF_FULLSCREEN) {
    windowMode = OF_FULLSCREEN;
    windowModeChanged = true;
  } else if (!fullscreen && windowMode != OF_WINDOW) {
    windowMode = OF_WINDOW;
    windowModeChanged = true;
  }
}

void ofAppEGLWindow::toggleFullscreen() {
  if (windowMode == OF_GAME_MODE) return;
  // From a window this asks for fullscreen; from fullscreen it asks for a window.
  setFullscreen(windowMode == OF_WINDOW);
}

void ofAppEGLWindow::enableSetupScreen() { setupScreenEnabled = true; }

void ofAppEGLWindow::disableSetupScreen() { setupScreenEnabled = false; }

void ofAppEGLWindow::hideCursor() { cursorVisible = false; }

void ofAppEGLWindow::showCursor() { cursorVisible = true; }

void ofAppEGLWindow::setVerticalSync(bool enabled) {
  // EGL's swap interval is set either way; the layer is told too when one is held.
  eglSwapInterval(eglDisplay, enabled ? 1 : 0);
  if (layer) layer->setVerticalSync(enabled);
}

void ofAppEGLWindow::setWindowTitle(std::string) {
  ofLogNotice("ofAppEGLWindow") << "setWindowTitle() not implemented.";
}
