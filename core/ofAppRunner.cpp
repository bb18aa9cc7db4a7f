#include "ofAppRunner.h"

#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>

#include "ofAppEGLWindow.h"
#include "ofEvents.h"
#include "ofFreeImage.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "ofSignalHandler.h"
#include "ofUtils.h"

namespace {

// Declared in this order so that static destruction releases the window before the
// application: the application's GL objects then die after the window tore EGL down.
ofPtr<ofBaseApp> OFSAptr;
ofPtr<ofAppBaseWindow> window;

void noopDeleter(ofAppBaseWindow*) {}

void ofExitCallback() {
  ofNoteExitStarted(0);  // the loop ended and main returns 0, unless exitApp or ofExit said first
  ofNotifyExit();
  ofCloseFreeImage();
}

void startApp(ofBaseApp* app) {
  if (app != nullptr) {
    app->mouseX = 0;
    app->mouseY = 0;
  }
  std::atexit(ofExitCallback);
}

void runLoop() {
  // A signal that came while the window was being set up ends the run here, before the
  // application's setup.
  ofHandlePendingSignals(ofSignalPoll::Once);
  window->initializeWindow();
  ofSeedRandom();
  ofResetElapsedTimeCounter();
  window->runAppViaInfiniteLoop(OFSAptr.get());
  // A signal recorded while the loop was ending still gets its orderly exit.
  ofHandlePendingSignals(ofSignalPoll::Once);
}

}  // namespace

void ofSetupOpenGL(int w, int h, int screenMode) {
  // ledglow has no fixed-function renderer: the EGL window gets the GLES2 renderer when the
  // caller installed none. It goes in first, so that the window builds its program.
  if (!ofGetCurrentRenderer()) {
    ofSetCurrentRenderer(std::make_shared<ofGLES2Renderer>("", "", true));
  }
  window = std::make_shared<ofAppEGLWindow>();
  ofSetupOpenGL(window, w, h, screenMode);
}

void ofSetupOpenGL(ofPtr<ofAppBaseWindow> windowPtr, int w, int h, int screenMode) {
  window = windowPtr;
  window->setupOpenGL(w, h, screenMode);
}

void ofSetupOpenGL(ofAppBaseWindow* windowPtr, int w, int h, int screenMode) {
  ofSetupOpenGL(ofPtr<ofAppBaseWindow>(windowPtr, noopDeleter), w, h, screenMode);
}

void ofRunApp(ofBaseApp* app) {
  OFSAptr = ofPtr<ofBaseApp>(app);
  startApp(app);
  ofInstallSignalHandlers();
  runLoop();
}

void ofRunApp(ofPtr<ofBaseApp> app) {
  OFSAptr = app;
  startApp(app.get());
  runLoop();
}

ofBaseApp* ofGetAppPtr() { return OFSAptr.get(); }

void ofSetAppPtr(ofPtr<ofBaseApp> appPtr) { OFSAptr = appPtr; }

void ofExit(int status) {
  ofNoteExitStarted(status);
  std::exit(status);
}

void ofSleepMillis(int millis) { usleep(static_cast<useconds_t>(millis) * 1000); }

// ---------------------------------------------------------------------------------------------
// Window forwarding. Before ofSetupOpenGL there is no window: neutral answers, no effect.

int ofGetFrameNum() { return window ? window->getFrameNum() : 0; }

float ofGetFrameRate() { return window ? window->getFrameRate() : 0.0f; }

double ofGetLastFrameTime() { return window ? window->getLastFrameTime() : 0.0; }

void ofSetFrameRate(int targetRate) {
  if (window) window->setFrameRate(static_cast<float>(targetRate));
}

void ofHideCursor() {
  if (window) window->hideCursor();
}

void ofShowCursor() {
  if (window) window->showCursor();
}

void ofSetOrientation(ofOrientation orientation) {
  if (window) window->setOrientation(orientation);
}

ofOrientation ofGetOrientation() {
  return window ? window->getOrientation() : OF_ORIENTATION_DEFAULT;
}

bool ofDoesHWOrientation() { return window ? window->doesHWOrientation() : false; }

void ofSetWindowPosition(int x, int y) {
  if (window) window->setWindowPosition(x, y);
}

void ofSetWindowShape(int width, int height) {
  if (window) window->setWindowShape(width, height);
}

int ofGetWindowPositionX() { return window ? static_cast<int>(window->getWindowPosition().x) : 0; }

int ofGetWindowPositionY() { return window ? static_cast<int>(window->getWindowPosition().y) : 0; }

int ofGetScreenWidth() { return window ? static_cast<int>(window->getScreenSize().x) : 0; }

int ofGetScreenHeight() { return window ? static_cast<int>(window->getScreenSize().y) : 0; }

int ofGetWindowWidth() { return window ? static_cast<int>(window->getWindowSize().x) : 0; }

int ofGetWindowHeight() { return window ? static_cast<int>(window->getWindowSize().y) : 0; }

ofPoint ofGetWindowSize() { return window ? window->getWindowSize() : ofPoint(); }

int ofGetWidth() { return window ? window->getWidth() : 0; }

int ofGetHeight() { return window ? window->getHeight() : 0; }

ofRectangle ofGetWindowRect() {
  return ofRectangle(0, 0, static_cast<float>(ofGetWindowWidth()),
                     static_cast<float>(ofGetWindowHeight()));
}

void ofSetWindowTitle(std::string title) {
  if (window) window->setWindowTitle(title);
}

void ofEnableSetupScreen() {
  if (window) window->enableSetupScreen();
}

void ofDisableSetupScreen() {
  if (window) window->disableSetupScreen();
}

void ofToggleFullscreen() {
  if (window) window->toggleFullscreen();
}

void ofSetFullscreen(bool fullscreen) {
  if (window) window->setFullscreen(fullscreen);
}

int ofGetWindowMode() { return window ? window->getWindowMode() : OF_WINDOW; }

void ofSetVerticalSync(bool bSync) {
  if (window) window->setVerticalSync(bSync);
}

float ofRandomWidth() { return ofRandom(0.0f, static_cast<float>(ofGetWidth())); }

float ofRandomHeight() { return ofRandom(0.0f, static_cast<float>(ofGetHeight())); }
