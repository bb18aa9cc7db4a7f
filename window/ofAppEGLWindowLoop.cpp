// The frame loop of ofAppEGLWindow: input dispatch, update pass, draw pass, until the exit
// listener asks it to stop. While its screen cannot show frames (another terminal has it, its
// display was unplugged) it draws nothing: it waits, tells the waiting listeners why, and still
// answers input and signals. Main thread only: it holds the EGL context.
#include <GLES2/gl2.h>
#include <unistd.h>

#include "ofAppEGLWindow.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofFramePacing.h"
#include "ofGLES2Renderer.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofSignalHandler.h"
#include "ofTexture.h"
#include "ofUtils.h"

namespace {
// How often a loop without a display looks for input and signals.
constexpr useconds_t noDisplayPollMicros = 50000;
constexpr int noDisplayPollMillis = noDisplayPollMicros / 1000;
const char* const otherTerminalReason = "another terminal has the screen";

uint32_t elapsedMillisLow32() { return static_cast<uint32_t>(ofGetElapsedTimeMillis()); }
}  // namespace

void ofAppEGLWindow::runAppViaInfiniteLoop(ofBaseApp* appPtr) {
  app = appPtr;
  ofNotifySetup();
  if (inputFromEvdev()) setupNativeEvents();
  const bool drawing = eglContext != EGL_NO_CONTEXT;
  if (!drawing) {
    ofLogError("ofAppEGLWindow") << "no display: nothing is updated or drawn; waiting for Esc or "
                                    "a termination signal";
  }
  while (!quitRequested) {
    ofHandlePendingSignals();  // a recorded termination signal ends the process here
    checkEvents();             // queued mouse records, then key records
    if (quitRequested) break;  // the exit listener ran and the process goes on: draw nothing
    if (terminal.isOpen()) terminal.handleSwitches(*layer);
    if (!drawing) {
      // Without GL every frame would only fail: wait for input and signals without spinning.
      usleep(noDisplayPollMicros);
      continue;
    }
    if (!screenShown()) continue;
    idle();  // pacing, frame statistics, renderer, application, listeners
    if (quitRequested) break;
    display();  // viewport, clear, screen set-up, application draw, cursor, swap
  }
}

bool ofAppEGLWindow::screenShown() {
  if (!terminal.isShown()) {
    ofNotifyWaiting(otherTerminalReason);
    usleep(noDisplayPollMicros);
    return false;
  }
  switch (layer->screen()) {
    case ofNativeLayer::Screen::Shown:
      return true;
    case ofNativeLayer::Screen::Waiting:
      ofNotifyWaiting(layer->waitingFor());
      layer->awaitScreen(noDisplayPollMillis);
      return false;
    case ofNativeLayer::Screen::Lost:  // said by the layer; a new start fits the new display
      ofExit(1);
  }
  return false;
}

void ofAppEGLWindow::setFrameRate(float targetRate) {
  if (targetRate == 0) {
    frameRateLimited = false;
    return;
  }
  frameRateLimited = true;
  millisPerFrame = ofMillisPerFrame(targetRate);
  frameRate = targetRate;
}

float ofAppEGLWindow::getFrameRate() { return frameRate; }

double ofAppEGLWindow::getLastFrameTime() { return lastFrameTime; }

int ofAppEGLWindow::getFrameNum() { return frameNum; }

void ofAppEGLWindow::idle() {
  // The first frame is never delayed.
  if (frameNum != 0 && frameRateLimited) {
    diffMillis = ofMillisSince(static_cast<uint32_t>(prevMillis), elapsedMillisLow32());
    const int64_t sleepMicros = ofPacingSleepMicros(millisPerFrame, diffMillis);
    if (sleepMicros >= 0) usleep(static_cast<useconds_t>(sleepMicros));
  }
  prevMillis = static_cast<int>(elapsedMillisLow32());

  timeNow = ofGetElapsedTimef();
  ofUpdateFrameRate(timeNow, timeThen, fps, frameRate, lastFrameTime);
  timeThen = timeNow;

  ofNotifyUpdate();
  postIdle();
}

void ofAppEGLWindow::display() {
  if (windowMode != OF_GAME_MODE && windowModeChanged) {
    if (windowMode == OF_FULLSCREEN) {
      setWindowRect(getScreenRect());
    } else if (windowMode == OF_WINDOW) {
      setWindowRect(nonFullscreenWindowRect);
    }
    windowModeChanged = false;
  }

  if (ofPtr<ofGLES2Renderer> gles2 = ofGetGLES2Renderer()) gles2->startRender();
  // A turned screen is drawn off-screen at the turned size, then turned onto the screen.
  if (settings.rotation != 0) rotatedFrame.begin(getWindowWidth(), getWindowHeight());

  ofViewport(0, 0, static_cast<float>(getWindowWidth()), static_cast<float>(getWindowHeight()),
             true);
  // The first frames are always cleared: the surface holds undefined content until then.
  float* bg = ofBgColorPtr();
  if (ofbClearBg() || frameNum < 3) {
    ofClear(bg[0] * 255, bg[1] * 255, bg[2] * 255, bg[3] * 255);
  }
  if (setupScreenEnabled) ofSetupScreen();

  ofNotifyDraw();
  if (quitRequested) return;

  if (inputFromEvdev() && cursorVisible) {  // else the window system's pointer shows
    ofPushStyle();
    ofEnableAlphaBlending();
    ofDisableTextureEdgeHack();
    ofSetColor(255);
    mouseCursor.draw(static_cast<float>(ofGetMouseX()), static_cast<float>(ofGetMouseY()));
    ofEnableTextureEdgeHack();
    ofPopStyle();
  }

  if (settings.rotation != 0) {
    const ofRectangle surface = turned(currentWindowRect);  // turning twice turns back
    rotatedFrame.end(static_cast<int>(surface.width), static_cast<int>(surface.height),
                     settings.rotation);
  }
  if (ofPtr<ofGLES2Renderer> gles2 = ofGetGLES2Renderer()) gles2->finishRender();

  // A frame that could not be shown is said once by the layer; the loop goes on.
  if (egl) egl->swapAndPresent();
  framesInFlight.framePresented();  // at most this frame and the next are left in flight
  double shownAt = 0;
  int64_t refresh = 0;
  if (layer && layer->lastFrameShown(shownAt, refresh)) framesInFlight.frameShown(shownAt, refresh);
  writeSnapshotIfRequested(false);
  frameNum++;
  postDisplay();
}

void ofAppEGLWindow::exit(ofEventArgs&) {
  quitRequested = true;
  if (inputFromEvdev()) destroyNativeEvents();
  destroyEGL();
}
