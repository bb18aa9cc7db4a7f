// No heap allocation per frame: the LED display and the player, on the real window and the
// off-screen layer, with LED fixtures driven from the picture too, run 300 steady frames while this
// binary's own operator new counts every allocation made from the program's code (the GL driver's
// malloc calls are not ours to judge). Each run happens in a child process of its own: the frame
// loop ends the process it runs in.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "FrameWatch.h"
#include "LedStage.h"
#include "NotifySocket.h"
#include "PlayerApp.h"
#include "Sanitizers.h"
#include "ServiceNotifier.h"
#include "ShippedProgram.h"
#include "UserShader.h"
#include "ofAppEGLWindow.h"
#include "ofAppRunner.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUniqueFd.h"
#include "ofUtils.h"
#include "testApp.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
// With LEDs: the count starts once the sender's thread has said its first lines.
const LedSender::Figures* ledFigures = nullptr;

}  // namespace

// AddressSanitizer brings an operator new of its own, which libraries bind to: there the
// replacement would free its blocks with the wrong call, so this test runs in the normal build.
#ifndef LEDGLOW_TEST_ASAN
#define COUNTS_ALLOCATIONS 1
// Not inlined: the compiler would otherwise see malloc's blocks reach free() through delete
// expressions and take them for mismatched pairs.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#endif

namespace {

constexpr int kSettledFrame = 50;  // first frames compile, allocate textures, fill caches
constexpr int kCountedFrames = 300;

// The application, with the count switched on in the update of kSettledFrame and read out
// kCountedFrames frames later: every step of those frames (input dispatch, update, draw, swap,
// fences) is counted.
template <class App>
class Counted : public App {
 public:
  using App::App;
  void update() override {
    const int frame = ofGetFrameNum();
    if (frame == settledFrame && ledFigures != nullptr && ledFigures->framesSent < 3) {
      settledFrame++;
    }
    if (frame == settledFrame) counting = true;
    if (frame == settledFrame + kCountedFrames) {
      counting = false;
      std::fprintf(stderr, "allocations in %d frames: %ld\n", kCountedFrames, allocations.load());
      std::fflush(stderr);
      std::_Exit(allocations.load() == 0 ? 0 : 1);
    }
    App::update();
  }

 private:
  int settledFrame = kSettledFrame;
};

// The program's set-up, on the off-screen layer at a small size; `withListeners` adds what the
// command line and systemd add to each frame: --frames, and the service notifier with its
// watchdog pings. (--fps adds a log line every 2 s, which allocates as any log line does.)
template <class MakeApp>
void runCounted(MakeApp makeApp, bool withListeners, bool withLeds = false) {
  NotifySocket socket;
  if (withListeners) {
    setenv("NOTIFY_SOCKET", socket.path().c_str(), 1);
    setenv("WATCHDOG_USEC", "2000000", 1);
  }
  ofSetLogLevel(OF_LOG_WARNING);
  ofSetDataPathRoot(ledglowSourceData());
  ofSetCurrentRenderer(ofPtr<ofBaseRenderer>(new ofGLES2Renderer("", "", true)));
  ofAppEGLWindow::Settings settings;
  settings.displayLayer = "offscreen";
  auto window = std::make_shared<ofAppEGLWindow>(settings);
  ofSetupOpenGL(window, 320, 180, OF_WINDOW);
  ofFramesInFlight& frames = window->getFramesInFlight();
  ServiceNotifier notifier;
  notifier.countFrames(frames.completion());
  FrameWatch watch(frames, false, withListeners ? 100000 : 0);
  // LEDs: a 16x16 matrix sent as sACN to a socket of this process that never reads (the kernel
  // drops what does not fit, as a busy receiver would).
  LedSettings leds;
  ofUniqueFd receiver(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (withLeds) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(receiver.get(), reinterpret_cast<sockaddr*>(&address), length);
    getsockname(receiver.get(), reinterpret_cast<sockaddr*>(&address), &length);
    std::string problem;
    leds.map.addLayout("matrix:16x16:serpentine", problem);
    leds.map.groups[0].outputs.emplace_back();
    LedOutput::parse("sacn://127.0.0.1:" + std::to_string(ntohs(address.sin_port)),
                     leds.map.groups[0].outputs[0], problem);
  }
  LedStage stage(leds, frames, window->getContextClientVersion() >= 3);
  watch.reportAlso(&stage);
  notifier.reportAlso(&stage);
  ledFigures = stage.senderFigures();
  ofRunApp(makeApp(frames));
}

testApp* makeLeds(const ofFramesInFlight&) {
  auto* leds = new Counted<testApp>();
  leds->logLevel = OF_LOG_WARNING;
  return leds;
}

// The LED display's shader, played; `canvas`: wrapped for one.
PassPlan::Recipe ledRecipe(bool canvas) {
  PassPlan::Recipe recipe;
  recipe.choice = {"ledglow", "the test"};
  recipe.canvas = canvas;
  return recipe;
}

PassPlan ledPlan(const PassPlan::Recipe& recipe) {
  ShaderSource fragment;
  std::string error;
  ShaderSource::read(ofToDataPath("LEDs.frag"), fragment, error);
  PassPlan plan;
  std::vector<std::string> problems;
  PassPlan::make(recipe, fragment, ShaderSource(), {}, plan, problems);
  return plan;
}

PlayerApp* makePlayer(const ofFramesInFlight&) {
  const PassPlan::Recipe recipe = ledRecipe(false);
  return new Counted<PlayerApp>(ledPlan(recipe), recipe, false, false, false);
}

// A video wall's: the right half of a canvas, the time from the real-time clock for when the
// window expects each frame on the screen.
PlayerApp* makeWallPlayer(const ofFramesInFlight& frames) {
  const PassPlan::Recipe recipe = ledRecipe(true);
  auto* player = new Counted<PlayerApp>(ledPlan(recipe), recipe, false, false, false);
  CanvasView canvas;
  ShaderClock clock;
  std::string problem;
  CanvasView::parse("640x180+320+0", canvas, problem);
  ShaderClock::parse("wall", clock, problem);
  clock.follow(frames);
  player->placeOnCanvas(canvas);
  player->useClock(clock);
  return player;
}

class FrameAllocations : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
#ifndef COUNTS_ALLOCATIONS
    GTEST_SKIP() << "AddressSanitizer's operator new cannot be counted here";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_P(FrameAllocations, TheLedDisplayAllocatesNothingPerFrame) {
  EXPECT_EXIT(runCounted(makeLeds, GetParam()), ::testing::ExitedWithCode(0),
              "allocations in 300 frames: 0");
}

TEST_P(FrameAllocations, ThePlayerAllocatesNothingPerFrame) {
  EXPECT_EXIT(runCounted(makePlayer, GetParam()), ::testing::ExitedWithCode(0),
              "allocations in 300 frames: 0");
}

TEST_P(FrameAllocations, ThePlayerOnACanvasWithTheWallClockAllocatesNothingPerFrame) {
  EXPECT_EXIT(runCounted(makeWallPlayer, GetParam()), ::testing::ExitedWithCode(0),
              "allocations in 300 frames: 0");
}

TEST_P(FrameAllocations, TheLedDisplayDrivingLedsAllocatesNothingPerFrame) {
  EXPECT_EXIT(runCounted(makeLeds, GetParam(), true), ::testing::ExitedWithCode(0),
              "allocations in 300 frames: 0");
}

TEST_P(FrameAllocations, ThePlayerDrivingLedsAllocatesNothingPerFrame) {
  EXPECT_EXIT(runCounted(makePlayer, GetParam(), true), ::testing::ExitedWithCode(0),
              "allocations in 300 frames: 0");
}

INSTANTIATE_TEST_SUITE_P(Options, FrameAllocations, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithFrameOptionsAndNotifier" : "Plain";
                         });

}  // namespace
