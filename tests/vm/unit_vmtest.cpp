// The installed package's unit under real systemd: the guest booted systemd as pid 1 with the
// amd64 package installed (dpkg -i) and ledglow.service enabled (run-vm-tests.sh --systemd), and
// systemd itself starts, watches, restarts and stops the display. Every case is read from the
// screen (vkms's scanout), systemd's view of the unit (systemctl show) and its journal.
// Skipped where systemd is not pid 1 (the plain guest).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ForcedConnector.h"
#include "Guest.h"
#include "GuestTerminal.h"
#include "KmsScreen.h"
#include "Picture.h"
#include "ShippedProgram.h"
#include "ofUniqueFd.h"

namespace {

const char* const kSettings = "/etc/default/ledglow";
// A start of the LED display under emulation: EGL, the shaders, the first frames.
constexpr double kRestartSeconds = 240;

bool underSystemd() {
  struct stat booted;
  return stat("/run/systemd/system", &booted) == 0;
}

// What a command printed (standard output and error) and its status.
ChildResult run(const std::vector<std::string>& command, double seconds = 60) {
  ChildProcess child(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
  return child.finish(seconds);
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// systemd's view of the unit: one property's value.
std::string property(const std::string& name) {
  return trimmed(run({"/bin/systemctl", "show", "ledglow", "-p", name, "--value"}).output);
}

int number(const std::string& name) { return std::atoi(property(name).c_str()); }

// The unit's journal: the program's lines and systemd's lines about it.
std::string journal() {
  return run({"/bin/journalctl", "-u", "ledglow", "-o", "cat", "--no-pager"}, 120).output;
}

// systemd's own lines since the boot.
std::string systemdJournal() {
  return run({"/bin/journalctl", "-b", "_PID=1", "-o", "cat", "--no-pager"}, 120).output;
}

std::string summary() {
  return "ActiveState=" + property("ActiveState") + " Result=" + property("Result") +
         " StatusText=" + property("StatusText") + " MainPID=" + property("MainPID") +
         " NRestarts=" + property("NRestarts");
}

::testing::AssertionResult unitStep(const std::string& what, double seconds,
                                    const std::function<bool()>& done) {
  return waitStep(what, seconds, done, [] { return summary() + "\n" + lastLines(journal()); });
}

bool drawing() {
  return property("ActiveState") == "active" && property("StatusText").rfind("Drawing", 0) == 0;
}

// The LED display on the screen: two frames of it (the LEDs show from the second frame on).
::testing::AssertionResult ledsStep(KmsScreen& screen, const std::string& what) {
  Picture shown;
  return waitStep(
      what, kFrameSeconds,
      [&] {
        shown = screen.grab();
        return ledPictureProblem(shown).empty();
      },
      [&] { return summary() + "; the screen: " + ledPictureProblem(shown); });
}

// The settings file as the package installed it.
const std::string& shippedSettings() {
  static const std::string shipped = [] {
    std::ifstream in(kSettings);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  return shipped;
}

std::string currentSettings() {
  std::ifstream in(kSettings);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The settings file with LEDGLOW_OPTIONS replaced.
void writeOptions(const std::string& options) {
  std::string settings = shippedSettings();
  const size_t at = settings.find("\nLEDGLOW_OPTIONS=");
  settings = settings.substr(0, at + 1) + "LEDGLOW_OPTIONS=" + options + "\n";
  std::ofstream(kSettings) << settings;
}

// Started anew (start limit forgotten), as `systemctl restart` after editing the settings does.
void restart() {
  run({"/bin/systemctl", "reset-failed", "ledglow"});
  run({"/bin/systemctl", "restart", "--no-block", "ledglow"});
}

// The unit as shipped, drawing: started again only when it is not.
::testing::AssertionResult shippedAndDrawing(KmsScreen& screen) {
  if (currentSettings() != shippedSettings() || property("ActiveState") != "active") {
    std::ofstream(kSettings) << shippedSettings();
    restart();
  }
  ::testing::AssertionResult started =
      unitStep("the unit runs with the shipped settings and draws", kRestartSeconds, drawing);
  return started ? ledsStep(screen, "the LED display is on the screen") : started;
}

// What the unit did at boot, read before any test changes it.
struct AtBoot {
  std::string enabled;
  bool startedBeforeMultiUser = false;
  std::string activeState;
  int restarts = -1;
  std::string status;
  ::testing::AssertionResult drew = ::testing::AssertionFailure();
  Picture picture;
};
AtBoot atBoot;

class BootEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!underSystemd()) return;
    atBoot.enabled = trimmed(run({"/bin/systemctl", "is-enabled", "ledglow"}).output);
    const std::string boot = systemdJournal();
    const size_t started = boot.find("Started ledglow.service");
    atBoot.startedBeforeMultiUser =
        started != std::string::npos &&
        started < boot.find("Reached target multi-user.target - Multi-User System.");
    atBoot.activeState = property("ActiveState");
    atBoot.restarts = number("NRestarts");
    KmsScreen screen;
    atBoot.drew = ledsStep(screen, "the LED display shows after the boot");
    atBoot.picture = screen.grab();
    if (atBoot.drew) {
      atBoot.drew = unitStep("the status holds the frame rate", 30,
                             [] { return property("StatusText").rfind("Drawing at ", 0) == 0; });
    }
    atBoot.status = property("StatusText");
  }
};
const auto* const bootEnvironment = ::testing::AddGlobalTestEnvironment(new BootEnvironment);

class LedglowUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!underSystemd()) GTEST_SKIP() << "needs systemd as pid 1 (run-vm-tests.sh --systemd)";
    ASSERT_EQ(run({"/bin/systemctl", "cat", "ledglow"}).exitStatus, 0) << "the unit is missing";
  }
  KmsScreen screen;
};

}  // namespace

TEST_F(LedglowUnit, AfterTheBootTheLedDisplayIsOnTheScreenAndTheStatusHoldsItsRate) {
  EXPECT_EQ(atBoot.enabled, "enabled");
  EXPECT_TRUE(atBoot.startedBeforeMultiUser) << "not started by the boot";
  EXPECT_EQ(atBoot.activeState, "active");
  EXPECT_EQ(atBoot.restarts, 0);
  ASSERT_TRUE(atBoot.drew);
  expectLedPicture(atBoot.picture);
  EXPECT_NE(atBoot.status.find(" fps"), std::string::npos) << atBoot.status;
  // tty1's login prompt gave way to it.
  EXPECT_EQ(trimmed(run({"/bin/systemctl", "is-active", "getty@tty1"}).output), "inactive");
}

TEST_F(LedglowUnit, AStoppedOrKilledDisplayIsRestartedAndItsPictureComesBack) {
  struct Case {
    int signal;
    std::string line;  // systemd's, in the unit's journal
  };
  const Case cases[] = {
      {SIGSTOP, "ledglow.service: Watchdog timeout (limit 10s)!"},
      {SIGKILL, "ledglow.service: Main process exited, code=killed, status=9/KILL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(shippedAndDrawing(screen));
    const int restarts = number("NRestarts");
    const std::string pid = property("MainPID");
    kill(std::atoi(pid.c_str()), c.signal);
    ASSERT_TRUE(unitStep("systemd restarts the display", kRestartSeconds, [&] {
      return number("NRestarts") > restarts && property("MainPID") != pid && drawing();
    }));
    EXPECT_NE(journal().find(c.line), std::string::npos) << lastLines(journal());
    EXPECT_TRUE(ledsStep(screen, "the LED display is back on the screen"));
  }
}

TEST_F(LedglowUnit, EscWithTheShippedSettingsLeavesTheDisplayRunning) {
  ASSERT_TRUE(shippedAndDrawing(screen));
  EXPECT_NE(shippedSettings().find("\nLEDGLOW_OPTIONS=--strict --exit-key none\n"),
            std::string::npos);
  const std::string pid = property("MainPID");
  const int restarts = number("NRestarts");
  const std::vector<std::string> keyboards = matchingPaths("/dev/input/by-path/*-event-kbd");
  ASSERT_EQ(keyboards.size(), 1u);
  const ofUniqueFd keyboard(open(keyboards[0].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  sendToMonitor("sendkey esc");
  ASSERT_TRUE(waitStep(
      "Esc reaches the keyboard", 60,
      [&] {
        pollfd waiting = {keyboard.get(), POLLIN, 0};
        input_event event;
        while (poll(&waiting, 1, 100) > 0 &&
               read(keyboard.get(), &event, sizeof(event)) == sizeof(event)) {
          if (event.type == EV_KEY && event.code == KEY_ESC && event.value == 0) return true;
        }
        return false;
      },
      [] { return "no release of Esc"; }));
  // Two watchdog pings after it, from the frame loop's update passes: the key was dispatched.
  const std::string pinged = property("WatchdogTimestampMonotonic");
  std::string pingedAgain;
  ASSERT_TRUE(unitStep("two more watchdog pings", 60, [&] {
    const std::string now = property("WatchdogTimestampMonotonic");
    if (now != pinged && pingedAgain.empty()) pingedAgain = now;
    return !pingedAgain.empty() && now != pingedAgain;
  }));
  EXPECT_EQ(property("MainPID"), pid);
  EXPECT_EQ(number("NRestarts"), restarts);
  EXPECT_EQ(property("ActiveState"), "active");
}

TEST_F(LedglowUnit, StopSaysStoppingAndLeavesTheScreenAndTty1AsBeforeTheStart) {
  ASSERT_TRUE(shippedAndDrawing(screen));
  ASSERT_EQ(run({"/bin/systemctl", "stop", "ledglow"}, kEndSeconds).exitStatus, 0);
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  GuestTerminal tty1(1);
  const GuestTerminal::Modes modesBefore = tty1.modes();
  // systemd's TTYReset gives each start a text console with its keyboard on. The switching mode
  // is compared as found: a display killed with SIGKILL (an earlier test) cannot give tty1 back
  // its VT_AUTO, and the kernel reverts it only at the next switch.
  EXPECT_NE(modesBefore.keyboard, K_OFF);
  EXPECT_EQ(modesBefore.display, KD_TEXT);

  run({"/bin/systemctl", "start", "--no-block", "ledglow"});
  ASSERT_TRUE(unitStep("the display starts", kRestartSeconds, drawing));
  ASSERT_TRUE(ledsStep(screen, "the LED display is on the screen"));
  EXPECT_NE(screen.crtcs(), before);
  EXPECT_EQ(tty1.modes(), (GuestTerminal::Modes{K_OFF, KD_GRAPHICS, VT_PROCESS}));
  const std::string pid = property("MainPID");
  // systemd logs the messages it receives at its debug level.
  run({"/bin/systemctl", "log-level", "debug"});
  beginStep("systemctl stop ledglow", kEndSeconds);
  const ChildResult stopped = run({"/bin/systemctl", "stop", "ledglow"}, kEndSeconds);
  run({"/bin/systemctl", "log-level", "info"});
  ASSERT_EQ(stopped.exitStatus, 0) << stopped.output;
  EXPECT_EQ(property("ActiveState"), "inactive");
  EXPECT_NE(journal().find("[ServiceNotifier:verbose] STOPPING=1: the program ends"),
            std::string::npos);
  EXPECT_NE(systemdJournal().find("ledglow.service: Got notification message from PID " + pid +
                                  " (STOPPING=1, STATUS=Stopping)"),
            std::string::npos)
      << lastLines(systemdJournal());
  EXPECT_EQ(screen.crtcs(), before) << "the screen is not as before the start";
  EXPECT_EQ(tty1.modes(), modesBefore);
}

TEST_F(LedglowUnit, ADisplayOffAtTheStartIsWaitedForAndOneUnpluggedWhileItRunsComesBack) {
  const char* const waiting = "waiting for a display on /dev/dri/card0";
  std::ofstream(kSettings) << shippedSettings();
  run({"/bin/systemctl", "stop", "ledglow"}, kEndSeconds);
  run({"/bin/systemctl", "reset-failed", "ledglow"});
  ForcedConnector connector("off");
  const size_t from = journal().size();
  run({"/bin/systemctl", "start", "--no-block", "ledglow"});
  ASSERT_TRUE(unitStep("the service is up and waits for a display", kRestartSeconds, [&] {
    return property("ActiveState") == "active" && property("StatusText") == waiting;
  }));
  const std::string pid = property("MainPID");
  const int restarts = number("NRestarts");

  const auto connected = std::chrono::steady_clock::now();
  connector.force("on");
  ASSERT_TRUE(unitStep("the display is taken", 30, [&] {
    return journal().find("[ofKmsDisplay:notice] display Virtual-1: mode 1280x720@60", from) !=
           std::string::npos;
  }));
  // A figure, not an assertion: the bound above is for a hang, and the emulated guest is slow.
  std::printf("the display was taken %.2f s after it was connected\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - connected).count());
  ASSERT_TRUE(unitStep("the service draws", kRestartSeconds, drawing));
  ASSERT_TRUE(ledsStep(screen, "the LED display is on the screen"));

  connector.force("off");
  ASSERT_TRUE(
      unitStep("the service says it waits", 60, [&] { return property("StatusText") == waiting; }));
  connector.force("on");
  ASSERT_TRUE(unitStep("the service draws again", kRestartSeconds, drawing));
  ASSERT_TRUE(ledsStep(screen, "the LED display is back on the screen"));
  // The same run all along: waiting and the first frame after it are not a stuck frame loop.
  EXPECT_EQ(property("MainPID"), pid) << lastLines(journal());
  EXPECT_EQ(number("NRestarts"), restarts);
}

TEST_F(LedglowUnit, AShaderErrorWithStrictRestartsUntilTheStartLimitWithFileAndLine) {
  mkdir("/etc/ledglow", 0755);
  std::ofstream("/etc/ledglow/broken.frag")
      << "void mainImage(out vec4 c, in vec2 p) {\n  c = vec4(1.0) +;\n}\n";
  writeOptions("--strict --exit-key none /etc/ledglow/broken.frag");
  const size_t from = journal().size();
  restart();
  // systemd keeps the result of the last run (exit-code), and says why it starts no more.
  const char* const refused = "ledglow.service: Start request repeated too quickly.";
  ASSERT_TRUE(unitStep("systemd gives up at the start limit", kRestartSeconds, [&] {
    return property("ActiveState") == "failed" &&
           journal().find(refused, from) != std::string::npos;
  }));
  EXPECT_EQ(property("Result"), "exit-code");
  EXPECT_EQ(property("ExecMainStatus"), "1");
  const std::string told = journal().substr(from);
  EXPECT_NE(told.find("/etc/ledglow/broken.frag:2: error: syntax error"), std::string::npos)
      << lastLines(told);
  // StartLimitBurst=5: five runs, each ended by --strict, then no more.
  const std::string ended = "the shader failed; ending the program (--strict)";
  int runs = 0;
  for (size_t at = told.find(ended); at != std::string::npos; at = told.find(ended, at + 1)) {
    runs++;
  }
  EXPECT_EQ(runs, 5) << lastLines(told);
  std::ofstream(kSettings) << shippedSettings();
  run({"/bin/systemctl", "reset-failed", "ledglow"});
}

TEST_F(LedglowUnit, ABadOptionIsStatus2AndNotRestarted) {
  writeOptions("--exit-key none --no-such-option");
  const size_t from = journal().size();
  restart();
  ASSERT_TRUE(unitStep("the start fails", 60, [] { return property("ActiveState") == "failed"; }));
  // RestartSec=2 passes without a restart.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  EXPECT_EQ(property("ActiveState"), "failed");
  EXPECT_EQ(property("Result"), "exit-code");
  EXPECT_EQ(property("ExecMainStatus"), "2");
  EXPECT_EQ(number("NRestarts"), 0);
  EXPECT_NE(journal().substr(from).find(
                "ledglow: The following argument was not expected: --no-such-option"),
            std::string::npos);
  std::ofstream(kSettings) << shippedSettings();
  run({"/bin/systemctl", "reset-failed", "ledglow"});
}
