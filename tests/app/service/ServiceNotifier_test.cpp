// The service notifier: what the environment of a systemd service turns on (and what a bad
// value says), and what it tells a test-owned notification socket while a small application
// draws frames: READY=1 only once the first frame was presented, watchdog pings with the frame
// rate at most once a second, and no more pings once a frame hangs; while the window waits for
// its screen, READY=1 and why at once, then the pings, and a start's time for the watchdog until
// the first frame after it; STOPPING=1 as the exit begins.
#include "ServiceNotifier.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ChildProcess.h"
#include "LogCapture.h"
#include "NotifySocket.h"
#include "ScopedEnvironment.h"
#include "TestWindow.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofLog.h"

namespace {

const char* const kUnset = nullptr;
// The frames completed, as a frame loop records them.
ofFrameCompletion completed;

TEST(ServiceNotifier, TheEnvironmentDecidesWhatIsSentAndABadValueIsOneLine) {
  NotifySocket socket;
  ASSERT_TRUE(socket.ok());
  const std::string thisProcess = std::to_string(getpid());
  const std::string tooLong = "/" + std::string(120, 'x');
  const std::string told = "[ServiceNotifier:notice] telling systemd through " + socket.path();
  struct Case {
    const char* notifySocket;
    const char* watchdogUsec;
    const char* watchdogPid;
    bool active;
    bool watchdog;
    double periodSeconds;
    std::string line;  // the one line logged, "" for none
  };
  const Case cases[] = {
      {kUnset, "4000000", kUnset, false, false, 1, ""},
      {"", "4000000", kUnset, false, false, 1, ""},
      {"run/notify", kUnset, kUnset, false, false, 1,
       "[ServiceNotifier:error] NOTIFY_SOCKET run/notify: not an absolute path or an abstract "
       "name (@name); systemd is not told anything"},
      {tooLong.c_str(), kUnset, kUnset, false, false, 1,
       "[ServiceNotifier:error] NOTIFY_SOCKET is 121 bytes long, more than a socket address "
       "holds (107); systemd is not told anything"},
      {socket.path().c_str(), kUnset, kUnset, true, false, 1,
       told + ": READY=1 after the first frame, STATUS= every 1.0 s"},
      {"@ledglow/test", kUnset, kUnset, true, false, 1,
       "[ServiceNotifier:notice] telling systemd through @ledglow/test: READY=1 after the first "
       "frame, STATUS= every 1.0 s"},
      {socket.path().c_str(), "4000000", kUnset, true, true, 2,
       told + ": READY=1 after the first frame, WATCHDOG=1 and STATUS= every 2.0 s"},
      {socket.path().c_str(), "30000000", thisProcess.c_str(), true, true, 15,
       told + ": READY=1 after the first frame, WATCHDOG=1 and STATUS= every 15.0 s"},
      // Another process's watchdog (a variable inherited from the service) is not ours.
      {socket.path().c_str(), "4000000", "1", true, false, 1,
       "[ServiceNotifier:verbose] WATCHDOG_PID 1 is not this process: no watchdog pings from "
       "here"},
  };
  const ofLogLevel levelBefore = ofGetLogLevel();
  ofSetLogLevel(OF_LOG_VERBOSE);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("NOTIFY_SOCKET=") + (c.notifySocket ? c.notifySocket : "(unset)") +
                 " WATCHDOG_USEC=" + (c.watchdogUsec ? c.watchdogUsec : "(unset)"));
    ScopedEnvironment notify("NOTIFY_SOCKET", c.notifySocket);
    ScopedEnvironment usec("WATCHDOG_USEC", c.watchdogUsec);
    ScopedEnvironment pid("WATCHDOG_PID", c.watchdogPid);
    LogCapture log;
    ServiceNotifier notifier;
    notifier.countFrames(completed);
    EXPECT_EQ(notifier.active(), c.active);
    EXPECT_EQ(notifier.watchdogOn(), c.watchdog);
    EXPECT_EQ(notifier.periodMicros(), static_cast<uint64_t>(c.periodSeconds * 1e6));
    if (c.line.empty()) {
      EXPECT_TRUE(log.lines().empty()) << log.text();
    } else {
      EXPECT_TRUE(log.contains(c.line)) << log.text();
    }
  }
  ofSetLogLevel(levelBefore);
}

TEST(ServiceNotifier, AWatchdogTimeThatIsNotAPositiveNumberTurnsThePingsOffWithAWarning) {
  NotifySocket socket;
  ScopedEnvironment notify("NOTIFY_SOCKET", socket.path().c_str());
  ScopedEnvironment pid("WATCHDOG_PID", nullptr);
  for (const char* usec : {"abc", "0", "-5", "+5", "5s", "", "99999999999999999999999"}) {
    ScopedEnvironment usecValue("WATCHDOG_USEC", usec);
    LogCapture log;
    ServiceNotifier notifier;
    notifier.countFrames(completed);
    EXPECT_TRUE(notifier.active()) << usec;
    EXPECT_FALSE(notifier.watchdogOn()) << usec;
    EXPECT_TRUE(log.contains(std::string("[ServiceNotifier:warning] WATCHDOG_USEC ") + usec +
                             ": not a positive number of microseconds; no watchdog pings"))
        << log.text();
  }
  // Shorter than two pings: they still go once a second, and the unit is said to be wrong.
  ScopedEnvironment usecValue("WATCHDOG_USEC", "1500000");
  LogCapture log;
  ServiceNotifier notifier;
  notifier.countFrames(completed);
  EXPECT_TRUE(notifier.watchdogOn());
  EXPECT_EQ(notifier.periodMicros(), 1000000u);
  EXPECT_TRUE(
      log.contains("[ServiceNotifier:warning] WATCHDOG_USEC 1500000: pings go at most "
                   "once a second, too seldom for this; set WatchdogSec= to 2 s or more"))
      << log.text();
}

// Prints each update, waits in frame 1's update until it reads a byte from `control`, and
// hangs in the update after the next byte: as a frame loop stuck in a driver or a deadlock.
class HangingApp : public ofBaseApp {
 public:
  explicit HangingApp(int control) : control(control) {}
  void update() override {
    const int frame = ofGetFrameNum();
    completed.frames = frame;
    if (frame <= 1) std::cout << "update of frame " << frame << std::endl;
    char byte;
    if (frame == 1 && read(control, &byte, 1) != 1) std::exit(3);
    pollfd hang{control, POLLIN, 0};
    if (frame > 1 && poll(&hang, 1, 0) == 1) {
      std::cout << "hanging" << std::endl;
      for (;;) pause();
    }
    usleep(2000);  // a few hundred frames a second, not a busy loop
  }

 private:
  int control;
};

TEST(ServiceNotifier, ReadyAfterTheFirstFramePingsWhileFramesGoOnAndNoneOnceAFrameHangs) {
  NotifySocket socket;
  ASSERT_TRUE(socket.ok());
  int control[2];
  ASSERT_EQ(pipe(control), 0);
  const std::string socketPath = socket.path();
  ChildProcess child([&] {
    close(control[1]);
    setenv("NOTIFY_SOCKET", socketPath.c_str(), 1);
    setenv("WATCHDOG_USEC", "2000000", 1);
    unsetenv("WATCHDOG_PID");
    ofSetupOpenGL(std::make_shared<TestWindow>(64, 64, -1), 64, 64, OF_WINDOW);
    ServiceNotifier notifier;
    notifier.countFrames(completed);
    ofRunApp(new HangingApp(control[0]));
  });
  close(control[0]);
  auto tellTheApp = [&] { ASSERT_EQ(write(control[1], "x", 1), 1); };

  // Held in frame 1's update: one frame presented, its update pass not over. Anything sent
  // before now is already queued.
  ASSERT_TRUE(child.waitForOutput("update of frame 1")) << child.output();
  EXPECT_EQ(socket.receive(0), "");
  tellTheApp();
  const std::string ready = socket.receive(10);
  EXPECT_TRUE(hasLine(ready, "READY=1")) << ready;

  // Pings with the frame rate; in 3.5 s at most 4 of them (one a second), whatever the
  // frame rate.
  for (int ping = 0; ping < 2; ping++) {
    const std::string message = socket.receiveWith("WATCHDOG=1", 10);
    ASSERT_FALSE(message.empty()) << "ping " << ping;
    EXPECT_NE(message.find("\nSTATUS=Drawing at "), std::string::npos) << message;
    EXPECT_NE(message.find(" fps"), std::string::npos) << message;
    EXPECT_EQ(message.find("Drawing at 0.0 fps"), std::string::npos) << message;
  }
  socket.drain();
  int pings = 0;
  for (const std::string& message : socket.receiveDuring(3.5)) {
    pings += hasLine(message, "WATCHDOG=1");
  }
  EXPECT_GE(pings, 1);
  EXPECT_LE(pings, 4);

  // A frame that never ends: the pings stop (systemd's watchdog then ends the process).
  tellTheApp();
  ASSERT_TRUE(child.waitForOutput("hanging")) << child.output();
  socket.drain();
  EXPECT_EQ(socket.receiveDuring(3), std::vector<std::string>{});
  child.signal(SIGKILL);
  child.finish();
  close(control[1]);
}

// As the window does it: the set-up waits for a display, then another terminal has the screen,
// then frames are drawn until the program ends in order.
TEST(ServiceNotifier, WaitingIsSaidAtOnceWithReadyThenPingedAndTheExitSaysStopping) {
  NotifySocket socket;
  ASSERT_TRUE(socket.ok());
  const std::string socketPath = socket.path();
  const char* const display = "waiting for a display on /dev/dri/card0";
  ChildProcess child([&] {
    setenv("NOTIFY_SOCKET", socketPath.c_str(), 1);
    setenv("WATCHDOG_USEC", "2000000", 1);
    unsetenv("WATCHDOG_PID");
    auto window = std::make_shared<TestWindow>(64, 64, -1);
    ofSetupOpenGL(window, 64, 64, OF_WINDOW);
    ServiceNotifier notifier;
    notifier.countFrames(completed);
    for (int wait = 0; wait < 25; wait++) {  // 2.5 s, as the window waits: 10 times a second
      ofNotifyWaiting(display);
      usleep(100000);
    }
    ofNotifyWaiting("another terminal has the screen");
    window->onFrame = [](int frame) {
      completed.frames = frame;
      usleep(2000);
      if (frame == 20) ofExit(0);
    };
    ofRunApp(new ofBaseApp());
  });
  EXPECT_EQ(socket.receive(10), std::string("READY=1\nWATCHDOG=1\nSTATUS=") + display)
      << child.output();
  // Once a second, whatever the number of calls; READY=1 only once.
  const std::vector<std::string> pings = socket.receiveDuring(1.9);
  EXPECT_GE(pings.size(), 1u);
  EXPECT_LE(pings.size(), 2u);
  for (const std::string& ping : pings) {
    EXPECT_EQ(ping, std::string("WATCHDOG=1\nSTATUS=") + display);
  }
  const std::string changed = socket.receiveWith("STATUS=another terminal has the screen", 5);
  EXPECT_TRUE(hasLine(changed, "WATCHDOG=1")) << changed;
  // The first frame after the wait may compile and set a mode: the watchdog gets a start's
  // time for it, and its own back once it is presented.
  EXPECT_EQ(socket.receive(5),
            "WATCHDOG=1\nWATCHDOG_USEC=60000000\nSTATUS=Starting to draw");
  EXPECT_EQ(socket.receive(5), "WATCHDOG=1\nWATCHDOG_USEC=2000000\nSTATUS=Drawing");
  const std::string stopping = socket.receiveWith("STOPPING=1", 10);
  EXPECT_TRUE(hasLine(stopping, "STATUS=Stopping")) << stopping;
  const ChildResult result = child.finish();
  EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.output;
}

}  // namespace
