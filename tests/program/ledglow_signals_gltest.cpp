// The shipped program and signals from outside: while it is still setting up, with its standard
// descriptors closed, with its standard output a pipe that nobody reads or whose reader is gone,
// and while its frames or its exit wait for a GPU that takes minutes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "FakeConsole.h"
#include "Sanitizers.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the exit may take once asked for. Instrumented, the exit (its snapshot above all)
// alone takes seconds on a busy machine.
#if defined(LEDGLOW_TEST_ASAN) || defined(LEDGLOW_TEST_TSAN)
constexpr double kExitSeconds = 10;
#else
constexpr double kExitSeconds = 2;
#endif

// Whether the process has a handler for `sig` (SigCgt in /proc/PID/status).
bool catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return ((std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1) != 0;
    }
  }
  return false;
}

// Before main installs the handlers (the loader, static set-up) a signal takes its default
// action whatever the program does.
bool waitForHandlers(const ChildProcess& child) {
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(30);
  while (!catches(child.pid(), SIGINT)) {
    if (Clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Starts `count` headless runs, and sends each `sig` at a random moment of the `window` ms after
// its first line, which comes as the window's set-up begins: while EGL and GL are set up and
// the console modes changed.
std::vector<std::unique_ptr<ChildProcess>> startAndSignalDuringSetUp(int count, int sig,
                                                                     std::mt19937& random,
                                                                     const TempFolder& folder,
                                                                     int firstRun, int window) {
  std::uniform_int_distribution<int> moment(0, window - 1);
  std::vector<std::unique_ptr<ChildProcess>> children;
  std::vector<std::pair<Clock::time_point, ChildProcess*>> sendAt;
  for (int i = 0; i < count; i++) {
    const std::string snapshot = folder / ("run" + std::to_string(firstRun + i) + ".png");
    children.push_back(
        std::make_unique<ChildProcess>(ledglowBinary(), std::vector<std::string>{},
                                       offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + snapshot})));
  }
  for (auto& child : children) {
    if (!child->waitForOutput("\n", 30)) {
      ADD_FAILURE() << "no output\n" << child->output();
      continue;
    }
    sendAt.emplace_back(Clock::now() + std::chrono::milliseconds(moment(random)), child.get());
  }
  std::sort(sendAt.begin(), sendAt.end());
  for (const auto& send : sendAt) {
    std::this_thread::sleep_until(send.first);
    send.second->signal(sig);
  }
  return children;
}

// In a child made for it: the LED display on the off-screen layer, snapshots to `snapshot`, in
// place of the child.
[[noreturn]] void execLedDisplayOffscreen(const std::string& binary, const std::string& snapshot) {
  unsetenv("DISPLAY");
  setenv("LEDGLOW_DISPLAY", "offscreen", 1);
  setenv("LEDGLOW_SNAPSHOT", snapshot.c_str(), 1);
  execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

TEST(LedglowSignals, SigintAtAnyMomentOfTheSetUpEndsInOrderWithStatusZero) {
  // A hundred runs, four at a time, each signalled 0 to 200 ms after its first line: none may
  // lose the signal or die of it.
  const unsigned seed = std::random_device()();
  std::mt19937 random(seed);
  TempFolder folder("ledglow_setup_sigint");
  for (int run = 0; run < 100; run += 4) {
    for (auto& child : startAndSignalDuringSetUp(4, SIGINT, random, folder, run, 200)) {
      ChildResult result = child->finish(60);
      ASSERT_TRUE(result.exited) << "seed " << seed << "\n" << result.output;
      EXPECT_EQ(result.exitStatus, 0) << "seed " << seed;
      // What set-up had done is undone by the window's own teardown.
      expectInOrder(result, {"[ofAppRunner:verbose] sighandler : Signal handled 2",
                             "[verbose] OF app is being terminated!",
                             "[ofAppEGLWindow::destroyEGL:notice] Destroying EGL window."});
    }
  }
}

TEST(LedglowSignals, Sigusr1DuringTheSetUpNeitherKillsNorStopsTheProgram) {
  const unsigned seed = std::random_device()();
  std::mt19937 random(seed);
  TempFolder folder("ledglow_setup_sigusr1");
  // One at a time: each run draws frames as fast as it can, so runs side by side only slow
  // each other down.
  for (int run = 0; run < 30; run++) {
    for (auto& child : startAndSignalDuringSetUp(1, SIGUSR1, random, folder, run, 500)) {
      // It runs on, into its frames, until a termination signal ends it.
      ASSERT_TRUE(child->waitForOutput(kLedglowReady, 60)) << "seed " << seed << child->output();
      child->signal(SIGINT);
      ChildResult result = child->finish(60);
      ASSERT_TRUE(result.exited) << "seed " << seed << "\n" << result.output;
      EXPECT_EQ(result.exitStatus, 0) << "seed " << seed;
      EXPECT_TRUE(result.has("[ofAppRunner:verbose] sighandler : Signal handled 2"));
    }
  }
}

TEST(LedglowSignals, StandardOutputThatNobodyReadsCostsLinesButNeverFramesOrTheExit) {
  TempFolder folder("ledglow_unread");
  const std::string snapshot = folder / "snap.png";
  const std::string binary = ledglowBinary();
  ChildProcess child([&] {
    // A pipe of one page, far less than the start-up logs; this process holds its only reader.
    int unread[2];
    if (pipe(unread) != 0) _exit(127);
    fcntl(unread[1], F_SETPIPE_SZ, 4096);
    dup2(unread[1], STDOUT_FILENO);
    execLedDisplayOffscreen(binary, snapshot);
  });
  ASSERT_TRUE(waitForHandlers(child));
  // Frames are counted by snapshots: one is written after the frame that follows a SIGUSR1.
  int frames = 0;
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(60);
  while (frames < 5 && Clock::now() < giveUp) {
    child.signal(SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::error_code ignored;
    if (std::filesystem::remove(snapshot, ignored)) frames++;
  }
  EXPECT_EQ(frames, 5) << child.output();

  const Clock::time_point sent = Clock::now();
  child.signal(SIGINT);
  ChildResult result = child.finish(10);
  const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_LE(seconds, kExitSeconds);
}

namespace {

// Where descriptor `fd` of process `pid` leads ("/dev/null", "pipe:[...]", ...).
std::string descriptorTarget(pid_t pid, int fd) {
  std::error_code error;
  const auto target = std::filesystem::read_symlink(
      "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
  return error ? "" : target.string();
}

// Asks for snapshots until one is written: frames are drawn, whatever the program's output.
bool drawsFrames(const ChildProcess& child, const std::string& snapshot) {
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < giveUp) {
    child.signal(SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (std::filesystem::exists(snapshot)) return true;
  }
  return false;
}

}  // namespace

TEST(LedglowSignals, ClosedStandardDescriptorsAreOpenedOnDevNullAndTheProgramRunsAsAlways) {
  struct Case {
    const char* shell;  // what a shell would have done
    int closed;
  };
  for (const Case& c :
       {Case{">&-", STDOUT_FILENO}, Case{"2>&-", STDERR_FILENO}, Case{"<&-", STDIN_FILENO}}) {
    SCOPED_TRACE(c.shell);
    TempFolder folder("ledglow_closed");
    const std::string snapshot = folder / "snap.png";
    const std::string binary = ledglowBinary();
    ChildProcess child([&] {
      close(c.closed);
      execLedDisplayOffscreen(binary, snapshot);
    });
    ASSERT_TRUE(waitForHandlers(child)) << child.output();
    EXPECT_EQ(descriptorTarget(child.pid(), c.closed), "/dev/null");
    ASSERT_TRUE(drawsFrames(child, snapshot)) << child.output();
    // It used to read its own log lines back as signals and end by itself within a second.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    child.signal(SIGINT);
    const ChildResult result = child.finish(30);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 0);
    int signalLines = 0;
    for (const std::string& line : result.lines()) {
      if (line.find("sighandler : Signal handled") != std::string::npos) signalLines++;
    }
    EXPECT_EQ(signalLines, c.closed == STDOUT_FILENO ? 0 : 1) << result.output;
  }
}

TEST(LedglowSignals, SigpipeNeverEndsTheDisplayAsTheReadmeSays) {
  // What the README says...
  std::ifstream readmeFile(ledglowSourceData() + "../README.md");
  const std::string readme((std::istreambuf_iterator<char>(readmeFile)),
                           std::istreambuf_iterator<char>());
  const size_t section = readme.find("## How it ends");
  ASSERT_NE(section, std::string::npos);
  const std::string howItEnds = readme.substr(section, readme.find("\n## ", section + 1) - section);
  const size_t ignored = howItEnds.find("SIGPIPE is ignored");
  EXPECT_NE(ignored, std::string::npos) << howItEnds;
  EXPECT_EQ(howItEnds.find("SIGPIPE"), ignored) << "SIGPIPE named elsewhere:\n" << howItEnds;

  // ... the program does: sent SIGPIPE, or with nobody left to read its output, it draws on and
  // ends in order, counting the lines it could not write.
  enum Way { kSent, kReaderGone };
  for (Way way : {kSent, kReaderGone}) {
    SCOPED_TRACE(way == kSent ? "kill -PIPE" : "the reader of standard output gone");
    TempFolder folder("ledglow_sigpipe");
    const std::string snapshot = folder / "snap.png";
    const std::string binary = ledglowBinary();
    ChildProcess child([&] {
      if (way == kReaderGone) {
        int gone[2];
        if (pipe(gone) != 0) _exit(127);
        close(gone[0]);
        dup2(gone[1], STDOUT_FILENO);
      }
      signal(SIGPIPE, SIG_DFL);  // as a shell starts it
      execLedDisplayOffscreen(binary, snapshot);
    });
    ASSERT_TRUE(waitForHandlers(child)) << child.output();
    if (way == kSent) child.signal(SIGPIPE);
    ASSERT_TRUE(drawsFrames(child, snapshot)) << child.output();
    child.signal(SIGINT);
    const ChildResult result = child.finish(30);
    ASSERT_TRUE(result.exited) << "signal " << result.termSignal << "\n" << result.output;
    EXPECT_EQ(result.exitStatus, 0);
    if (way == kReaderGone) {
      EXPECT_GE(lineContaining(result, "log lines dropped from standard output"), 0)
          << result.output;
    }
  }
}

// From frame `slowFrom` on, a frame of minutes on a software rasteriser at 640x360 (which cuts
// every loop short at 65535 rounds): loops whose count the compiler cannot know. The frames
// before are plain.
std::string shaderSlowFrom(int slowFrom) {
  return "void mainImage(out vec4 color, in vec2 fragCoord) {\n"
         "  float v = fragCoord.x * 0.001;\n"
         "  if (iFrame >= " +
         std::to_string(slowFrom) +
         ") {\n"
         "    for (int i = 0; i < 4000; i++) {\n"
         "      for (int j = 0; j < 4000; j++) v = fract(sin(v * 12.9898 + float(j)) * 43758.5);\n"
         "    }\n"
         "  }\n"
         "  color = vec4(v, v, v, 1.0);\n"
         "}\n";
}

TEST(LedglowSignals, AnExitWaitingForAFrameOfMinutesEndsWithinSevenSecondsWithTheConsoleBack) {
  if (!FakeConsole::available()) GTEST_SKIP() << "needs root and unshare -m";
  constexpr double kExitSeconds = 7;
  struct Case {
    const char* name;
    int slowFrom;
    std::vector<std::string> options;
    bool signalled;
  };
  const Case cases[] = {
      // The main thread waits for the frame and never takes the signal.
      {"SIGTERM during a frame of minutes", 0, {}, true},
      // The exit has begun (after the first frame) and its teardown waits for the second.
      {"--frames 2 with the second frame in flight",
       1,
       {"--frames", "2", "--log-level", "verbose"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    ASSERT_TRUE(console.terminal.ok());
    const std::string before = console.terminal.settings();
    const std::string shader = console.folder.write("slow.frag", shaderSlowFrom(c.slowFrom));
    const std::string snapshot = console.folder / "snap.png";
    std::vector<std::string> args = {shader, "--mode", "640x360", "--snapshot", snapshot};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::unique_ptr<ChildProcess> child = console.start(offscreenEnvironment(), args);
    ASSERT_TRUE(child->waitForOutput("setupKeyboard() : keyboard device name", 60))
        << child->output();
    console.openWriters();
    ASSERT_TRUE(console.terminal.waitForEchoOff(30)) << child->output();
    Clock::time_point exitAsked;
    if (c.signalled) {
      std::this_thread::sleep_for(std::chrono::seconds(1));  // into the first frame
      exitAsked = Clock::now();
      child->signal(SIGTERM);
    } else {
      ASSERT_TRUE(child->waitForOutput("[verbose] OF app is being terminated!", 60))
          << child->output();
      exitAsked = Clock::now();
    }
    const ChildResult result = child->finish(60);
    const double seconds = std::chrono::duration<double>(Clock::now() - exitAsked).count();
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_LE(seconds, kExitSeconds) << result.output;
    EXPECT_EQ(console.terminal.settings(), before);
    EXPECT_TRUE(result.has(
        "[ofAppEGLWindow:warning] no snapshot at exit: the program did not end in order"))
        << result.output;
  }
}
