#include "ofAppEGLWindow.h"

#include <GLES2/gl2.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

#include "ofEvents.h"
#include "ofGLES2Renderer.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofKmsDisplay.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofMouseCursor.h"
#include "ofScreenSnapshot.h"
#include "ofVideoCoreStandIn.h"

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
  // Normally the exit listener joined the input thread already; a window destroyed without
  // it must not leave the thread running on freed members.
  waitForThread(true);
  ofRemoveListener(ofEvents().exit, this, &ofAppEGLWindow::exit);
}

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
  dispmanxWindow = {};
  x11Display = nullptr;
  x11Window = 0;
  settings = newSettings;
  ofAddListener(ofEvents().exit, this, &ofAppEGLWindow::exit);
}

// ---------------------------------------------------------------------------------------------
// Surface creation

void ofAppEGLWindow::setupOpenGL(int w, int h, int screenMode) {
  windowMode = screenMode;
  windowModeChanged = true;
  if (screenMode == OF_GAME_MODE) {
    ofLogWarning("ofAppEGLWindow") << "OF_GAME_MODE not supported.";
  }
  const bool ok = setupNativeWindow(w, h, screenMode);
  if (ok) {
    ofLogNotice("ofAppEGLWindow::setupOpenGL") << "CREATED SCREEN WITH SIZE " << w << " x " << h;
  } else {
    ofLogNotice("ofAppEGLWindow::setupOpenGL") << "CREATED screen failed " << w << " x " << h;
  }
  nonFullscreenWindowRect = screenRect;
  currentWindowRect = screenRect;
  // Without a context there is nothing to draw the cursor with.
  if (ok) setupPeripherals();
  cursorVisible = true;
}

bool ofAppEGLWindow::setupNativeWindow(int w, int h, int screenMode) {
  const bool haveDisplay = std::getenv("DISPLAY") != nullptr;
  switch (settings.windowPreference) {
    case OF_EGL_WINDOW_AUTO:
      usingX11 = haveDisplay;
      break;
    case OF_EGL_WINDOW_NATIVE:
      usingX11 = false;
      break;
    case OF_EGL_WINDOW_X11:
      usingX11 = haveDisplay;
      if (!haveDisplay) {
        ofLogError("ofAppEGLWindow") << "X11 Window requested, but X11 is not available.";
      }
      break;
    default:
      usingX11 = false;
      break;
  }
#ifdef LEDGLOW_HAVE_BCM_HOST
  // On the Pi the VideoCore layer is the display; X11 is not offered there.
  if (usingX11) {
    usingX11 = false;
    ofLogWarning("ofAppEGLWindow") << "I'm sorry, I know you wanted X11, but it's not availble "
                                      "on RPI yet.  Using a native window instead.";
  }
  return usingX11 ? setupX11NativeWindow(w, h, screenMode) : setupRPiNativeWindow(w, h, screenMode);
#else
  return setupNativeWindowWithFallback(w, h, screenMode);
#endif
}

// X11 when it is wanted, else the kernel's mode setting, else the off-screen stand-in. A layer
// that fails is logged and the next one tried, so that a wrong guess never leaves a black
// screen without a word; one line names the layer taken and why the others were passed over.
bool ofAppEGLWindow::setupNativeWindowWithFallback(int w, int h, int screenMode) {
  const char* module = "ofAppEGLWindow";
  std::string passedOver;
  if (usingX11) {
    if (setupX11NativeWindow(w, h, screenMode)) {
      ofLogNotice(module) << "display layer: X11 on DISPLAY " << std::getenv("DISPLAY");
      return true;
    }
    ofLogError(module) << "X11 failed; trying the console display";
    releaseNativeWindow();
    usingX11 = false;
    passedOver = "X11 failed";
  } else {
    passedOver = std::getenv("DISPLAY") ? "X11 not asked for" : "DISPLAY not set";
  }

  std::string whyNotKms;
  if (setupKmsNativeWindow(w, h, whyNotKms)) {
    ofLogNotice(module) << "display layer: KMS on " << kmsDisplay->getDevicePath() << " ("
                        << passedOver << ")";
    return true;
  }
  releaseNativeWindow();
  const bool ok = setupRPiNativeWindow(w, h, screenMode);
  ofLogNotice(module) << "display layer: off-screen stand-in (" << passedOver << "; " << whyNotKms
                      << ")";
  return ok;
}

bool ofAppEGLWindow::setupKmsNativeWindow(int w, int h, std::string& whyNot) {
  kmsDisplay = std::make_unique<ofKmsDisplay>();
  if (!kmsDisplay->open(w, h, displayDeviceFolder)) {
    whyNot = kmsDisplay->getFailure();
    return false;
  }
  if (!setupEGL(0, nullptr)) {
    whyNot = "EGL set-up on " + kmsDisplay->getDevicePath() + " failed";
    ofLogError("ofAppEGLWindow") << whyNot << "; trying the off-screen stand-in";
    return false;
  }
  screenRect.set(0, 0, static_cast<float>(kmsDisplay->getWidth()),
                 static_cast<float>(kmsDisplay->getHeight()));
  return true;
}

bool ofAppEGLWindow::usingStandIn() const {
#ifdef LEDGLOW_HAVE_BCM_HOST
  return false;
#else
  return !usingX11 && !kmsDisplay;
#endif
}

bool ofAppEGLWindow::setupRPiNativeWindow(int w, int h, int screenMode) {
  bcm_host_init();
  uint32_t sw = 0, sh = 0;
  if (graphics_get_display_size(0, &sw, &sh) < 0) {
    ofLogError("ofAppEGLWindow") << "setupRPiNativeWindow() : tried to get display, but failed.";
    return false;
  }
  const char* module = "ofAppEGLWindow::setupRPiNativeWindow";
  ofLogNotice(module) << "Requested Screen Size w=" << w << " and  h=" << h;
  ofLogNotice(module) << "Hardware Screen Size sw=" << sw << " and  sh=" << sh;
  if (screenMode == OF_WINDOW) {
    sw = std::min(sw, static_cast<uint32_t>(w));
    sh = std::min(sh, static_cast<uint32_t>(h));
  }
  ofLogNotice(module) << "Final Screen Size sw=" << sw << " and  sh=" << sh;

  ofDispmanxRect destination = {0, 0, static_cast<int32_t>(sw), static_cast<int32_t>(sh)};
  ofDispmanxRect source = {0, 0, static_cast<int32_t>(sw << 16), static_cast<int32_t>(sh << 16)};
  ofDispmanxAlpha alpha = {
      DISPMANX_FLAGS_ALPHA_FIXED_ALL_PIXELS,
      static_cast<uint32_t>(ofClamp(static_cast<float>(settings.windowOpacity), 0, 255)), 0};

  ofDispmanxDisplay display = vc_dispmanx_display_open(0);
  ofDispmanxUpdate update = vc_dispmanx_update_start(0);
  ofDispmanxElement element =
      vc_dispmanx_element_add(update, display, 0, &destination, 0, &source,
                              DISPMANX_PROTECTION_NONE, &alpha, nullptr, DISPMANX_NO_ROTATE);
  dispmanxWindow.element = element;
  dispmanxWindow.width = static_cast<int>(sw);
  dispmanxWindow.height = static_cast<int>(sh);
  vc_dispmanx_update_submit_sync(update);

  const bool ok = setupEGL(reinterpret_cast<NativeWindowType>(&dispmanxWindow), nullptr);
  if (ok) screenRect.set(0, 0, static_cast<float>(sw), static_cast<float>(sh));
  return ok;
}

bool ofAppEGLWindow::setupX11NativeWindow(int w, int h, int) {
  x11Window = 0;
  x11Display = XOpenDisplay(nullptr);
  if (x11Display == nullptr) {
    ofLogError("ofAppEGLWindow") << "Unable to open X display.";
    return false;
  }
  const int screen = XDefaultScreen(x11Display);
  const Window root = XRootWindow(x11Display, screen);
  const int rootDepth = XDefaultDepth(x11Display, screen);
  XVisualInfo visualInfo;
  if (!XMatchVisualInfo(x11Display, screen, rootDepth, TrueColor, &visualInfo)) {
    ofLogError("ofAppEGLWindow") << "Unable to acquire visual.";
    return false;
  }
  XSetWindowAttributes attributes = {};
  attributes.colormap = XCreateColormap(x11Display, root, visualInfo.visual, AllocNone);
  attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | ExposureMask | StructureNotifyMask;
  attributes.background_pixel = BlackPixel(x11Display, screen);
  attributes.border_pixel = BlackPixel(x11Display, screen);
  const unsigned long valueMask = CWBackPixel | CWBorderPixel | CWEventMask | CWColormap;
  x11Window =
      XCreateWindow(x11Display, root, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                    CopyFromParent, InputOutput, CopyFromParent, valueMask, &attributes);
  XMapWindow(x11Display, x11Window);
  XFlush(x11Display);

  const bool ok =
      setupEGL(static_cast<NativeWindowType>(x11Window), reinterpret_cast<void**>(&x11Display));
  if (ok) screenRect.set(0, 0, static_cast<float>(w), static_cast<float>(h));
  return ok;
}

// ---------------------------------------------------------------------------------------------
// EGL

bool ofAppEGLWindow::setupEGL(NativeWindowType nativeWindow, void** display) {
  const char* module = "ofAppEGLWindow::setupEGL";
  ofLogNotice(module) << "setting EGL Display";
  eglDisplay = getLayerEGLDisplay(display);
  if (eglDisplay == EGL_NO_DISPLAY) {
    ofLogError(module) << "eglGetDisplay returned: " << static_cast<void*>(eglDisplay);
    return false;
  }
  ofLogNotice(module) << "EGL Display correctly set.";

  EGLint major = 0, minor = 0;
  if (eglInitialize(eglDisplay, &major, &minor) == EGL_FALSE) {
    ofLogError(module) << "eglInitialize returned EGL_FALSE";
    return false;
  }

  ofPtr<ofBaseRenderer>& renderer = ofGetCurrentRenderer();
  if (renderer) {
    ofLogNotice(module) << "ofGetCurrentRenderer()->getType()=" << renderer->getType();
  } else {
    ofLogNotice(module) << "No current render selected.";
  }
  EGLint clientVersion = 1;
  EGLint renderableType = EGL_OPENGL_ES_BIT;
  if (renderer && renderer->getType() == "GLES2") {
    ofLogNotice(module) << "GLES2 Renderer detected.";
    clientVersion = 2;
    renderableType = EGL_OPENGL_ES2_BIT;
  } else {
    ofLogNotice(module) << "Default Renderer detected.";
  }

  EGLint surfaceType = settings.surfaceType;
  // The stand-in renders into a pbuffer: it has no window to offer.
  if (usingStandIn()) surfaceType = (surfaceType & ~EGL_WINDOW_BIT) | EGL_PBUFFER_BIT;
  configAttributes = {EGL_RED_SIZE,     settings.redSize,  EGL_GREEN_SIZE,      settings.greenSize,
                      EGL_BLUE_SIZE,    settings.blueSize, EGL_ALPHA_SIZE,      settings.alphaSize,
                      EGL_SURFACE_TYPE, surfaceType,       EGL_RENDERABLE_TYPE, renderableType,
                      EGL_NONE};
  contextClientVersion = clientVersion;

  EGLConfig config;
  EGLint numConfigs = 0;
  const bool configChosen =
      kmsDisplay ? kmsDisplay->chooseConfig(eglDisplay, configAttributes.data(), &config)
                 : eglChooseConfig(eglDisplay, configAttributes.data(), &config, 1, &numConfigs) &&
                       numConfigs > 0;
  if (!configChosen) {
    ofLogError(module) << "eglChooseConfig found no configuration matching the settings";
    return false;
  }

  eglSurface = createLayerSurface(config, nativeWindow);
  if (eglSurface == EGL_NO_SURFACE) {
    ofLogError(module) << "eglCreateWindowSurface failed, EGL error 0x" << std::hex
                       << eglGetError();
    return false;
  }

  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, clientVersion, EGL_NONE};
  eglContext = eglCreateContext(eglDisplay, config, EGL_NO_CONTEXT, contextAttributes);
  if (eglContext == EGL_NO_CONTEXT) {
    ofLogError(module) << "eglCreateContext failed, EGL error 0x" << std::hex << eglGetError();
    return false;
  }
  if (!eglMakeCurrent(eglDisplay, eglSurface, eglSurface, eglContext)) {
    ofLogError(module) << "eglMakeCurrent failed, EGL error 0x" << std::hex << eglGetError();
    return false;
  }

  glClearColor(settings.clearColor.r / 255.0f, settings.clearColor.g / 255.0f,
               settings.clearColor.b / 255.0f, settings.clearColor.a / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClear(GL_DEPTH_BUFFER_BIT);

  if (clientVersion == 2) {
    ofLogNotice(module) << "OpenGL ES version "
                        << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << "\n";
    if (ofPtr<ofGLES2Renderer> gles2 = ofGetGLES2Renderer()) gles2->setup();
  }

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

#ifndef LEDGLOW_HAVE_BCM_HOST
  if (!usingX11) ofScreenSnapshot::enable();
#endif
  return true;
}

EGLDisplay ofAppEGLWindow::getLayerEGLDisplay(void** display) {
#ifndef LEDGLOW_HAVE_BCM_HOST
  if (usingStandIn()) return ofVideoCoreStandIn::getEGLDisplay();
#endif
  if (kmsDisplay) return kmsDisplay->getEGLDisplay();
  return eglGetDisplay(display ? static_cast<EGLNativeDisplayType>(*display) : EGL_DEFAULT_DISPLAY);
}

EGLSurface ofAppEGLWindow::createLayerSurface(EGLConfig config, NativeWindowType nativeWindow) {
#ifndef LEDGLOW_HAVE_BCM_HOST
  if (usingStandIn()) {
    return ofVideoCoreStandIn::createSurface(
        eglDisplay, config, reinterpret_cast<const ofDispmanxWindow*>(nativeWindow));
  }
#endif
  if (kmsDisplay) return kmsDisplay->createSurface(eglDisplay, config);
  return eglCreateWindowSurface(eglDisplay, config, nativeWindow, nullptr);
}

void ofAppEGLWindow::destroyEGL() {
  ofLogNotice("ofAppEGLWindow::destroyEGL") << "Destroying EGL window.";
  if (eglDisplay == EGL_NO_DISPLAY) return;
  writeSnapshotIfRequested(true);
  releaseNativeWindow();
}

void ofAppEGLWindow::releaseEGL() {
  if (eglDisplay == EGL_NO_DISPLAY) return;
  eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (eglSurface != EGL_NO_SURFACE) eglDestroySurface(eglDisplay, eglSurface);
  if (eglContext != EGL_NO_CONTEXT) eglDestroyContext(eglDisplay, eglContext);
  eglTerminate(eglDisplay);
  eglSurface = EGL_NO_SURFACE;
  eglContext = EGL_NO_CONTEXT;
  eglDisplay = EGL_NO_DISPLAY;
}

// Also what a failed layer leaves behind before the next one is tried.
void ofAppEGLWindow::releaseNativeWindow() {
  // The screen comes back before the surface goes: destroying it destroys the buffers, the
  // one on the screen among them.
  if (kmsDisplay) kmsDisplay->restoreScreen();
  releaseEGL();
  kmsDisplay.reset();
  if (x11Display != nullptr) {
    if (x11Window != 0) XDestroyWindow(x11Display, x11Window);
    XCloseDisplay(x11Display);
    x11Display = nullptr;
    x11Window = 0;
  }
}

void ofAppEGLWindow::writeSnapshotIfRequested(bool atExit) {
  if (!ofScreenSnapshot::enabled() || eglContext == EGL_NO_CONTEXT ||
      eglGetCurrentContext() != eglContext) {
    return;
  }
  if (!atExit && !ofScreenSnapshot::requested()) return;
  if (kmsDisplay) {
    // What the display scans out, not what GL last drew.
    ofPixels picture;
    if (kmsDisplay->readScanout(picture)) ofScreenSnapshot::write(picture);
  } else {
    ofScreenSnapshot::writeFromGL(static_cast<int>(screenRect.width),
                                  static_cast<int>(screenRect.height));
  }
}

// ---------------------------------------------------------------------------------------------
// Cursor

void ofAppEGLWindow::setupPeripherals() {
  if (usingX11) {
    ofLogError("ofAppEGLWindow") << "Peripherals not supported on X11";
    return;
  }
  mouseCursor.allocate(ofMouseCursorWidth, ofMouseCursorHeight, OF_IMAGE_COLOR_ALPHA);
  ofDecodeMouseCursor(mouseCursor.getPixels(), ofMouseCursorWidth * ofMouseCursorHeight * 4);
  mouseCursor.update();
}

// ---------------------------------------------------------------------------------------------
// Window rectangle

ofRectangle ofAppEGLWindow::getScreenRect() { return currentWindowRect; }

ofRectangle ofAppEGLWindow::requestNewWindowRect(const ofRectangle&) {
  // Neither the dispmanx element nor the X window is moved or resized after creation.
  return getScreenRect();
}

void ofAppEGLWindow::setWindowRect(const ofRectangle& requestedWindowRect) {
  if (!(requestedWindowRect != currentWindowRect)) return;
  const ofRectangle old = currentWindowRect;
  currentWindowRect = requestNewWindowRect(requestedWindowRect);
  if (old != currentWindowRect) {
    ofNotifyWindowResized(static_cast<int>(currentWindowRect.width),
                          static_cast<int>(currentWindowRect.height));
  }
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
  setFullscreen(windowMode == OF_WINDOW);
}

void ofAppEGLWindow::enableSetupScreen() { setupScreenEnabled = true; }

void ofAppEGLWindow::disableSetupScreen() { setupScreenEnabled = false; }

void ofAppEGLWindow::hideCursor() { cursorVisible = false; }

void ofAppEGLWindow::showCursor() { cursorVisible = true; }

void ofAppEGLWindow::setVerticalSync(bool enabled) {
  eglSwapInterval(eglDisplay, enabled ? 1 : 0);
  if (kmsDisplay) kmsDisplay->setVerticalSync(enabled);
}

void ofAppEGLWindow::setWindowTitle(std::string) {
  ofLogNotice("ofAppEGLWindow") << "setWindowTitle() not implemented.";
}
