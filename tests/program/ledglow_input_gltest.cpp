// The shipped binary reading fake input devices on a fake console (FakeConsole).
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>

#include "FakeConsole.h"
#include "Picture.h"
#include "ShippedProgram.h"

TEST(LedglowInput, MouseMovesTheCursorAndEscEndsTheProgramRestoringTheTerminal) {
  // FakeConsole needs root and a private mount namespace; without them the test is skipped, not
  // failed.
  if (!FakeConsole::available()) GTEST_SKIP() << "needs root and unshare -m";
  FakeConsole devices;
  const std::string snapshot = devices.folder / "snap.png";
  const PseudoTerminal& terminal = devices.terminal;
  ASSERT_TRUE(terminal.ok());
  // Echo is on before the program starts, so echoOn at the end shows that the program put it back.
  ASSERT_TRUE(terminal.echoOn());

  std::unique_ptr<ChildProcess> started =
      devices.start(offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + snapshot}));
  ChildProcess& child = *started;
  ASSERT_TRUE(child.waitForOutput("setupKeyboard() : keyboard device name", 60)) << child.output();
  // The writers are opened only after the program has logged its keyboard, an order every test
  // here follows.
  devices.openWriters();
  ASSERT_GE(devices.keyboard, 0);
  ASSERT_GE(devices.mouse, 0);
  EXPECT_TRUE(child.waitForOutput(kLedglowReady, 60));
  // The terminal changes right after the device name is logged.
  EXPECT_TRUE(terminal.waitForEchoOff()) << "typed keys would show on the console";

  // 50 and 25 device units, scaled by 2: the pointer goes to (100, 50).
  ASSERT_TRUE(devices.writeEvent(devices.mouse, EV_REL, REL_X, 50));
  ASSERT_TRUE(devices.writeEvent(devices.mouse, EV_REL, REL_Y, 25));
  // SYN_REPORT closes the group, so the two moves are read as one pointer report.
  ASSERT_TRUE(devices.writeEvent(devices.mouse, EV_SYN, SYN_REPORT, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // one input poll
  // Two frames after the poll, so the snapshot read next comes from a frame that already had the
  // new position.
  ASSERT_TRUE(waitForAFrame(child) && waitForAFrame(child));
  const Picture picture = loadPng(snapshot);
  ASSERT_FALSE(picture.empty());
  // The arrow's tip is its top-left pixel, black; its body is white.
  EXPECT_EQ(picture.at(100, 50), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  // One pixel right and three down from the tip, inside the arrow's body.
  EXPECT_EQ(picture.at(101, 53), (std::array<uint8_t, 4>{255, 255, 255, 255}));

  // Only the press is sent, with no release; finish below gets no signal, so this press alone must
  // end the program.
  ASSERT_TRUE(devices.writeEvent(devices.keyboard, EV_KEY, KEY_ESC, 1));
  ASSERT_TRUE(devices.writeEvent(devices.keyboard, EV_SYN, SYN_REPORT, 0));
  ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.has("[verbose] OF app is being terminated!")) << result.output;
  EXPECT_TRUE(terminal.echoOn()) << "the terminal was left without echo";
}

// A kiosk: Esc at its keyboard leaves it running; a signal still ends it in order.
TEST(LedglowInput, WithExitKeyNoneEscLeavesItRunningAndASignalStillEndsIt) {
  if (!FakeConsole::available()) GTEST_SKIP() << "needs root and unshare -m";
  FakeConsole devices;
  ASSERT_TRUE(devices.terminal.ok());
  std::unique_ptr<ChildProcess> started = devices.start(
      offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + (devices.folder / "snap.png")}),
      {"--exit-key", "none"});
  ChildProcess& child = *started;
  ASSERT_TRUE(child.waitForOutput("setupKeyboard() : keyboard device name", 60)) << child.output();
  devices.openWriters();
  ASSERT_GE(devices.keyboard, 0);
  ASSERT_TRUE(child.waitForOutput(kLedglowReady, 60)) << child.output();
  // Press, then release: a full keystroke that, with --exit-key none, must not end the program.
  for (int press : {1, 0}) ASSERT_TRUE(devices.writeEvent(devices.keyboard, EV_KEY, KEY_ESC, press));
  ASSERT_TRUE(devices.writeEvent(devices.keyboard, EV_SYN, SYN_REPORT, 0));
  // Frames after the key: the input worker read it (every 20 ms) and the loop went on.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(waitForAFrame(child) && waitForAFrame(child)) << child.output();
  // Checked on the output so far, before the signal; termination logged at this point would mean
  // Esc ended the program.
  EXPECT_EQ(child.output().find("OF app is being terminated"), std::string::npos) << child.output();
  child.signal(SIGTERM);
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.has("[ofAppRunner:verbose] sighandler : Signal handled 15")) << result.output;
}

TEST(LedglowInput, ShadertoysKeyboardTextureShowsAKeyHeldAndToggled) {
  if (!FakeConsole::available()) GTEST_SKIP() << "needs root and unshare -m";
  FakeConsole devices;
  const std::string snapshot = devices.folder / "snap.png";
  // The A key (65) as Shadertoy's shaders read it: held in red, toggled in blue, and in green
  // the frame its press arrived, which the frames the snapshots wait for have passed.
  devices.folder.write("keys.glsl",
                       "void mainImage(out vec4 c, in vec2 p) {\n"
                       "  c = vec4(texelFetch(iChannel0, ivec2(65, 0), 0).x,\n"
                       "           texelFetch(iChannel0, ivec2(65, 1), 0).x,\n"
                       "           texelFetch(iChannel0, ivec2(65, 2), 0).x, 1.0);\n"
                       "}\n");
  ASSERT_TRUE(devices.terminal.ok());
  std::unique_ptr<ChildProcess> started =
      devices.start(offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + snapshot}),
                    {devices.folder / "keys.glsl", "--channel", "image:0=keyboard"});
  ChildProcess& child = *started;
  ASSERT_TRUE(child.waitForOutput("setupKeyboard() : keyboard device name", 60)) << child.output();
  devices.openWriters();
  ASSERT_GE(devices.keyboard, 0);
  ASSERT_TRUE(waitForAFrame(child)) << child.output();
  // Before any key, all three rows read 0, so the pixel is black.
  expectPixelNear(loadPng(snapshot), 640, 360, {0, 0, 0});

  struct Step {
    int value;  // 1 pressed, 0 released
    std::array<int, 3> rgb;
  };
  for (const Step& step :
       {Step{1, {255, 0, 255}}, Step{0, {0, 0, 255}}, Step{1, {255, 0, 0}}, Step{0, {0, 0, 0}}}) {
    SCOPED_TRACE(step.value);
    ASSERT_TRUE(devices.writeEvent(devices.keyboard, EV_KEY, KEY_A, step.value));
    ASSERT_TRUE(devices.writeEvent(devices.keyboard, EV_SYN, SYN_REPORT, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // one input poll
    ASSERT_TRUE(waitForAFrame(child) && waitForAFrame(child)) << child.output();
    expectPixelNear(loadPng(snapshot), 640, 360, step.rgb);
  }
  ASSERT_TRUE(devices.writeEvent(devices.keyboard, EV_KEY, KEY_ESC, 1));
  ASSERT_TRUE(devices.writeEvent(devices.keyboard, EV_SYN, SYN_REPORT, 0));
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
}

TEST(LedglowInput, SignalsThatKillLeaveTheConsoleAsItWasAndTheStatusTrue) {
  if (!FakeConsole::available()) GTEST_SKIP() << "needs root and unshare -m";
  for (int sig : {SIGUSR2, SIGALRM, SIGSEGV}) {
    // A new FakeConsole for each signal, so every run starts from a fresh console and terminal.
    FakeConsole devices;
    const PseudoTerminal& terminal = devices.terminal;
    ASSERT_TRUE(terminal.ok());
    // The settings are recorded before the program changes them, then compared after it has died.
    const std::string before = terminal.settings();
    std::unique_ptr<ChildProcess> child = devices.start(offscreenEnvironment());
    ASSERT_TRUE(child->waitForOutput("setupKeyboard() : keyboard device name", 60))
        << child->output();
    devices.openWriters();
    ASSERT_TRUE(terminal.waitForEchoOff()) << strsignal(sig);
    child->signal(sig);
    ChildResult result = child->finish(60);
    // The program must die by this very signal and not exit: the status the shell sees stays true
    // to the signal, and the console is still put back.
    EXPECT_FALSE(result.exited) << strsignal(sig) << "\n" << result.output;
    EXPECT_EQ(result.termSignal, sig) << strsignal(sig);
    EXPECT_EQ(terminal.settings(), before) << strsignal(sig);
  }
}
