// The shipped program and signals from outside: while it is still setting up, and with its
// standard output a pipe that nobody reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ShippedProgram.h"
#include "TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the exit may take once asked for. Instrumented, the exit (its snapshot above all)
// alone takes seconds on a busy machine.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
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

// Starts `count` headless runs, and sends each `sig` at a random moment of the 500 ms after its
// first line, which comes as the window's set-up begins: while EGL and GL are set up and the
// console modes changed.
std::vector<std::unique_ptr<ChildProcess>> startAndSignalDuringSetUp(int count, int sig,
                                                                     std::mt19937& random,
                                                                     const TempFolder& folder,
                                                                     int firstRun) {
  std::uniform_int_distribution<int> moment(0, 499);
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

}  // namespace

TEST(LedglowSignals, SigintAtAnyMomentOfTheSetUpEndsInOrderWithStatusZero) {
  const unsigned seed = std::random_device()();
  std::mt19937 random(seed);
  TempFolder folder("ledglow_setup_sigint");
  for (int run = 0; run < 30; run += 3) {
    for (auto& child : startAndSignalDuringSetUp(3, SIGINT, random, folder, run)) {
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
    for (auto& child : startAndSignalDuringSetUp(1, SIGUSR1, random, folder, run)) {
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
    unsetenv("DISPLAY");
    setenv("LEDGLOW_DISPLAY", "offscreen", 1);
    setenv("LEDGLOW_SNAPSHOT", snapshot.c_str(), 1);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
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
