// Signals that cannot end in the orderly exit: a main thread that does not come back within the
// grace, signals that kill, crashes and aborts. Each run is a forked child running a small
// application that switches its terminal's echo off and registers the restore, as the native
// input does, so that every test can check what the terminal was left in.
#include "ofSignalHandler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PseudoTerminal.h"
#include "ShippedProgram.h"
#include "TestWindow.h"
#include "ofAppRunner.h"
#include "ofEmergencyRestore.h"
#include "ofEvents.h"
#include "ofLog.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kTerminatedLine = "[verbose] OF app is being terminated!";

std::string signalLine(int sig) {
  return "[ofAppRunner:verbose] sighandler : Signal handled " + std::to_string(sig);
}

// Echo off from setup() to exit(), with the restore registered for what never reaches exit().
// With `exitHangs`, exit() never gets to put it back.
class TerminalApp : public ofBaseApp {
 public:
  TerminalApp(std::function<void(int frame)> frameWork, bool exitHangs)
      : frameWork(std::move(frameWork)), exitHangs(exitHangs) {}

  void setup() override {
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~ECHO;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    echoBack = ofEmergencyRestore(
        [](void* terminal) { tcsetattr(STDIN_FILENO, TCSANOW, static_cast<termios*>(terminal)); },
        &saved);
    std::cout << "echo off" << std::endl;
  }
  void update() override { frameWork(++frame); }
  void exit() override {
    if (exitHangs) {
      std::cout << "exit hangs" << std::endl;
      for (;;) pause();
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    echoBack.reset();
    std::cout << "app exit" << std::endl;
  }

 private:
  std::function<void(int)> frameWork;
  bool exitHangs;
  int frame = 0;
  termios saved = {};
  ofEmergencyRestore echoBack;
};

// A child's body: the terminal as standard input, no core files, and the handlers installed
// before the window is set up, as main does. SIGPIPE as a program started from a shell has it:
// test runners may block or ignore it, and the program leaves both as they are.
void runTerminalApp(int terminal, std::function<void(int)> frameWork, bool exitHangs = false) {
  dup2(terminal, STDIN_FILENO);
  const rlimit noCoreFile = {0, 0};
  setrlimit(RLIMIT_CORE, &noCoreFile);
  signal(SIGPIPE, SIG_DFL);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_UNBLOCK, &pipeSignal, nullptr);
  ofSetLogLevel(OF_LOG_VERBOSE);
  ofInstallSignalHandlers();
  ofSetupOpenGL(std::make_shared<TestWindow>(64, 64, -1), 64, 64, OF_WINDOW);
  ofRunApp(new TerminalApp(std::move(frameWork), exitHangs));
}

// Frames at a calm pace, every 25th reported.
void calmFrame(int frame) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (frame % 25 == 0) std::cout << "frame " << frame << std::endl;
}

// A fault the sanitizers let through to the kernel: the page is mapped, only not writable.
void writeToReadOnlyMemory() {
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}

// The frame after the first runs nine seconds: the grace (5 s, the frames before were short)
// runs out in the middle of it, wherever the main thread is and whatever it holds.
bool longFrame(int frame) {
  if (frame != 2) return false;
  std::cout << "long frame" << std::endl;
  return true;
}

bool nineSecondsGoneSince(Clock::time_point start) {
  return Clock::now() - start > std::chrono::seconds(9);
}

// Blocks too large for the per-thread caches: most of the time goes by inside the allocator,
// holding its locks.
void allocateForNineSeconds(int frame) {
  if (!longFrame(frame)) return;
  const Clock::time_point start = Clock::now();
  std::vector<std::unique_ptr<char[]>> blocks(64);
  for (size_t round = 0; !nineSecondsGoneSince(start); round++) {
    for (size_t i = 0; i < blocks.size(); i++) {
      blocks[i].reset(new char[1024 * (1 + (round * 7 + i * 13) % 64)]);
      blocks[i][0] = 1;
    }
  }
}

void logForNineSeconds(int frame) {
  if (!longFrame(frame)) return;
  // Errors go to standard error, which goes nowhere here: the test's output stays small.
  const int nowhere = open("/dev/null", O_WRONLY);
  dup2(nowhere, STDERR_FILENO);
  close(nowhere);
  const Clock::time_point start = Clock::now();
  for (int line = 0; !nineSecondsGoneSince(start); line++) {
    ofLogError("busy") << "line " << line;
  }
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TEST(SignalHandler, SigtermDuringANineSecondFrameEndsTheProcessWithinTheGrace) {
  // Twenty runs of each kind, five at a time; each is signalled as its long frame begins.
  constexpr double kGraceSeconds = 5, kSlackSeconds = 2;
  constexpr int kRuns = 20, kAtATime = 5;
  struct Case {
    const char* name;
    void (*frameWork)(int);
  };
  const Case cases[] = {{"allocating", allocateForNineSeconds}, {"logging", logForNineSeconds}};
  struct Run {
    PseudoTerminal terminal;
    std::unique_ptr<ChildProcess> child;
    Clock::time_point signalled;
    double secondsToEnd = -1;  // -1 while it runs
  };
  for (const Case& c : cases) {
    for (int batch = 0; batch < kRuns / kAtATime; batch++) {
      std::vector<std::unique_ptr<Run>> runs;
      for (int i = 0; i < kAtATime; i++) {
        runs.push_back(std::make_unique<Run>());
        Run& run = *runs.back();
        ASSERT_TRUE(run.terminal.ok());
        run.child = std::make_unique<ChildProcess>(
            [&run, &c] { runTerminalApp(run.terminal.fd(), c.frameWork); });
      }
      for (auto& run : runs) {
        ASSERT_TRUE(run->child->waitForOutput("long frame", 60)) << run->child->output();
        run->child->signal(SIGTERM);
        run->signalled = Clock::now();
      }
      // The moment each one ends, without reaping it yet: finish() collects it afterwards.
      const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(30);
      for (size_t ended = 0; ended < runs.size() && Clock::now() < giveUp;) {
        for (auto& run : runs) {
          siginfo_t info = {};
          if (run->secondsToEnd >= 0 ||
              waitid(P_PID, run->child->pid(), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
              info.si_pid == 0) {
            continue;
          }
          run->secondsToEnd = secondsSince(run->signalled);
          ended++;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      for (auto& run : runs) {
        ChildResult result = run->child->finish(1);
        const std::string name = std::string(c.name) + ", batch " + std::to_string(batch);
        ASSERT_GE(run->secondsToEnd, 0) << name << ": never ended\n" << result.output;
        EXPECT_LE(run->secondsToEnd, kGraceSeconds + kSlackSeconds) << name;
        ASSERT_TRUE(result.exited) << name << "\n" << result.output;
        EXPECT_EQ(result.exitStatus, 0) << name;
        EXPECT_TRUE(result.has(signalLine(SIGTERM))) << name << "\n" << result.output;
        EXPECT_TRUE(run->terminal.echoOn()) << name << ": the terminal was left without echo";
      }
    }
  }
}

TEST(SignalHandler, FatalSignalsAndCrashesRestoreTheTerminalAndEndAsTheSignalWould) {
  struct Case {
    std::string name;
    int sent;  // from outside, as the application starts; 0 for none
    std::function<void(int)> frameWork;
    int killedBy;
  };
  const Case cases[] = {
      {"SIGUSR2", SIGUSR2, calmFrame, SIGUSR2},
      {"SIGALRM", SIGALRM, calmFrame, SIGALRM},
      {"SIGSEGV sent", SIGSEGV, calmFrame, SIGSEGV},
      {"a real-time signal", SIGRTMIN + 3, calmFrame, SIGRTMIN + 3},
      {"a write to read-only memory", 0,
       [](int frame) {
         if (frame == 3) writeToReadOnlyMemory();
         calmFrame(frame);
       },
       SIGSEGV},
      {"abort()", 0,
       [](int frame) {
         if (frame == 3) std::abort();
         calmFrame(frame);
       },
       SIGABRT},
  };
  for (const Case& c : cases) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    const std::string before = terminal.settings();
    ChildProcess child([&] { runTerminalApp(terminal.fd(), c.frameWork); });
    ASSERT_TRUE(child.waitForOutput("echo off")) << c.name << "\n" << child.output();
    if (c.sent != 0) child.signal(c.sent);
    ChildResult result = child.finish();
    ASSERT_FALSE(result.exited) << c.name << "\n" << result.output;
    EXPECT_EQ(result.termSignal, c.killedBy) << c.name;
    EXPECT_EQ(terminal.settings(), before) << c.name;
    EXPECT_FALSE(result.has("app exit")) << c.name;
    // An abort is reported as a handled signal before the process dies of it.
    EXPECT_EQ(result.has(signalLine(SIGABRT)), c.killedBy == SIGABRT) << c.name << result.output;
  }
}

TEST(SignalHandler, Sigusr1WithoutSnapshotsAndSigpipeAreIgnored) {
  // SIGPIPE: a reader of the log that went away must not end the display.
  for (int sig : {SIGUSR1, SIGPIPE}) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    ChildProcess child([&] { runTerminalApp(terminal.fd(), calmFrame); });
    ASSERT_TRUE(child.waitForOutput("echo off")) << child.output();
    child.signal(sig);
    const size_t sent = child.output().size();
    EXPECT_TRUE(child.waitForOutput("frame ", 20, sent)) << strsignal(sig) << ": frames stopped\n"
                                                         << child.output();
    child.signal(SIGINT);
    ChildResult result = child.finish();
    ASSERT_TRUE(result.exited) << strsignal(sig) << "\n" << result.output;
    EXPECT_EQ(result.exitStatus, 0);
    expectInOrder(result, {signalLine(SIGINT), kTerminatedLine, "app exit"});
    EXPECT_TRUE(terminal.echoOn());
  }
}

TEST(SignalHandler, ASignalDuringAnExitThatDoesNotEndEndsItAfterTheGrace) {
  // The exit's own work hangs (an exit listener waiting for ever); a second signal gets its
  // line at once and the process ends a grace period later, the terminal restored.
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  ChildProcess child([&] {
    struct HangingListener {
      void onExit(ofEventArgs&) {
        std::cout << "exit hangs" << std::endl;
        for (;;) pause();
      }
    };
    static HangingListener hanging;
    ofAddListener(ofEvents().exit, &hanging, &HangingListener::onExit);
    runTerminalApp(terminal.fd(), calmFrame);
  });
  ASSERT_TRUE(child.waitForOutput("echo off")) << child.output();
  child.signal(SIGINT);
  ASSERT_TRUE(child.waitForOutput("exit hangs")) << child.output();
  child.signal(SIGTERM);
  ChildResult result = child.finish();
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  expectInOrder(
      result, {signalLine(SIGINT), kTerminatedLine, "app exit", "exit hangs", signalLine(SIGTERM)});
  EXPECT_EQ(countLines(result, kTerminatedLine), 1);
  EXPECT_TRUE(terminal.echoOn());
}

TEST(SignalHandler, AnExitThatDoesNotEndIsCutShortAfterFiveSecondsWithItsStatus) {
  // The application's exit() hangs before it puts the terminal back; however the exit began,
  // it ends five seconds later, restored, with the status it was to give.
  constexpr double kExitSeconds = 5, kSlackSeconds = 2;
  struct Case {
    const char* name;
    int signal;  // sent once the frames go; 0: the frame work ends the run
    std::function<void(int)> frameWork;
    int status;
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, calmFrame, 0},
      {"exitApp()", 0,
       [](int frame) {
         calmFrame(frame);
         if (frame == 30) exitApp();
       },
       0},
      {"ofExit(3)", 0,
       [](int frame) {
         calmFrame(frame);
         if (frame == 30) ofExit(3);
       },
       3},
  };
  for (const Case& c : cases) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    const std::string before = terminal.settings();
    ChildProcess child([&] { runTerminalApp(terminal.fd(), c.frameWork, true); });
    ASSERT_TRUE(child.waitForOutput("frame 25")) << c.name << "\n" << child.output();
    if (c.signal != 0) child.signal(c.signal);
    ASSERT_TRUE(child.waitForOutput("exit hangs")) << c.name << "\n" << child.output();
    const Clock::time_point hanging = Clock::now();
    ChildResult result = child.finish(30);
    const double seconds = secondsSince(hanging);
    ASSERT_TRUE(result.exited) << c.name << "\n" << result.output;
    EXPECT_EQ(result.exitStatus, c.status) << c.name;
    EXPECT_LE(seconds, kExitSeconds + kSlackSeconds) << c.name;
    expectInOrder(result, {"exit hangs",
                           "[ofAppRunner:warning] the exit did not finish within 5 s: ending the "
                           "process without the rest of it"});
    EXPECT_FALSE(result.has("app exit")) << c.name;
    EXPECT_EQ(terminal.settings(), before) << c.name;
  }
}

TEST(SignalHandler, ReleasedTerminationSignalsTakeTheirDefaultActionAgain) {
  // For a run that will not draw: a signal caught before the release ends the process by it
  // then, one sent after it at once.
  struct Case {
    const char* name;
    int sig;
    bool beforeRelease;
  };
  for (const Case& c :
       {Case{"SIGINT caught before", SIGINT, true}, Case{"SIGTERM sent after", SIGTERM, false},
        Case{"SIGHUP sent after", SIGHUP, false}}) {
    ChildResult result = runInChild([&] {
      ofInstallSignalHandlers();
      if (c.beforeRelease) {
        raise(c.sig);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the watcher records it
      }
      ofReleaseTerminationSignals();
      if (!c.beforeRelease) raise(c.sig);
      std::this_thread::sleep_for(std::chrono::seconds(10));
      std::cout << "still running" << std::endl;
    });
    EXPECT_FALSE(result.exited) << c.name << "\n" << result.output;
    EXPECT_EQ(result.termSignal, c.sig) << c.name;
  }
}
