// ledglow: the LED shader display, or with a shader file the user's own shader (see
// LedglowOptions for the command line). Without arguments everything is fixed here, as always.
#include <algorithm>
#include <iostream>
#include <memory>

#include "FrameWatch.h"
#include "LedCheck.h"
#include "LedStage.h"
#include "LedglowOptions.h"
#include "PlayerApp.h"
#include "PlayerInputs.h"
#include "ServiceNotifier.h"
#include "ShaderCheck.h"
#include "UserShader.h"
#include "ofAppEGLWindow.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofScreenSnapshot.h"
#include "ofSignalHandler.h"
#include "ofStandardDescriptors.h"
#include "ofUtils.h"
#include "testApp.h"

namespace {

// Before anything else: the standard descriptors, ahead of every library's initialisation (the
// executable's pre-initialisers run first), then the signal handlers, ahead of this program's
// own static initialisation. A termination signal in the milliseconds before takes its default
// action: nothing has been changed yet.
void openStandardDescriptors(int, char**, char**) { ofOpenStandardDescriptors(); }
__attribute__((section(".preinit_array"),
               used)) void (*const openStandardDescriptorsFirst)(int, char**,
                                                                 char**) = openStandardDescriptors;
__attribute__((constructor(101))) void installSignalHandlersFirst() { ofInstallSignalHandlers(); }

}  // namespace

int main(int argc, char** argv) {
  LedglowOptions options;
  const int status = LedglowOptions::parse(argc, argv, options, std::cout, std::cerr);
  if (status >= 0) return status;
  const ofLogLevel logLevel = options.service.level();
  if (options.check.requested) {
    ofReleaseTerminationSignals();  // an interrupted check must not look like one that passed
    ofSetLogLevel(logLevel);
    const int shaderStatus =
        ShaderCheck::run(options.shader, options.player, options.live, options.wall.canvas.given());
    return std::max(shaderStatus, LedCheck::run(options.leds, std::cout, std::cerr));
  }
  PlayerInputs inputs;
  if (options.needsThePlayer() &&
      !inputs.read(options.shader, options.player, options.live, options.wall.canvas.given())) {
    return 2;
  }
  ofSetLogLevel(logLevel);
  // The player's rate lines (FrameWatch's) are what --fps asks for: the warning level shows them
  // too. The LED display's lines stay as they always were.
  if (options.shader.playsUserShader() && options.service.fps && logLevel == OF_LOG_WARNING) {
    ofSetLogLevel("ledglow", OF_LOG_NOTICE);
  }
  // A signal that came while the options were read ends the program here, in order; one during
  // the set-up below still does, at the first poll.
  ofHandlePendingSignals(ofSignalPoll::Once);
  ofSetCurrentRenderer(ofPtr<ofBaseRenderer>(new ofGLES2Renderer("", "", true)));
  if (!options.service.snapshot.empty()) ofScreenSnapshot::setPath(options.service.snapshot);
  ofSetEscapeQuitsApp(options.display.exitKey == "esc");
  // Before the window: it tells systemd why nothing is drawn while the set-up waits for a
  // display, and its exit listener (STOPPING=1) runs before the window gives the screen and the
  // console back. Before FrameWatch too: the update listeners run in this order, and --frames
  // ends the process in its own.
  ServiceNotifier serviceNotifier;
  // The LED display keeps its OpenGL ES 2.0 context; a shader gets OpenGL ES 3 where there is one.
  const bool player = options.shader.playsUserShader();
  auto window = std::make_shared<ofAppEGLWindow>(
      windowSettings(options.display, player, player && !options.shader.onlyGLES2));
  ofFramesInFlight& frames = window->getFramesInFlight();
  serviceNotifier.countFrames(frames.completion());
  ofSetupOpenGL(window, options.display.width, options.display.height,
                options.display.fullscreen ? OF_FULLSCREEN : OF_WINDOW);
  if (const int layerStatus = exitStatusFor(window->getLayerOutcome())) return layerStatus;

  FrameWatch frameWatch(frames, options.service.fps, options.service.frames);
  // The LEDs follow whatever is drawn (nothing without --leds).
  LedStage leds(options.leds, frames, window->getContextClientVersion() >= 3);
  frameWatch.reportAlso(&leds);
  serviceNotifier.reportAlso(&leds);
  if (options.needsThePlayer()) {
    const bool es300 = window->getContextClientVersion() >= 3;
    if (window->getEglContext() != EGL_NO_CONTEXT) {
      ofLogNotice("UserShader") << UserShader::describeContext(es300, options.shader.onlyGLES2);
    }
    PlayerApp* app =
        PlayerApp::make(std::move(inputs), options.shader, options.player, options.live, es300);
    putOnTheWall(*app, options.wall, frames);
    ofRunApp(app);
  } else {
    auto* leds = new testApp();
    leds->logLevel = logLevel;
    leds->followMouse = options.player.mouse;
    leds->strict = options.shader.strict;
    ofRunApp(leds);
  }
  return 0;
}
