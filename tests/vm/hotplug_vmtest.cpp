// Displays that come and go on the console display, without a service manager: the program
// started while the display is off waits for it (the service's status and pings all along) and
// draws once it is on, the watchdog stretched for that first frame; a display unplugged while the
// program runs stops the presenting until it is back; what is not waited for (no card at all, a
// display off in auto) is as before. vkms's connector is forced off and on (ForcedConnector).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "ForcedConnector.h"
#include "Guest.h"
#include "KmsScreen.h"
#include "NotifySocket.h"
#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

namespace {

// Red across, green up, blue with the time: frames that reach the screen change it.
const char* const kMovingGradient =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "  fragColor = vec4(fragCoord / iResolution.xy, fract(iTime), 1.0);\n"
    "}\n";

const char* const kWaiting = "waiting for a display on /dev/dri/card0";

// The player on the console display with a service's notification socket and watchdog.
std::unique_ptr<ChildProcess> startPlayer(const TempFolder& folder, const NotifySocket& socket,
                                          std::vector<std::string> options = {}) {
  std::vector<std::string> args = {folder.write("moving.frag", kMovingGradient)};
  args.insert(args.end(), options.begin(), options.end());
  return std::make_unique<ChildProcess>(
      ledglowBinary(), args,
      std::vector<std::string>{"DISPLAY", "LEDGLOW_DISPLAY=kms", socket.environment(),
                               "WATCHDOG_USEC=2000000", "WATCHDOG_PID",
                               "LEDGLOW_SNAPSHOT=" + (folder / "snapshot.png")});
}

size_t occurrences(const std::string& text, const std::string& line) {
  size_t count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) count++;
  return count;
}

// The next message with `line`, as a step.
::testing::AssertionResult messageStep(NotifySocket& socket, const std::string& what,
                                       const std::string& line, double seconds = 30) {
  std::string last;
  return waitStep(
      what, seconds,
      [&] {
        const std::string message = socket.receive(0.1);
        if (!message.empty()) last = message;
        return hasLine(message, line);
      },
      [&] { return "the last message: " + (last.empty() ? "none" : last); });
}

}  // namespace

TEST(LedglowOnKms, ADisplayOffAtTheStartIsSaidOnceWaitedForAndDrawnOnOnceConnected) {
  KmsScreen screen;
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  struct Case {
    std::vector<std::string> options;
    std::string line;  // said once, as the wait begins
    bool connect;      // else SIGTERM while it waits
  };
  const Case cases[] = {
      {{},
       "[ofKmsDisplay:notice] no display is connected to /dev/dri/card0: waiting for one",
       true},
      {{"--connector", "Virtual-1"},
       "[ofKmsDisplay:notice] Virtual-1 on /dev/dri/card0 is not connected: waiting for a display "
       "there",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ForcedConnector connector("off");
    TempFolder folder("ledglow_vm_off");
    NotifySocket socket;
    std::unique_ptr<ChildProcess> child = startPlayer(folder, socket, c.options);
    ASSERT_TRUE(outputStep(*child, "the program waits for a display", c.line));
    ASSERT_TRUE(messageStep(socket, "READY=1 and why nothing is drawn", "READY=1"));
    // Pinged while it waits, with the reason, at the pace of the watchdog.
    for (int ping = 0; ping < 2; ping++) {
      const std::string message = socket.receiveWith("WATCHDOG=1", 10);
      EXPECT_TRUE(hasLine(message, std::string("STATUS=") + kWaiting)) << message;
    }
    EXPECT_EQ(screen.crtcs(), before) << "the screen was taken without a display";
    const size_t waited = child->output().size();
    if (c.connect) {
      const auto connected = std::chrono::steady_clock::now();
      connector.force("on");
      ASSERT_TRUE(outputStep(*child, "the display's mode is chosen",
                             "[ofKmsDisplay:notice] display Virtual-1: mode 1280x720@60", 30,
                             waited));
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - connected).count();
      // A figure, not an assertion: the bound above is for a hang, and the emulated guest is slow.
      std::printf("the display was taken %.2f s after it was connected\n", seconds);
      // Its first frame (a mode set, shaders drawn the first time) has a start's time; then
      // the watchdog's own again.
      ASSERT_TRUE(messageStep(socket, "the watchdog waits a start's time for the first frame",
                              "WATCHDOG_USEC=60000000"));
      ASSERT_TRUE(messageStep(socket, "the watchdog's own time is back once it is presented",
                              "WATCHDOG_USEC=2000000"));
      ASSERT_TRUE(frameStep(*child, 2));
      const Picture shown = screen.grab();
      ASSERT_EQ(shown.width, 1280);
      EXPECT_LE(shown.at(0, 719)[0] + shown.at(0, 719)[1], 4);
      EXPECT_GE(shown.at(1279, 0)[0] + shown.at(1279, 0)[1], 506);
      EXPECT_EQ(occurrences(child->output(), c.line), 1u) << "said once";
    }
    child->signal(SIGTERM);
    const ChildResult result = endStep(*child, "SIGTERM ends the program");
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(screen.crtcs(), before) << "the screen was not restored";
  }
}

TEST(LedglowOnKms, ADisplayUnpluggedWhileItRunsStopsThePresentingUntilItIsBack) {
  KmsScreen screen;
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  TempFolder folder("ledglow_vm_unplug");
  NotifySocket socket;
  std::unique_ptr<ChildProcess> child = startPlayer(folder, socket);
  ASSERT_TRUE(outputStep(*child, "the player takes the console display", "display layer: KMS"));
  ASSERT_TRUE(frameStep(*child));

  ForcedConnector connector("off");
  ASSERT_TRUE(outputStep(*child, "the unplugged display is noticed",
                         "[ofKmsDisplay:notice] display Virtual-1 was disconnected: no frame is "
                         "shown until a display is connected to /dev/dri/card0",
                         30));
  ASSERT_TRUE(messageStep(socket, "the status says why nothing is drawn",
                          std::string("STATUS=") + kWaiting));
  // No frame: the screen keeps the last one, no snapshot is written, and the pings go on.
  const Picture last = screen.grab();
  const size_t asked = child->output().size();
  child->signal(SIGUSR1);
  const std::string ping = socket.receiveWith("WATCHDOG=1", 10);
  EXPECT_TRUE(hasLine(ping, std::string("STATUS=") + kWaiting)) << ping;
  EXPECT_TRUE(screen.grab() == last) << "frames reached the screen without a display";
  EXPECT_EQ(child->output().find("snapshot written", asked), std::string::npos);

  const size_t unplugged = child->output().size();
  connector.force("on");
  ASSERT_TRUE(outputStep(*child, "the display back is shown on",
                         "[ofKmsDisplay:notice] display Virtual-1 connected: mode 1280x720@60", 30,
                         unplugged));
  ASSERT_TRUE(messageStep(socket, "the status says it draws", "STATUS=Drawing"));
  ASSERT_TRUE(frameStep(*child, 2));
  EXPECT_FALSE(screen.grab() == last) << "the picture did not come back";

  child->signal(SIGTERM);
  const ChildResult result = endStep(*child, "SIGTERM ends the program");
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(screen.crtcs(), before) << "the screen was not restored";
}

// Only a console display asked for waits, and only for a display: no card at all is an error as
// before, and in auto a card without a display is passed over as before.
TEST(LedglowOnKms, NoCardIsAnErrorAndAutoPassesADisplayThatIsOffOver) {
  ForcedConnector connector("off");
  struct Case {
    std::string layer;
    std::string hideCards;  // a command that hides the cards from the program, or ""
    bool exits;
    int status;
    std::string line;
  };
  const Case cases[] = {
      {"LEDGLOW_DISPLAY=kms", "mount -t tmpfs none /dev/dri && ", true, 1,
       "[ofAppEGLWindow:error] display layer kms (LEDGLOW_DISPLAY) cannot run: no DRM device in "
       "/dev/dri"},
      {"LEDGLOW_DISPLAY", "", false, 0,
       "[ofAppEGLWindow:notice] display layer: off-screen stand-in (DISPLAY not set; "
       "/dev/dri/card0: no connected display)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempFolder folder("ledglow_vm_nowait");
    ChildProcess child("/usr/bin/unshare",
                       {"-m", "sh", "-c",
                        c.hideCards + "exec '" + ledglowBinary() + "' '" +
                            folder.write("moving.frag", kMovingGradient) + "'"},
                       {"DISPLAY", c.layer});
    if (!c.exits) {
      ASSERT_TRUE(outputStep(child, "the program takes a layer", c.line));
      child.signal(SIGTERM);
    }
    const ChildResult result = endStep(child, c.exits ? "the program ends" : "SIGTERM ends it");
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, c.status) << result.output;
    EXPECT_GE(lineContaining(result, c.line), 0) << result.output;
    EXPECT_LT(lineContaining(result, "waiting for"), 0) << result.output;
  }
}
