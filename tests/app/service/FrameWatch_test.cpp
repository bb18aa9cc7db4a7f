// FrameWatch on a test window, each run in a child (it ends the process, and the runner's window
// is the process's): --frames N ends the program through the normal exit after N frames were
// drawn; --fps logs the rate of the completed frames, counted from the second, every 2 s.
#include "FrameWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TestWindow.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

// Says each frame it is drawn.
struct DrawReporter {
  DrawReporter() { ofAddListener(ofEvents().draw, this, &DrawReporter::onDraw); }
  ~DrawReporter() { ofRemoveListener(ofEvents().draw, this, &DrawReporter::onDraw); }
  void onDraw(ofEventArgs&) {
    std::printf("drew frame %d\n", ofGetFrameNum());
    std::fflush(stdout);
  }
};

// What the command line asked of FrameWatch.
struct Asked {
  bool reportRate;
  int lastFrame;
};

// Runs the frame loop of a test window, each frame taking `frameMillis`, with a FrameWatch made
// at `level`, until `seconds` passed (or the process ends). Says the number of each frame
// before its update pass, the one in which FrameWatch looks at it.
void runFrames(Asked asked, ofLogLevel level, int frameMillis, float seconds) {
  ofSetLogLevel(level);
  auto window = std::make_shared<TestWindow>(64, 64, -1);
  ofSetupOpenGL(window, 64, 64, OF_WINDOW);
  ofResetElapsedTimeCounter();
  // The test window has no GL: each frame counts as presented and completed when the next
  // begins, as the frame loop of a real window counts it once its GL work is done.
  ofFramesInFlight frames;
  FrameWatch watch(frames, asked.reportRate, asked.lastFrame);
  DrawReporter reporter;
  window->onFrame = [&](int frame) {
    if (frame > 0) frames.framePresented();
    if (ofGetElapsedTimef() > seconds) window->stop();
    std::printf("frame %d\n", frame);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(frameMillis));
  };
  window->runAppViaInfiniteLoop(nullptr);
  std::printf("loop over\n");
}

}  // namespace

TEST(FrameWatchTest, FramesEndsTheProgramWithStatusZeroOnceThatManyWereDrawn) {
  for (int frames : {1, 5}) {
    const ChildResult result = runInChild([frames] {
      runFrames({false, frames}, OF_LOG_VERBOSE, 0, 30);
    });
    SCOPED_TRACE(result.output);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(result.has("drew frame " + std::to_string(frames - 1)));
    EXPECT_FALSE(result.has("drew frame " + std::to_string(frames)));
    EXPECT_TRUE(result.has("[verbose] OF app is being terminated!"));  // the normal exit
  }
  // Without --frames it never ends the program.
  const ChildResult endless = runInChild([] { runFrames({false, 0}, OF_LOG_VERBOSE, 0, 0.5f); });
  EXPECT_TRUE(endless.has("loop over")) << endless.output;
}

TEST(FrameWatchTest, TheRateIsCountedFromTheSecondFrameEveryTwoSeconds) {
  const ChildResult result = runInChild([] { runFrames({true, 0}, OF_LOG_NOTICE, 20, 3.0f); });
  SCOPED_TRACE(result.output);
  ASSERT_TRUE(result.exited);
  ASSERT_TRUE(result.has("loop over"));
  const int report = result.indexOfPrefix("[ledglow:notice] Rendered ");
  ASSERT_GE(report, 0);
  const std::vector<std::string> lines = result.lines();
  int frames = 0, reportFrame = -1;
  float seconds = 0, rate = 0;
  ASSERT_EQ(
      std::sscanf(lines[static_cast<size_t>(report)].c_str(),
                  "[ledglow:notice] Rendered %d frames in %f s (%f fps)", &frames, &seconds, &rate),
      3);
  for (int line = report; line >= 0 && reportFrame < 0; line--) {
    std::sscanf(lines[static_cast<size_t>(line)].c_str(), "frame %d", &reportFrame);
  }
  // Logged in the update pass of frame k, when at most k frames were drawn: the count starts
  // after the first one, which pays for compiling the shaders.
  EXPECT_LE(frames, reportFrame - 1);
  EXPECT_GE(frames, reportFrame - 3);
  EXPECT_GE(seconds, 2.0f);
  EXPECT_LT(seconds, 3.0f);
  EXPECT_NEAR(rate, frames / seconds, 0.05f + rate * 0.003f);  // as rounded in the line
}
