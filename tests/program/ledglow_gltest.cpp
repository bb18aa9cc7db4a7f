// Whole-program tests: the shipped binary, headless through the stand-in display and in an X11
// window under Xvfb, judged by its log lines, exit status and pictures.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"
#include "X11TestLock.h"

namespace {

// Runs the program headless with a snapshot file until it has drawn two frames (the first frame's
// update runs before any program was begun), then signals it.
ChildResult runHeadless(const std::string& binary, const std::string& snapshot, int sig = SIGINT,
                        const std::string& workingDirectory = "") {
  // The snapshot path goes to the child through the environment, not as an argument; the
  // workingDirectory parameter lets a caller start the program somewhere other than its own
  // folder.
  ChildProcess child(binary, {}, offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + snapshot}),
                     workingDirectory);
  // The three waits run left to right and stop at the first one that fails; then no signal is sent
  // and finish gets only 1 s, so the caller's assertions see the output gathered so far.
  if (!child.waitForOutput(kLedglowReady, 60) || !waitForAFrame(child) || !waitForAFrame(child)) {
    return child.finish(1);
  }
  // The signal goes out only after two frames, so the log holds both the startup lines and the
  // shutdown the signal causes.
  child.signal(sig);
  return child.finish(60);
}

// Lines a normal start logs, in the order expectInOrder checks them. "[verbose] Program linked."
// is listed twice, at two places in the sequence.
const std::vector<std::string> kStartupMarkers = {
    "[ofAppEGLWindow::setupEGL:notice] setting EGL Display",
    "[ofAppEGLWindow::setupEGL:notice] GLES2 Renderer detected.",
    "[notice] GLES2 loading vertex shader from default source",
    "[verbose] Program linked.",
    "[ofAppEGLWindow::setupEGL:notice] -----EGL-----",
    "[ofAppEGLWindow::setupEGL:notice] -------------",
    "[verbose] Creating GLSL Program",
    "[verbose] GL_VERTEX_SHADER shader compiled.",
    "[verbose] GL_FRAGMENT_SHADER shader compiled.",
    "[verbose] Attaching shader of type GL_FRAGMENT_SHADER",
    "[verbose] Attaching shader of type GL_VERTEX_SHADER",
    "[verbose] Program linked.",
    "[ofFbo:verbose] FBO supported",
    "[ofFbo:verbose] FRAMEBUFFER_COMPLETE - OK",
};

}  // namespace

// runHeadless sends its default SIGINT here, so the shutdown lines expected below name signal 2.
TEST(Ledglow, HeadlessRunLogsItsStartupAndEndsOnSigint) {
  TempFolder folder("ledglow_headless");
  const std::string snapshot = folder / "snap.png";
  ChildResult result = runHeadless(ledglowBinary(), snapshot);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  std::vector<std::string> markers = kStartupMarkers;
  // The shutdown lines go onto a copy, so kStartupMarkers stays as it is for the other tests that
  // check it.
  markers.insert(markers.end(), {"[ofAppRunner:verbose] sighandler : Signal handled 2",
                                 "[verbose] OF app is being terminated!",
                                 "[ofAppEGLWindow::destroyEGL:notice] Destroying EGL window."});
  expectInOrder(result, markers);
  // The snapshot written during the run must pass expectLedPicture, so frames were really drawn
  // and not only logged.
  expectLedPicture(loadPng(snapshot));

  // No input devices here: each is reported once, and the program runs on.
  for (const char* line : {"[ofAppEGLWindow:warning] setupKeyboard() : Unabled to find keyboard.",
                           "[ofAppEGLWindow:notice] setupMouse() : Unabled to find mouse."}) {
    // Exactly one each: zero would mean the device probe was never reported, and more would mean
    // it was reported again.
    EXPECT_EQ(countLines(result, line), 1) << line;
  }
}

// The default: without a layer named, the stand-in only where there is no display hardware.
TEST(Ledglow, WithNoLayerNamedTheStandInIsTakenOnlyWithoutDisplayHardware) {
  if (!matchingPaths("/dev/dri/card*").empty()) GTEST_SKIP() << "this machine has a display card";
  // These environment lists mix bare names with NAME=value entries; the line checked below expects
  // DISPLAY not set in the child.
  ChildProcess child(ledglowBinary(), {}, {"DISPLAY", "LEDGLOW_DISPLAY"});
  ASSERT_TRUE(child.waitForOutput(kLedglowReady, 60)) << child.output();
  // SIGTERM comes only once the ready line shows that a layer was chosen and set up.
  child.signal(SIGTERM);
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  // The whole line is matched, including the reasons the other layers were passed over.
  EXPECT_TRUE(
      result.has("[ofAppEGLWindow:notice] display layer: off-screen stand-in (DISPLAY not "
                 "set; no DRM device in /dev/dri)"))
      << result.output;
}

// EGL failing on every layer: one line says so, the program waits for its end without drawing
// and without a line per frame, and ends as usual.
TEST(Ledglow, WithoutAnyDisplayTheFailureIsSaidOnceAndNothingPerFrame) {
  if (!matchingPaths("/dev/dri/card*").empty()) GTEST_SKIP() << "this machine has a display card";
  // Mesa cannot load its driver: EGL initialisation fails on every layer.
  ChildProcess child(ledglowBinary(), {},
                     {"DISPLAY", "LEDGLOW_DISPLAY", "LIBGL_DRIVERS_PATH=/nonexistent"});
  // The one-second pause after this line gives a per-frame loop time to log something, which the
  // index check below would catch.
  ASSERT_TRUE(child.waitForOutput("no display: nothing is updated or drawn", 60)) << child.output();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  child.signal(SIGTERM);
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  // lineContaining gives the index of the first line holding the text, and a negative number when
  // there is none.
  EXPECT_GE(lineContaining(result,
                           "[ofAppEGLWindow:error] no display layer could be set up (DISPLAY "
                           "not set; no DRM device in /dev/dri; off-screen stand-in: EGL "
                           "set-up failed)"),
            0)
      << result.output;
  // No "display layer:" line means no layer was reported as chosen.
  EXPECT_LT(lineContaining(result, "display layer:"), 0) << result.output;
  const int waiting = lineContaining(result, "no display: nothing is updated or drawn");
  const int signalled = lineContaining(result, "sighandler : Signal handled 15");
  // The signal line must come directly after the waiting line; anything logged during the pause
  // would push its index further and fail this.
  EXPECT_EQ(signalled, waiting + 1) << "lines while waiting:\n" << result.output;
}

// A layer asked for by name that cannot run here ends the program before anything is drawn.
TEST(Ledglow, ANamedLayerThatCannotRunEndsTheProgramWithItsReason) {
  // One layer name, the exit status the program must end with, and a line its log must contain.
  struct Case {
    const char* layer;
    int status;
    std::string line;
  };
  // Status 1 is for a real layer that cannot run here, 2 for a name that is no layer at all. The
  // x11 line stops at "cannot run", so any reason after it passes.
  const Case cases[] = {
      {"videocore", 1,
       "[ofAppEGLWindow:error] display layer videocore (LEDGLOW_DISPLAY) cannot run: this build "
       "has no VideoCore host library (bcm_host)"},
      {"x11", 1, "[ofAppEGLWindow:error] display layer x11 (LEDGLOW_DISPLAY) cannot run"},
      {"screen", 2,
       "[ofAppEGLWindow:error] LEDGLOW_DISPLAY=screen is not a display layer (auto, videocore, "
       "x11, kms, offscreen)"},
  };
  for (const Case& c : cases) {
    // DISPLAY names :97; the x11 case expects that layer to be unable to run with it.
    ChildProcess child(ledglowBinary(), {},
                       {"DISPLAY=:97", std::string("LEDGLOW_DISPLAY=") + c.layer});
    // No signal is sent: the program must end by itself within 60 s.
    const ChildResult result = child.finish(60);
    ASSERT_TRUE(result.exited) << c.layer << "\n" << result.output;
    EXPECT_EQ(result.exitStatus, c.status) << c.layer;
    EXPECT_GE(lineContaining(result, c.line), 0) << result.output;
    // No "CREATED SCREEN" line: the program stopped before any screen was set up.
    EXPECT_LT(lineContaining(result, "CREATED SCREEN"), 0) << result.output;
  }
}

TEST(Ledglow, AnimatesAndSnapshotsOnSigusr1) {
  TempFolder dir("ledglow_usr1");
  ChildProcess child(ledglowBinary(), {},
                     offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + dir / "snap.png"}));
  ASSERT_TRUE(child.waitForOutput(kLedglowReady, 60));
  ASSERT_TRUE(waitForAFrame(child));
  // Moving the first picture aside means the snap.png read later can only come from a frame drawn
  // after it.
  rename((dir / "snap.png").c_str(), (dir / "first.png").c_str());
  // A second between the two frames gives the animation time to change the picture, which the last
  // check needs.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(waitForAFrame(child));
  child.signal(SIGTERM);
  ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  const Picture first = loadPng(dir / "first.png");
  const Picture last = loadPng(dir / "snap.png");
  expectLedPicture(first);
  expectLedPicture(last);
  // Equal pictures would mean the display stood still over that second.
  EXPECT_FALSE(first == last) << "the display did not change in a second";
}

TEST(Ledglow, FindsItsDataFromAnotherWorkingDirectory) {
  TempFolder folder("ledglow_cwd");
  // Starting in "/" means paths relative to the working directory cannot reach the data, so the
  // checks below show it is found some other way.
  ChildResult result = runHeadless(ledglowBinary(), folder / "snap.png", SIGTERM, "/");
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  // Both texts must be missing from every line: -1 is what lineContaining gives when none holds
  // them.
  EXPECT_EQ(lineContaining(result, "Could not load shader"), -1) << result.output;
  EXPECT_EQ(lineContaining(result, "no data folder"), -1) << result.output;
  expectInOrder(result, kStartupMarkers);
}

TEST(Ledglow, BadFragmentShaderIsLoggedAndTheDisplayKeepsRunning) {
  const std::string couldNotLoad =
      "[error] Could not load shader of type GL_FRAGMENT_SHADER from file LEDs.frag";
  struct Case {
    const char* name;
    const char* fragment;
    std::vector<std::string> expected;
  };
  // The missing and empty cases fail the same way, at loading and then at linking; the garbage
  // case loads but fails to compile, and the compiler's report is logged.
  const Case cases[] = {
      {"missing", nullptr, {couldNotLoad, "[error] Program failed to link."}},
      {"empty", "", {couldNotLoad, "[error] Program failed to link."}},
      {"garbage",
       "this is not GLSL at all",
       {"[error] GL_FRAGMENT_SHADER shader failed to compile",
        "[error] GL_FRAGMENT_SHADER shader reports:"}},
  };
  for (const Case& c : cases) {
    TempFolder folder(std::string("ledglow_") + c.name);
    // The fragment text is nullptr for the missing case and a string for the others; the snapshot
    // is put next to the copy, inside this case's folder.
    const std::string binary = installCopy(folder, kShippedFile, c.fragment);
    ChildResult result = runHeadless(binary, binary + ".png", SIGTERM);
    ASSERT_TRUE(result.exited) << c.name << "\n" << result.output;
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    for (const std::string& line : c.expected) {
      EXPECT_GE(lineContaining(result, line), 0) << c.name << ": " << line << "\n" << result.output;
    }
    // Reaching "Destroying EGL window." shows the program went on running after the shader error
    // and then shut down as usual.
    EXPECT_GE(lineContaining(result, "Destroying EGL window."), 0) << c.name;
  }
}

TEST(Ledglow, WithoutShaderFilesTheRectangleIsDrawnPlain) {
  TempFolder folder("ledglow_noshaders");
  // installCopy gets nullptr for both shader files, so the program has no shader to load.
  const std::string binary = installCopy(folder, nullptr, nullptr);
  const std::string snapshot = binary + ".png";
  ChildResult result = runHeadless(binary, snapshot, SIGTERM);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_GE(lineContaining(result, "[error] Could not load shader of type GL_VERTEX_SHADER"), 0);
  EXPECT_GE(
      lineContaining(result, "[error] Trying to link GLSL program, but no shaders created yet"), 0);
  const Picture picture = loadPng(snapshot);
  ASSERT_FALSE(picture.empty());
  // The rectangle in the current colour, white, covers the window.
  EXPECT_GT(picture.count(255, 255, 255), 1280 * 720 * 9 / 10);
}

TEST(Ledglow, WithoutADataFolderTheFoldersLookedInAreNamedOnce) {
  TempFolder folder("ledglow_nodata");
  std::filesystem::create_directory(folder / "bin");
  // A copy in bin/ with nothing beside it, so neither folder the program looks in for data exists.
  std::filesystem::copy_file(ledglowBinary(), folder / "bin/ledglow");
  ChildResult result = runHeadless(folder / "bin/ledglow", folder / "snap.png", SIGTERM);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  const std::string line = "[ofUtils:error] no data folder: neither " + (folder / "bin/data/") +
                           " nor " + (folder / "share/ledglow/") + " is a folder";
  EXPECT_EQ(countLines(result, line), 1) << result.output;
  // The folder message must come before the first shader error; since a missing line gives -1,
  // this also needs the shader error to be logged.
  EXPECT_LT(lineContaining(result, line), lineContaining(result, "Could not load shader"));
}

TEST(Ledglow, X11WindowShowsTheAnimatedDisplay) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
  // alone is held until the end of the test; X11TestLock is taken before the program starts, and
  // the test then grabs the window by its 1280x720 size.
  X11TestLock alone;
  ChildProcess child(ledglowBinary(), {}, x11Environment());
  ASSERT_TRUE(child.waitForOutput(kLedglowReady, 60));
  // Frames come slowly from a software rasteriser on a busy machine: wait for them.
  Picture first, second;
  // Up to 60 tries, 500 ms apart, about 30 s, until a grab shows any colourful pixel.
  for (int tries = 0; tries < 60 && first.countColourful() == 0; tries++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    first = grabX11Window(1280, 720);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // An empty grab is tried again at once; a grab equal to the first waits 500 ms first, for at
  // most 60 tries.
  for (int tries = 0; tries < 60 && (second.empty() || second == first); tries++) {
    second = grabX11Window(1280, 720);
    if (second == first) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  child.signal(SIGINT);
  ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  expectInOrder(result, kStartupMarkers);
  EXPECT_GE(lineContaining(result, "Destroying EGL window."), 0);
  // This error is expected even on X11; its absence fails the test.
  EXPECT_TRUE(result.has("[ofAppEGLWindow:error] Peripherals not supported on X11"))
      << "the LED display's lines stay as they were";
  expectLedPicture(first);
  expectLedPicture(second);
  EXPECT_FALSE(first == second) << "the display did not change in a second";
}

TEST(Ledglow, EscapeInTheX11WindowEndsTheProgram) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
  // xdotool must be on the PATH, as the system() call below uses it.
  if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is missing";
  X11TestLock alone;
  ChildProcess child(ledglowBinary(), {}, x11Environment());
  ASSERT_TRUE(child.waitForOutput(kLedglowReady, 60));
  // Without a window manager the keyboard follows the pointer: put it over the window and
  // press Escape through XTest, as a user at the keyboard would.
  const int sent = system("xdotool mousemove --sync 100 100 key Escape >/dev/null 2>&1");
  EXPECT_EQ(sent, 0);
  // No signal is sent: the Escape key alone must end the program within 60 s.
  ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_GE(lineContaining(result, "[verbose] OF app is being terminated!"), 0) << result.output;
}
