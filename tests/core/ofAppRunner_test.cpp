#include "ofAppRunner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "BeforeAnyTest.h"
#include "ChildProcess.h"
#include "ShippedProgram.h"
#include "TestWindow.h"
#include "ofEvents.h"
#include "ofLog.h"
#include "ofSignalHandler.h"

namespace {

const char* kSignalLine = "[ofAppRunner:verbose] sighandler : Signal handled 2";
const char* kTerminatedLine = "[verbose] OF app is being terminated!";

// Prints its exit so the tests can see the order of the exit sequence.
class ExitReportingApp : public ofBaseApp {
 public:
  void setup() override { std::cout << "setup" << std::endl; }
  void exit() override { std::cout << "app exit" << std::endl; }
};

struct ExitListener {
  void onExit(ofEventArgs&) { std::cout << "exit listener" << std::endl; }
};

// A child that runs the runner with a window that loops until the process ends.
void runForever(bool sharedApp = false) {
  ofSetLogLevel(OF_LOG_VERBOSE);
  static ExitListener listener;
  ofAddListener(ofEvents().exit, &listener, &ExitListener::onExit);
  ofSetupOpenGL(std::make_shared<TestWindow>(64, 64, -1), 64, 64, OF_WINDOW);
  if (sharedApp) {
    ofRunApp(ofPtr<ofBaseApp>(new ExitReportingApp));
  } else {
    ofRunApp(new ExitReportingApp);
  }
}

// A window whose fields report what a forwarding function handed it.
class ProbeWindow : public TestWindow {
 public:
  ProbeWindow() : TestWindow(640, 480, 0) {}
  ofPoint getWindowPosition() override { return ofPoint(-0.7f, 3.9f); }
  void setFrameRate(float rate) override { frameRate = rate; }
  float frameRate = 0;
};

}  // namespace

TEST(AppRunner, SigintRunsTheExitSequenceInOrderAndEndsWithStatusZero) {
  ChildProcess child([] { runForever(); });
  ASSERT_TRUE(child.waitForOutput("setup"));
  child.signal(SIGINT);
  ChildResult result = child.finish();
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  const int signalLine = result.indexOf(kSignalLine);
  ASSERT_GE(signalLine, 0) << result.output;
  EXPECT_LT(signalLine, result.indexOf(kTerminatedLine));
  EXPECT_LT(result.indexOf(kTerminatedLine), result.indexOf("app exit"));
  EXPECT_LT(result.indexOf("app exit"), result.indexOf("exit listener"));
}

TEST(AppRunner, TwoQuickSignalsLogTwoLinesButExitOnce) {
  ChildProcess child([] { runForever(); });
  ASSERT_TRUE(child.waitForOutput("setup"));
  child.signal(SIGINT);
  child.signal(SIGTERM);
  ChildResult result = child.finish();
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  int signalLines = 0, exits = 0;
  for (const std::string& line : result.lines()) {
    if (line.find("sighandler : Signal handled ") != std::string::npos) signalLines++;
    if (line == "app exit") exits++;
  }
  EXPECT_EQ(signalLines, 2) << result.output;
  EXPECT_EQ(exits, 1);
}

TEST(AppRunner, SignalWhileTheMainThreadIsStuckEndsTheProcessAfterTheGrace) {
  // The main thread never reaches another frame: the signal is handled without it, after the
  // grace period. Its exit callbacks cannot run then: the thread that would run them is stuck.
  class StuckApp : public ExitReportingApp {
    void update() override {
      std::cout << "stuck" << std::endl;
      for (;;) pause();
    }
  };
  ChildProcess child([] {
    ofSetLogLevel(OF_LOG_VERBOSE);
    ofSetupOpenGL(std::make_shared<TestWindow>(64, 64, -1), 64, 64, OF_WINDOW);
    ofRunApp(new StuckApp);
  });
  ASSERT_TRUE(child.waitForOutput("stuck"));
  child.signal(SIGTERM);
  ChildResult result = child.finish();
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  const int signalLine = result.indexOf("[ofAppRunner:verbose] sighandler : Signal handled 15");
  ASSERT_GE(signalLine, 0) << result.output;
  EXPECT_LT(signalLine, result.indexOf(kTerminatedLine));
  EXPECT_FALSE(result.has("app exit"));
}

TEST(AppRunner, SignalDuringASetUpLongerThanTheGraceWaitsForTheLoop) {
  // A display and its shaders being set up for seconds (a slow GPU, a loaded machine) before
  // the loop first looks at the signals: setting up, not stuck. The signal ends the run in order
  // as the loop begins.
  const ChildResult result = runInChild(
      [] {
        ofSetLogLevel(OF_LOG_VERBOSE);
        ofInstallSignalHandlers();
        raise(SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(6500));
        std::cout << "set up" << std::endl;
        ofSetupOpenGL(std::make_shared<TestWindow>(64, 64, -1), 64, 64, OF_WINDOW);
        ofRunApp(new ExitReportingApp);
      },
      60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  const int setUp = result.indexOf("set up");
  ASSERT_GE(setUp, 0) << "the watcher ended the set-up\n" << result.output;
  EXPECT_LT(setUp, result.indexOf(kTerminatedLine)) << result.output;
}

TEST(AppRunner, SignalDuringASlowFrameWaitsForTheNextFrameInsteadOfInterruptingIt) {
  // Frames of seconds (a software rasteriser under emulation): the loop is slow, not stuck.
  // The second frame outlasts the 5 s minimum grace but not twice the first frame.
  class SlowApp : public ExitReportingApp {
    void update() override {
      frame++;
      if (frame == 2) raise(SIGTERM);
      if (frame <= 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(frame == 1 ? 4000 : 6500));
      std::cout << "frame " << frame << " finished" << std::endl;
    }
    int frame = 0;
  };
  ChildResult result = runInChild(
      [] {
        ofSetLogLevel(OF_LOG_VERBOSE);
        ofSetupOpenGL(std::make_shared<TestWindow>(64, 64, -1), 64, 64, OF_WINDOW);
        ofRunApp(new SlowApp);
      },
      60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  const int finished = result.indexOf("frame 2 finished");
  ASSERT_GE(finished, 0) << "the frame was cut short\n" << result.output;
  EXPECT_LT(finished, result.indexOf("[ofAppRunner:verbose] sighandler : Signal handled 15"));
  EXPECT_LT(result.indexOf("frame 2 finished"), result.indexOf("app exit"));
}

TEST(AppRunner, AbortInTheProcessIsACrashWithItsLineNotAnOrderlyExit) {
  // A supervisor restarts a crashed display only if it sees the crash.
  class AbortingApp : public ExitReportingApp {
    void update() override { std::abort(); }
  };
  ChildResult result = runInChild([] {
    const rlimit noCoreFile = {0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);
    ofSetLogLevel(OF_LOG_VERBOSE);
    ofSetupOpenGL(std::make_shared<TestWindow>(64, 64, -1), 64, 64, OF_WINDOW);
    ofRunApp(new AbortingApp);
  });
  ASSERT_FALSE(result.exited) << result.output;
  EXPECT_EQ(result.termSignal, SIGABRT);
  EXPECT_TRUE(result.has("[ofAppRunner:verbose] sighandler : Signal handled 6")) << result.output;
  EXPECT_FALSE(result.has(kTerminatedLine));
  EXPECT_FALSE(result.has("app exit"));
}

TEST(AppRunner, SigabrtFromAnotherProcessEndsInOrderLikeTheOtherTerminationSignals) {
  ChildProcess child([] { runForever(); });
  ASSERT_TRUE(child.waitForOutput("setup"));
  child.signal(SIGABRT);
  ChildResult result = child.finish();
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  expectInOrder(result, {"[ofAppRunner:verbose] sighandler : Signal handled 6", kTerminatedLine,
                         "app exit", "exit listener"});
}

TEST(AppRunner, ExitStatusComesFromOfExitWithoutTheTerminatedLine) {
  class QuittingApp : public ExitReportingApp {
    void update() override { ofExit(3); }
  };
  ChildResult result = runInChild([] {
    ofSetLogLevel(OF_LOG_VERBOSE);
    ofSetupOpenGL(std::make_shared<TestWindow>(64, 64, -1), 64, 64, OF_WINDOW);
    ofRunApp(new QuittingApp);
  });
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_TRUE(result.has("app exit"));
  EXPECT_FALSE(result.has(kTerminatedLine));
}

TEST(AppRunner, SharedApplicationLeavesSignalsAtTheirDefault) {
  ChildProcess child([] { runForever(true); });
  ASSERT_TRUE(child.waitForOutput("setup"));
  child.signal(SIGINT);
  ChildResult result = child.finish();
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(result.termSignal, SIGINT);
  EXPECT_FALSE(result.has("app exit"));
}

TEST(AppRunner, LoopThatReturnsEndsRunAppNormally) {
  ChildResult result = runInChild([] {
    ofSetupOpenGL(std::make_shared<ofAppBaseWindow>(), 64, 64, OF_WINDOW);
    ofRunApp(new ExitReportingApp);
    std::cout << "ofRunApp returned" << std::endl;
  });
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_LT(result.indexOf("ofRunApp returned"), result.indexOf("app exit"));
}

namespace {

// What the forwarding functions answer before any window: any test may install one, so they are
// asked before the tests run.
bool neutralBeforeAnyWindow = false;
const ::testing::Environment* const beforeAnyWindow = BeforeAnyTest::add([] {
  ofSetFrameRate(30);
  ofSetFullscreen(true);
  ofHideCursor();
  neutralBeforeAnyWindow = ofGetWidth() == 0 && ofGetHeight() == 0 && ofGetWindowWidth() == 0 &&
                           ofGetFrameNum() == 0 && ofGetFrameRate() == 0 &&
                           ofGetOrientation() == OF_ORIENTATION_DEFAULT && ofGetWindowMode() == 0 &&
                           ofGetScreenWidth() == 0 && ofGetWindowRect().width == 0;
});

}  // namespace

TEST(AppRunner, BeforeAnyWindowTheForwardingFunctionsAnswerNeutralValues) {
  EXPECT_TRUE(neutralBeforeAnyWindow);
}

TEST(AppRunner, ForwardingFunctions) {
  auto probe = std::make_shared<ProbeWindow>();
  ofSetupOpenGL(probe, 640, 480, OF_WINDOW);
  EXPECT_EQ(ofGetWindowPositionX(), 0);  // truncated toward zero
  EXPECT_EQ(ofGetWindowPositionY(), 3);
  ofRectangle rect = ofGetWindowRect();
  EXPECT_EQ(rect.x, 0);
  EXPECT_EQ(rect.y, 0);
  EXPECT_EQ(rect.width, 640);
  EXPECT_EQ(rect.height, 480);
  ofSetFrameRate(60);
  EXPECT_EQ(probe->frameRate, 60.0f);
  EXPECT_EQ(ofGetWidth(), 640);
  EXPECT_EQ(ofGetWindowWidth(), 640);
}

TEST(AppRunner, WindowThatOverridesNothingAnswersNeutralValues) {
  ofAppBaseWindow plain;
  ofSetupOpenGL(&plain, 10, 10, OF_WINDOW);
  EXPECT_EQ(ofGetOrientation(), OF_ORIENTATION_DEFAULT);
  EXPECT_EQ(ofGetWidth(), 0);
  EXPECT_EQ(ofGetScreenWidth(), 0);
  EXPECT_EQ(ofGetFrameNum(), 0);
  EXPECT_EQ(ofGetFrameRate(), 0.0f);
  EXPECT_EQ(ofGetWindowMode(), 0);
  // A raw window is borrowed, never deleted: replacing it must leave it usable.
  ofSetupOpenGL(std::make_shared<ofAppBaseWindow>(), 10, 10, OF_WINDOW);
  EXPECT_FALSE(plain.doesHWOrientation());
}
