// Whole-program tests of the shipped binary as a systemd service would run it, with a
// notification socket owned by the test: READY=1 once it draws, watchdog pings with the frame
// rate while frames are drawn, --frames still tells READY=1, and a socket nobody listens on is
// one error line while the display goes on.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "NotifySocket.h"
#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

TEST(LedglowService, ReadyOnceItDrawsThenPingsWhileFramesAreDrawn) {
  NotifySocket socket;
  ASSERT_TRUE(socket.ok());
  TempFolder folder("ledglow_service");
  ChildProcess child(
      ledglowBinary(), {},
      offscreenEnvironment({socket.environment(), "WATCHDOG_USEC=2000000", "WATCHDOG_PID",
                            "LEDGLOW_SNAPSHOT=" + (folder / "s.png")}));
  const std::string ready = socket.receiveWith("READY=1", 60);
  ASSERT_FALSE(ready.empty()) << child.output();
  EXPECT_TRUE(child.waitForOutput(kLedglowReady, 1)) << "READY=1 before the set-up was over";
  for (int ping = 0; ping < 3; ping++) {
    ASSERT_TRUE(waitForAFrame(child)) << child.output();
    const std::string message = socket.receiveWith("WATCHDOG=1", 20);
    ASSERT_FALSE(message.empty()) << "ping " << ping << "\n" << child.output();
    EXPECT_NE(message.find("STATUS=Drawing at "), std::string::npos) << message;
  }
  child.signal(SIGTERM);
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  expectInOrder(result, {"[ServiceNotifier:notice] telling systemd through " + socket.path() +
                             ": READY=1 after the first frame, WATCHDOG=1 and STATUS= every 1.0 s",
                         kLedglowReady,
                         "[ServiceNotifier:verbose] READY=1: the first frame was "
                         "presented"});
}

TEST(LedglowService, TimedRunsAndMissingListenersStillDraw) {
  struct Case {
    std::string notifySocket;  // "" for the test's own socket
    std::string line;          // a line the run logs once
    bool tellsReady;
  };
  const Case cases[] = {
      // --frames ends the program in the update pass of its last frame: READY=1 comes first.
      {"", "[ServiceNotifier:verbose] READY=1: the first frame was presented", true},
      {"/nonexistent/notify",
       "[ServiceNotifier:error] cannot send to NOTIFY_SOCKET: No such file or directory; drawing "
       "goes on (further failures are not logged)",
       false},
      {"@ledglow-test-nobody-listens",
       "[ServiceNotifier:error] cannot send to NOTIFY_SOCKET: Connection refused; drawing goes on "
       "(further failures are not logged)",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notifySocket);
    NotifySocket socket;
    TempFolder folder("ledglow_service");
    const std::string snapshot = folder / "s.png";
    ChildProcess child(
        ledglowBinary(), {"--frames", "3", "--snapshot", snapshot},
        offscreenEnvironment(
            {c.notifySocket.empty() ? socket.environment() : "NOTIFY_SOCKET=" + c.notifySocket,
             "WATCHDOG_USEC=2000000", "WATCHDOG_PID"}));
    const ChildResult result = child.finish(120);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(countLines(result, c.line), 1) << result.output;
    EXPECT_EQ(hasLine(socket.receive(0), "READY=1"), c.tellsReady);
    expectLedPicture(loadPng(snapshot));
  }
}

TEST(LedglowService, WithoutANotifySocketNothingIsSaid) {
  TempFolder folder("ledglow_service");
  ChildProcess child(ledglowBinary(), {"--frames", "2"},
                     offscreenEnvironment({"NOTIFY_SOCKET", "WATCHDOG_USEC=2000000"}));
  const ChildResult result = child.finish(120);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(lineContaining(result, "ServiceNotifier"), -1) << result.output;
}
