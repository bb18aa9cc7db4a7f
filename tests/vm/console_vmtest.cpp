// The display run from a virtual terminal of the guest, as openvt or a systemd unit runs it:
// the terminal's keyboard muted and its text hidden while the display runs, everything given
// back on every way out, and switches to other terminals (Ctrl+Alt+Fn at the display's keyboard,
// chvt) giving the screen up and taking it back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <xf86drm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "Guest.h"
#include "GuestTerminal.h"
#include "KmsScreen.h"
#include "NotifySocket.h"
#include "ShippedProgram.h"
#include "TempFolder.h"
#include "ofUniqueFd.h"

namespace {

// Red across, green up, blue with the time: frames that reach the screen change it.
const char* const kMovingGradient =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "  fragColor = vec4(fragCoord / iResolution.xy, fract(iTime), 1.0);\n"
    "}\n";

// The player on `terminal`, as openvt starts a program there; with `notifySocket`, as a service
// with a watchdog.
std::unique_ptr<ChildProcess> startOn(const GuestTerminal& terminal, const TempFolder& folder,
                                      const std::string& notifySocket = "") {
  const std::string shader = folder.write("moving.frag", kMovingGradient);
  const std::string snapshot = folder / "snapshot.png";
  const std::string path = terminal.path();
  return std::make_unique<ChildProcess>([shader, snapshot, path, notifySocket] {
    if (!GuestTerminal::becomeControllingTerminal(path)) {
      std::perror(path.c_str());
      _exit(90);
    }
    setenv("LEDGLOW_DISPLAY", "kms", 1);
    unsetenv("DISPLAY");
    if (!notifySocket.empty()) {
      setenv("NOTIFY_SOCKET", notifySocket.c_str(), 1);
      setenv("WATCHDOG_USEC", "2000000", 1);
    }
    execl(ledglowBinary().c_str(), "ledglow", shader.c_str(), "--snapshot", snapshot.c_str(),
          static_cast<char*>(nullptr));
    std::perror("exec");
    _exit(92);
  });
}

// Another program can drive the display: nobody else is its master.
bool cardIsFree() {
  const int card = open("/dev/dri/card0", O_RDWR | O_CLOEXEC);
  const bool free = card >= 0 && (drmIsMaster(card) || drmSetMaster(card) == 0);
  if (card >= 0) close(card);
  return free;
}

// The guest's keyboard as any evdev reader sees it; opened before the keys are sent, so that
// none is missed.
ofUniqueFd openKeyboard() {
  const std::vector<std::string> keyboards = matchingPaths("/dev/input/by-path/*-event-kbd");
  if (keyboards.empty()) return ofUniqueFd();
  return ofUniqueFd(open(keyboards[0].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

// Until `keyboard` reports that `code` was let go: every key sent before it has been through
// the kernel's input layer, the console's keyboard handler included.
::testing::AssertionResult keyReleaseStep(const ofUniqueFd& keyboard, int code,
                                          const std::string& what) {
  std::string seen = keyboard ? "no key event" : "the keyboard could not be opened";
  return waitStep(
      what, 60,
      [&] {
        pollfd waiting = {keyboard.get(), POLLIN, 0};
        if (!keyboard || poll(&waiting, 1, 100) <= 0) return false;
        input_event event;
        while (read(keyboard.get(), &event, sizeof(event)) == sizeof(event)) {
          if (event.type != EV_KEY) continue;
          seen = "key " + std::to_string(event.code) + (event.value ? " down" : " up");
          if (event.code == code && event.value == 0) return true;
        }
        return false;
      },
      [&] { return seen; });
}

void expectMovingGradient(const Picture& shown) {
  ASSERT_EQ(shown.width, 1280);
  ASSERT_EQ(shown.height, 720);
  // Bottom-left has no red or green, top-right both; blue is the time.
  EXPECT_LE(shown.at(0, 719)[0] + shown.at(0, 719)[1], 4);
  EXPECT_GE(shown.at(1279, 0)[0] + shown.at(1279, 0)[1], 506);
}

}  // namespace

TEST(LedglowOnAConsole, ItsKeyboardIsMutedWhileItRunsAndGivenBackOnEveryWayOut) {
  GuestTerminal terminal(3);
  ASSERT_TRUE(terminal.exists());
  beginStep("tty3 is shown", 10);
  ASSERT_TRUE(terminal.show(10)) << "tty3 was not shown";
  const GuestTerminal::Modes before = terminal.modes();
  ASSERT_NE(before.keyboard, K_OFF);
  KmsScreen screen;
  const std::vector<KmsScreen::Crtc> screenBefore = screen.crtcs();
  struct Case {
    const char* wayOut;
    int signal;  // 0: Esc at the display's keyboard
    bool exited;
    int statusOrSignal;
  };
  const Case cases[] = {
      {"Esc", 0, true, 0},
      {"SIGTERM", SIGTERM, true, 0},
      {"SIGUSR2, which ends it unhandled", SIGUSR2, false, SIGUSR2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wayOut);
    TempFolder folder("ledglow_vm_console");
    terminal.discardInput();
    std::unique_ptr<ChildProcess> child = startOn(terminal, folder);
    ASSERT_TRUE(outputStep(
        *child, "the program takes tty3",
        "[ofVirtualTerminal:notice] the console's keyboard is muted and its text hidden"));
    ASSERT_TRUE(frameStep(*child));
    EXPECT_EQ(terminal.modes(), (GuestTerminal::Modes{K_OFF, KD_GRAPHICS, VT_PROCESS}));
    EXPECT_NE(screen.crtcs(), screenBefore) << "the display is not on the screen";
    if (c.signal == 0) {
      // Typed at the display: its program has the keys, the shell behind it none.
      const ofUniqueFd keyboard = openKeyboard();
      sendToMonitor("sendkey a");
      sendToMonitor("sendkey ret");
      EXPECT_TRUE(keyReleaseStep(keyboard, KEY_ENTER, "a and Enter reach the keyboard"));
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_EQ(terminal.pendingInput(), 0);
      sendToMonitor("sendkey esc");
      EXPECT_TRUE(keyReleaseStep(keyboard, KEY_ESC, "Esc reaches the keyboard"));
    } else {
      child->signal(c.signal);
    }
    const ChildResult result = endStep(*child, std::string(c.wayOut) + " ends the program");
    EXPECT_EQ(result.exited, c.exited) << result.output;
    EXPECT_EQ(c.exited ? result.exitStatus : result.termSignal, c.statusOrSignal) << result.output;
    EXPECT_EQ(terminal.modes(), before);
    EXPECT_EQ(screen.crtcs(), screenBefore) << "the screen was not restored";
  }
}

TEST(LedglowOnAConsole, SwitchingAwayGivesTheScreenUpAndSwitchingBackTakesItAgain) {
  GuestTerminal display(3);
  GuestTerminal other(4);
  // Started on a terminal that is not on the screen: it waits for it.
  beginStep("tty4 is shown", 10);
  ASSERT_TRUE(other.show(10)) << "tty4 was not shown";
  const GuestTerminal::Modes before = display.modes();
  KmsScreen screen;
  TempFolder folder("ledglow_vm_switch");
  NotifySocket socket;
  std::unique_ptr<ChildProcess> child = startOn(display, folder, socket.path());
  ASSERT_TRUE(outputStep(
      *child, "the program waits for tty3",
      "[ofVirtualTerminal:notice] another terminal is on the screen: waiting to be switched to"));
  EXPECT_TRUE(cardIsFree());
  // A service on a terminal that is not shown is up, says why it draws nothing and is pinged.
  const std::string ready = socket.receiveWith("READY=1", 30);
  EXPECT_TRUE(hasLine(ready, "STATUS=another terminal has the screen")) << ready;
  EXPECT_FALSE(socket.receiveWith("WATCHDOG=1", 10).empty()) << "no pings while away";

  beginStep("tty3 is shown (chvt 3)", 60);
  ASSERT_TRUE(display.show(60)) << child->output();
  ASSERT_TRUE(
      outputStep(*child, "the program takes the screen",
                 "[ofVirtualTerminal:notice] switched to this terminal: the screen is taken", 60));
  ASSERT_TRUE(frameStep(*child, 2));
  expectMovingGradient(screen.grab());

  // Ctrl+Alt+F4 at the display's keyboard, which the muted console no longer switches on.
  size_t from = child->output().size();
  sendToMonitor("sendkey ctrl-alt-f4");
  beginStep("Ctrl+Alt+F4 shows tty4", kFrameSeconds);
  ASSERT_TRUE(other.waitUntilShown(kFrameSeconds)) << lastLines(child->output());
  ASSERT_TRUE(outputStep(
      *child, "the program gives the screen up",
      "[ofVirtualTerminal:notice] switched to another terminal: the screen is given up", 60, from));
  EXPECT_TRUE(cardIsFree()) << "the display kept the card while away";
  socket.drain();
  const std::string away = socket.receiveWith("WATCHDOG=1", 10);
  EXPECT_TRUE(hasLine(away, "STATUS=another terminal has the screen")) << away;

  // Back, as chvt 3 does: frames reach the screen again.
  from = child->output().size();
  beginStep("tty3 is shown again (chvt 3)", kFrameSeconds);
  ASSERT_TRUE(display.show(kFrameSeconds)) << lastLines(child->output());
  ASSERT_TRUE(outputStep(
      *child, "the program takes the screen again",
      "[ofVirtualTerminal:notice] switched to this terminal: the screen is taken", 60, from));
  ASSERT_TRUE(frameStep(*child, 2));
  const Picture first = screen.grab();
  expectMovingGradient(first);
  ASSERT_TRUE(frameStep(*child));
  EXPECT_FALSE(screen.grab() == first) << "the picture on the screen did not move on";

  child->signal(SIGTERM);
  const ChildResult result = endStep(*child, "SIGTERM ends the program");
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(display.modes(), before);
  // The next tests run on the first terminal, as the guest started.
  beginStep("tty1 is shown", 10);
  EXPECT_TRUE(GuestTerminal(1).show(10));
}
