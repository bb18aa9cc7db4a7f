#include "PlayerApp.h"

#include <cmath>
#include <ctime>

#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"

PlayerApp::PlayerApp(PassPlan plan, PassPlan::Recipe recipe, bool strict, bool followMouse,
                     bool es300Context)
    : plan(std::move(plan)),
      recipe(std::move(recipe)),
      strict(strict),
      followMouse(followMouse),
      es300Context(es300Context) {
  arrived.reserve(UniformFeed::kMaxNames);
}

PlayerApp* PlayerApp::make(PlayerInputs inputs, const ShaderSettings& shader,
                           const PlayerSettings& player, const LiveSettings& live,
                           bool es300Context) {
  auto* app = new PlayerApp(std::move(inputs.plan), std::move(inputs.recipe), shader.strict,
                            player.mouse, es300Context);
  if (live.watch) app->watchFiles(inputs.watch(shader, player));
  app->useTextures(std::move(inputs.textures));
  app->feedUniforms(std::move(inputs.feed));
  return app;
}

void PlayerApp::watchFiles(std::unique_ptr<ShaderWatch> shaderWatch) {
  watch = std::move(shaderWatch);
}

void PlayerApp::useTextures(PlayerTextures pictures) { textures = std::move(pictures); }

void PlayerApp::feedUniforms(std::unique_ptr<UniformFeed> uniformFeed) {
  feed = std::move(uniformFeed);
}

void PlayerApp::setup() {
  std::vector<ofShader> programs;
  std::string failure;
  linked = PassChain::build(plan, es300Context, programs, failure);
  if (!linked && strict) {
    ofLogError("PlayerApp") << plan.name << ": the shader failed; ending the program (--strict)";
    ofExit(1);
  }
  std::string missing;  // never: the pictures were read for this plan
  if (!linked || !chain.use(plan, programs, textures, es300Context, missing)) {
    chain.hold(std::move(programs));
  }
  // The arrow belongs to a pointer that reaches the shader; otherwise the picture is all there is.
  if (!followMouse) ofHideCursor();
  useBlending();
  if (watch) {
    if (!linked) {
      band.show(plan.name + ": does not build; save a fixed version", failure, ofGetWidth());
    }
    if (watch->start()) {
      logLivePrograms();
    } else {
      watch.reset();
    }
  }
  if (feed && !feed->start()) feed.reset();
}

// The start of a frame: a new version of the files, new values from outside.
void PlayerApp::update() {
  if (watch) takeNewVersion();
  if (feed && feed->take(arrived)) chain.take(arrived);
}

void PlayerApp::draw() {
  if (linked) {
    DialectUniforms::Frame frame;
    fillFrame(frame);
    chain.draw(frame);
  }
  band.draw(static_cast<float>(ofGetWidth()));
}

// The readers stop while the process can still log what they say.
void PlayerApp::exit() {
  watch.reset();
  feed.reset();
}

// ledglow's shaders, like the LED display, are drawn over the background with their alpha;
// the other dialects' pictures replace what is there, as on their own tools.
void PlayerApp::useBlending() const {
  if (dialect() == ofShaderDialect::Ledglow) {
    ofEnableAlphaBlending();
  } else {
    ofDisableAlphaBlending();
  }
}

// The newest saved version, if one came: built, and drawn from this frame on if it links.
void PlayerApp::takeNewVersion() {
  ShaderWatch::Version version;
  if (!watch->take(version)) return;
  const char* const goesOn = linked ? "the last good version goes on" : "nothing is drawn";
  if (version.gone) {
    ofLogNotice("PlayerApp") << version.error << "; " << goesOn << " until it is back";
    return;
  }
  if (!version.error.empty()) {
    ofLogError("PlayerApp") << version.error << "; not reloaded, " << goesOn;
    band.show(version.changed + ": not reloaded", version.error, ofGetWidth());
    return;
  }
  PassPlan saved;
  std::vector<std::string> problems;
  if (!PassPlan::make(recipe, version.fragment, version.vertex, version.buffers, saved, problems)) {
    std::string report;
    for (const std::string& problem : problems) {
      ofLogError("PlayerApp") << problem;
      report += problem + "\n";
    }
    ofLogError("PlayerApp") << version.changed << ": the saved version cannot be played; "
                            << goesOn;
    band.show(version.changed + ": not reloaded, " + goesOn, report, ofGetWidth());
    return;
  }
  std::string report;
  if (buildAndSwap(std::move(saved), report)) {
    linked = true;
    useBlending();
    band.clear();
    ofLogNotice("PlayerApp") << "reloaded " << version.changed;
  } else {
    ofLogError("PlayerApp") << version.changed << ": the saved version does not build; " << goesOn;
    band.show(version.changed + ": not reloaded, " + goesOn, report, ofGetWidth());
  }
  logLivePrograms();
}

// The new programs are built beside the ones that draw; they take over only when every one
// linked, and whichever are left over are released here. The frames count from 0 again.
bool PlayerApp::buildAndSwap(PassPlan saved, std::string& report) {
  std::vector<ofShader> candidates;
  if (!PassChain::build(saved, es300Context, candidates, report)) return false;
  std::string missing;
  if (!chain.use(saved, std::move(candidates), textures, es300Context, missing)) {
    report = missing + ": a picture that was not read at start; restart the program to read it\n";
    ofLogError("PlayerApp") << report.substr(0, report.size() - 1);
    return false;
  }
  plan = std::move(saved);
  frameOrigin = ofGetFrameNum();
  return true;
}

// For leak checks: a reload replaces a program, it never adds one.
void PlayerApp::logLivePrograms() const {
  ofLogVerbose("PlayerApp") << "GL programs live: " << ofShader::countLivePrograms();
}

void PlayerApp::fillFrame(DialectUniforms::Frame& frame) {
  const ShaderClock::Reading& now = clock.tick();
  frame.time = now.time;
  frame.delta = now.delta;
  frame.rate = ofGetFrameRate();
  frame.frame = ofGetFrameNum() - frameOrigin;
  frame.width = ofGetWidth();
  frame.height = ofGetHeight();
  frame.canvas = canvas;
  pointerFor(frame);
  // The date of the moment the time stands for.
  const double wholeSeconds = std::floor(now.moment);
  const auto seconds = static_cast<time_t>(wholeSeconds);
  std::tm local = {};
  localtime_r(&seconds, &local);
  // Shadertoy counts months from 0, as JavaScript does; glslViewer from 1.
  const bool fromZero = dialect() == ofShaderDialect::Shadertoy;
  frame.date[0] = local.tm_year + 1900;
  frame.date[1] = local.tm_mon + (fromZero ? 0 : 1);
  frame.date[2] = local.tm_mday;
  frame.date[3] =
      local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + (now.moment - wholeSeconds);
}

void PlayerApp::pointerFor(DialectUniforms::Frame& frame) const {
  // GLSL sandbox starts with the pointer in the middle, where it stays without --mouse.
  if (dialect() == ofShaderDialect::GlslSandbox) {
    frame.mouse[0] = frame.mouse[1] = 0.5;
  }
  if (!followMouse) return;
  // The pointer is on the picture, y downward from its top left corner; the shader sees it on
  // the canvas.
  const CanvasView view = frame.canvasOrWhole();
  const double width = view.width, height = view.height;
  const double x = ofGetMouseX() + view.x, y = ofGetMouseY() + view.y;
  switch (dialect()) {
    case ofShaderDialect::Ledglow:  // the LED display's coordinates: y grows downward
      frame.mouse[0] = x;
      frame.mouse[1] = y;
      break;
    case ofShaderDialect::GlslViewer:
      frame.mouse[0] = x;
      frame.mouse[1] = height - y;
      break;
    case ofShaderDialect::GlslSandbox:  // set above until the pointer moves
      if (!pointerMoved || width <= 0 || height <= 0) break;
      frame.mouse[0] = x / width;
      frame.mouse[1] = 1.0 - y / height;
      break;
    case ofShaderDialect::Shadertoy:
      // (0, 0, 0, 0) until the first click. Then xy: the pointer while a button is held (kept
      // after release); |zw|: where it was clicked; z > 0 while held; w > 0 only on the frame
      // of the click.
      if (clickFrame < 0) break;
      frame.mouse[0] = heldX + view.x;
      frame.mouse[1] = height - (heldY + view.y);
      frame.mouse[2] = held ? clickX + view.x : -(clickX + view.x);
      frame.mouse[3] = (clickFrame == ofGetFrameNum() ? 1 : -1) * (height - (clickY + view.y));
      break;
  }
}

void PlayerApp::mouseMoved(int, int) { pointerMoved = true; }

void PlayerApp::mouseDragged(int x, int y, int) {
  pointerMoved = true;
  heldX = static_cast<float>(x);
  heldY = static_cast<float>(y);
}

void PlayerApp::mousePressed(int x, int y, int) {
  pointerMoved = true;
  held = true;
  heldX = clickX = static_cast<float>(x);
  heldY = clickY = static_cast<float>(y);
  clickFrame = ofGetFrameNum();
}

void PlayerApp::mouseReleased(int, int, int) { held = false; }

void PlayerApp::keyPressed(int key) { chain.keyPressed(key); }

void PlayerApp::keyReleased(int key) { chain.keyReleased(key); }
