// ledglow: the LED shader display, or with a shader file the user's own shader (see
// LedglowOptions for the command line). Without arguments everything is fixed here, as always.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include "FrameWatch.h"
#include "LedglowOptions.h"
#include "PassPlan.h"
#include "PlayerApp.h"
#include "PlayerTextures.h"
#include "ServiceNotifier.h"
#include "ShaderCheck.h"
#include "ShaderFile.h"
#include "ShaderSource.h"
#include "ShaderWatch.h"
#include "UniformFeed.h"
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

ofLogLevel logLevelNamed(const std::string& name) {
  if (name == "notice") return OF_LOG_NOTICE;
  if (name == "warning") return OF_LOG_WARNING;
  if (name == "error") return OF_LOG_ERROR;
  return OF_LOG_VERBOSE;
}

// A mistake in what was asked for, in one line on standard error: the paths and texts it quotes
// come from outside, and their control bytes are escaped.
void sayUsageError(const std::string& message) {
  std::string line = "ledglow: " + message;
  ofEscapeControlBytes(line);
  std::cerr << line << std::endl;
}

// The user's shader files (or for --check alone the LED display's), read with what they include
// before anything is opened, and the passes made of them: a mistake there is a usage error, each
// said in a line. `files`: every file read, for --watch.
bool readUserShader(const LedglowOptions& options, PassPlan& plan, PassPlan::Recipe& recipe,
                    std::vector<std::string>& files) {
  const bool leds = !options.playsUserShader();
  auto read = [leds, &files](const std::string& file, ShaderSource& source) {
    std::string error, missing;
    if (ShaderSource::read(leds ? ofToDataPath(file) : file, file, source, error, missing)) {
      files.insert(files.end(), source.files.begin(), source.files.end());
      return true;
    }
    sayUsageError(error);
    return false;
  };
  ShaderSource fragment, vertex;
  if (!read(leds ? "LEDs.frag" : options.fragmentFile, fragment)) return false;
  if ((leds || !options.vertexFile.empty()) &&
      !read(leds ? "LEDs.vert" : options.vertexFile, vertex)) {
    return false;
  }
  std::vector<ShaderSource> buffers(options.buffers.size());
  for (size_t i = 0; i < buffers.size(); i++) {
    if (!read(options.buffers[i].substr(options.buffers[i].find('=') + 1), buffers[i])) {
      return false;
    }
  }
  recipe.choice = {options.dialect, "--dialect"};
  // The LED display's own shader keeps the LED display's dialect, wherever the copy is.
  std::string ledText, error;
  if (options.dialect.empty() &&
      (leds || (ShaderFile::read(ofToDataPath("LEDs.frag"), ledText, error) &&
                ShaderSource::fromText("", ledText).text() == fragment.text()))) {
    recipe.choice = {"ledglow", "the LED display's own shader"};
  }
  recipe.textures = options.textures;
  recipe.media = options.media;
  recipe.buffers = options.buffers;
  recipe.channels = options.channels;
  recipe.scales = options.bufferScales;
  recipe.canvas = options.canvas.given();
  std::vector<std::string> problems;
  if (PassPlan::make(recipe, fragment, vertex, buffers, plan, problems)) {
    if (leds) plan.passes.back().shader.linkAfterAFailedCompile();
    return true;
  }
  for (const std::string& problem : problems) sayUsageError(problem);
  return false;
}

// The window's settings for the options given.
ofAppEGLWindow::Settings displaySettings(const LedglowOptions& options) {
  ofAppEGLWindow::Settings settings;
  settings.briefInputReport = options.playsUserShader();
  settings.truthfulConsole = options.playsUserShader();
  settings.exactMode = options.modeGiven;
  settings.refreshRate = options.refreshRate;
  settings.device = options.device;
  settings.connector = options.connector;
  settings.mirror = options.mirror;
  settings.rotation = options.rotation;
  return settings;
}

// What this display shows of the canvas. The size it got may be the display's own (--fullscreen,
// a console without the size asked for), which can reach beyond the canvas.
void sayCanvas(const CanvasView& canvas, int width, int height) {
  ofLogNotice("ledglow") << "canvas " << canvas.width << "x" << canvas.height
                         << ": this display shows " << width << "x" << height << " at (" << canvas.x
                         << ", " << canvas.y << ")";
  if (!canvas.holds(width, height)) {
    ofLogWarning("ledglow") << "the display's " << width << "x" << height << " at (" << canvas.x
                            << ", " << canvas.y << ") reaches beyond the " << canvas.width << "x"
                            << canvas.height << " canvas; the shader draws on past its edge";
  }
}

// The exit status for the window's choice of display layer, 0 when the program goes on. A display
// that was asked for, or that is there, must not end up invisible: a supervisor sees the status
// instead of a process that looks healthy; 2 is a mistake in what was asked for.
int statusFor(ofNativeLayers::Outcome outcome) {
  switch (outcome) {
    case ofNativeLayers::Outcome::UnknownName:
    case ofNativeLayers::Outcome::InvalidRequest:
      return 2;
    case ofNativeLayers::Outcome::CannotRun:
      return 1;
    case ofNativeLayers::Outcome::Taken:
    case ofNativeLayers::Outcome::NoneWorked:  // said; the program waits for its end
      break;
  }
  return 0;
}

// The pictures and --uniforms are opened before the display too: a file that cannot be used is
// a usage error, said in one line. Each picture is read once, whichever passes sample it.
bool openPlayerInputs(const LedglowOptions& options, const PassPlan& plan, PlayerTextures& textures,
                      std::unique_ptr<UniformFeed>& feed) {
  std::string error;
  if (!options.media.empty()) {
    struct stat info = {};
    const bool found = stat(options.media.c_str(), &info) == 0;
    if (!found || !S_ISDIR(info.st_mode)) {
      sayUsageError("--media " + options.media + ": " +
                    (found ? "is not a folder" : std::strerror(errno)));
      return false;
    }
  }
  std::vector<TextureSpec> pictures;
  for (const PassPlan::Pass& pass : plan.passes) {
    for (const TextureSpec& picture : pass.pictures) {
      const bool known =
          std::any_of(pictures.begin(), pictures.end(),
                      [&](const TextureSpec& read) { return read.file == picture.file; });
      if (!known) pictures.push_back(picture);
    }
  }
  if (!textures.read(pictures, error)) {
    if (!error.empty()) sayUsageError(error);
    return false;
  }
  if (options.uniforms.empty()) return true;
  feed = std::make_unique<UniformFeed>();
  if (feed->open(options.uniforms, error)) return true;
  sayUsageError("--uniforms " + error);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  LedglowOptions options;
  const int status = LedglowOptions::parse(argc, argv, options, std::cout, std::cerr);
  if (status >= 0) return status;
  PassPlan plan;
  PassPlan::Recipe recipe;
  std::vector<std::string> files;
  PlayerTextures textures;
  std::unique_ptr<UniformFeed> uniformFeed;
  if (options.check) {
    ofReleaseTerminationSignals();  // an interrupted check must not look like one that passed
    // Everything is read and checked; whatever fails, the answer is "failed".
    ofSetLogLevel(options.logLevel.empty() ? OF_LOG_WARNING : logLevelNamed(options.logLevel));
    std::string name = options.playsUserShader() ? options.fragmentFile : "LEDs.frag";
    ofEscapeControlBytes(name);
    if (!readUserShader(options, plan, recipe, files) ||
        !openPlayerInputs(options, plan, textures, uniformFeed)) {
      std::cerr << name << ": failed" << std::endl;
      return 1;
    }
    return ShaderCheck::run(plan, textures, uniformFeed.get(), options.onlyGLES2);
  }
  if (options.needsThePlayer() && (!readUserShader(options, plan, recipe, files) ||
                                   !openPlayerInputs(options, plan, textures, uniformFeed))) {
    return 2;
  }
  const ofLogLevel logLevel = logLevelNamed(options.logLevel);
  ofSetLogLevel(logLevel);
  // The player's rate lines (FrameWatch's) are what --fps asks for: the warning level shows them
  // too. The LED display's lines stay as they always were.
  if (options.playsUserShader() && options.fps && logLevel == OF_LOG_WARNING) {
    ofSetLogLevel("ledglow", OF_LOG_NOTICE);
  }
  // A signal that came while the options were read ends the program here, in order; one during
  // the set-up below still does, at the first poll.
  ofHandlePendingSignals(ofSignalPoll::Once);
  ofSetCurrentRenderer(ofPtr<ofBaseRenderer>(new ofGLES2Renderer("", "", true)));
  if (!options.snapshot.empty()) ofScreenSnapshot::setPath(options.snapshot);
  ofSetEscapeQuitsApp(options.exitKey == "esc");
  // Before the window: it tells systemd why nothing is drawn while the set-up waits for a
  // display, and its exit listener (STOPPING=1) runs before the window gives the screen and the
  // console back. Before FrameWatch too: the update listeners run in this order, and --frames
  // ends the process in its own.
  ServiceNotifier serviceNotifier;
  ofAppEGLWindow::Settings settings = displaySettings(options);
  // The LED display keeps its OpenGL ES 2.0 context; a shader gets OpenGL ES 3 where there is one.
  settings.preferGLES3 = options.playsUserShader() && !options.onlyGLES2;
  auto window = std::make_shared<ofAppEGLWindow>(settings);
  ofFramesInFlight& frames = window->getFramesInFlight();
  serviceNotifier.countFrames(frames.completion());
  ofSetupOpenGL(window, options.width, options.height,
                options.fullscreen ? OF_FULLSCREEN : OF_WINDOW);
  if (const int layerStatus = statusFor(window->getLayerOutcome())) return layerStatus;

  FrameWatch frameWatch(frames, options.fps, options.frames);
  if (options.needsThePlayer()) {
    const bool es300 = window->getContextClientVersion() >= 3;
    if (window->getEglContext() != EGL_NO_CONTEXT) {
      ofLogNotice("UserShader") << UserShader::describeContext(es300, options.onlyGLES2);
    }
    std::unique_ptr<ShaderWatch> watch;
    if (options.watch) {
      std::vector<std::string> bufferFiles;
      for (const std::string& buffer : options.buffers) {
        bufferFiles.push_back(buffer.substr(buffer.find('=') + 1));
      }
      watch = std::make_unique<ShaderWatch>(options.fragmentFile, options.vertexFile, files,
                                            bufferFiles);
    }
    auto* player =
        new PlayerApp(std::move(plan), std::move(recipe), options.strict, options.mouse, es300);
    if (watch) player->watchFiles(std::move(watch));
    player->useTextures(std::move(textures));
    player->feedUniforms(std::move(uniformFeed));
    if (options.canvas.given()) {
      sayCanvas(options.canvas, ofGetWidth(), ofGetHeight());
      player->placeOnCanvas(options.canvas);
    }
    ShaderClock clock = options.clock;
    clock.follow(frames);
    player->useClock(clock);
    ofRunApp(player);
  } else {
    auto* leds = new testApp();
    leds->logLevel = logLevel;
    leds->followMouse = options.mouse;
    leds->strict = options.strict;
    ofRunApp(leds);
  }
  return 0;
}
