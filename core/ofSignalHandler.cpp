#include "ofSignalHandler.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

#include "ofEmergencyRestore.h"
#include "ofEvents.h"
#include "ofLog.h"

namespace {

const int kTerminationSignals[] = {SIGTERM, SIGQUIT, SIGINT, SIGHUP, SIGABRT};
// Their default action ends the process. The real-time signals join them at installation (their
// range is only known at run time). A watched signal is left to its flag.
const int kFatalSignals[] = {
    SIGALRM,   SIGUSR2, SIGIO,   SIGPROF, SIGVTALRM, SIGPWR,  SIGXCPU,
    SIGXFSZ,   SIGSYS,  SIGTRAP, SIGILL,  SIGFPE,    SIGSEGV, SIGBUS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// A write to a pipe whose reader went away (a log reader that quit) fails with EPIPE instead:
// the logger counts the line as dropped and the display goes on.
const int kIgnoredSignals[] = {SIGPIPE};
// Raised by the instruction that ran: blocking them would not hold them back, and a handler that
// only returns would run that instruction again.
const int kSynchronousSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// Sent to ask a running program for something: dropped until a module watches them.
const int kRequestSignals[] = {SIGUSR1};

constexpr int64_t kGraceMillis = 5000;
// Before the loop first looks at the signals the program is setting up (a display, shaders
// compiled on a slow GPU or a loaded machine): seconds of that are not a stuck loop.
constexpr int64_t kSetUpGraceMillis = 30000;
constexpr int64_t kExitMillis = 5000;  // for the exit, from its start to the end of the process
constexpr unsigned kRecordedMax = 64;  // signals the main thread has not taken yet; more are lost
// Written to the watcher's pipe by ofNoteExitStarted: no signal has the number 0.
constexpr unsigned char kExitBegan = 0;

const char* const kRunnerModule = "ofAppRunner";
const char* const kSignalText = "sighandler : Signal handled ";
const char* const kUnfinishedExitText =
    "the exit did not finish within 5 s: ending the process without the rest of it";

std::atomic<pid_t> handlersPid{0};  // the process that installed the handlers
std::atomic<int> wakeFd{-1};        // handler -> watcher: one byte per signal, its number
int watchFd = -1;                   // the watcher's end of that pipe

// The signals the watcher has read, in order. Only the watcher appends. The main thread and the
// watcher claim them, each claim taking everything recorded so far, so that each signal's line is
// written once.
std::atomic<int> recorded[kRecordedMax];
std::atomic<unsigned> recordedCount{0};
std::atomic<unsigned> claimedCount{0};

// The exit has begun, by whichever path: only lines are owed to later signals.
std::atomic<bool> exitStarted{false};
// When the exit noted by ofNoteExitStarted began (-1: not yet), and the status it is to give.
std::atomic<int64_t> exitStartMillis{-1};
std::atomic<int> exitStatus{0};
// False once ofReleaseTerminationSignals() gave the termination signals back to the system.
std::atomic<bool> terminationHandled{true};
std::atomic<int64_t> longestFrameMillis{0};  // written by the main thread as it polls
std::atomic<bool> loopStarted{false};        // the frame loop has looked at the signals
int64_t lastFrameStartMillis = -1;           // main thread only

// Whether the lines written without the logger's lock pass its thresholds. Tested by the main
// thread, which may lock the logger.
std::atomic<bool> signalLineShown{false};
std::atomic<bool> terminatedLineShown{false};
std::atomic<bool> unfinishedExitLineShown{false};
unsigned thresholdsTested = 0;  // main thread only

// The watched signals, by number. A flag is raised only while its signal is watched, so that a
// request signal caught before any module watches it is dropped.
std::atomic<bool> watchedSignals[NSIG];
std::atomic<bool> arrivedSignals[NSIG];
std::string signalWatchers[NSIG];  // the module watching each one; main thread only

int64_t monotonicMillis() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A slow loop is not a stuck one: the grace grows with the slowest frame seen.
int64_t graceMillis() {
  if (!loopStarted.load()) return kSetUpGraceMillis;
  return std::max(kGraceMillis, 2 * longestFrameMillis.load());
}

void testLineThresholds() {
  thresholdsTested = ofLog::thresholdChanges();
  signalLineShown = ofLog::checkLog(OF_LOG_VERBOSE, kRunnerModule);
  terminatedLineShown = ofLog::checkLog(OF_LOG_VERBOSE, "OF");
  unfinishedExitLineShown = ofLog::checkLog(OF_LOG_WARNING, kRunnerModule);
}

void wakeWatcher(unsigned char byte) {
  ssize_t ignored = write(wakeFd.load(), &byte, 1);
  (void)ignored;
}

// The handled-signal line, formatted without anything that is not async-signal-safe.
void writeSignalLine(int sig) {
  if (!signalLineShown) return;
  char text[64];
  size_t used = 0;
  for (const char* c = kSignalText; *c != '\0'; c++) text[used++] = *c;
  char digits[12];
  int count = 0;
  for (unsigned value = static_cast<unsigned>(sig); count == 0 || value > 0; value /= 10) {
    digits[count++] = static_cast<char>('0' + value % 10);
  }
  while (count > 0) text[used++] = digits[--count];
  text[used] = '\0';
  ofLog::writeAsyncSignalSafe(OF_LOG_VERBOSE, kRunnerModule, text);
}

void writeTerminatedLine() {
  if (terminatedLineShown) {
    ofLog::writeAsyncSignalSafe(OF_LOG_VERBOSE, "OF", "OF app is being terminated!");
  }
}

// Watcher only.
void record(int sig) {
  const unsigned count = recordedCount.load();
  if (count - claimedCount.load() >= kRecordedMax) return;
  recorded[count % kRecordedMax].store(sig);
  recordedCount.store(count + 1);
}

// Takes every signal recorded and not yet claimed; returns how many were copied to `signals`.
// They are copied before the claim: until it, the watcher cannot reuse their places.
unsigned claimRecorded(int (&signals)[kRecordedMax]) {
  for (;;) {
    unsigned from = claimedCount.load();
    const unsigned to = recordedCount.load();
    for (unsigned i = from; i != to; i++) signals[i - from] = recorded[i % kRecordedMax].load();
    if (claimedCount.compare_exchange_weak(from, to)) return to - from;
  }
}

unsigned writeClaimedLines() {
  int signals[kRecordedMax];
  const unsigned count = claimRecorded(signals);
  for (unsigned i = 0; i < count; i++) writeSignalLine(signals[i]);
  return count;
}

// Main thread: the lines through the logger, thresholds and all.
unsigned logClaimedLines() {
  int signals[kRecordedMax];
  const unsigned count = claimRecorded(signals);
  for (unsigned i = 0; i < count; i++) ofLogVerbose(kRunnerModule) << kSignalText << signals[i];
  return count;
}

// The watcher's take-over: the main thread may be anywhere, so nothing of its exit runs.
[[noreturn]] void endProcessFromWatcher() {
  writeClaimedLines();
  writeTerminatedLine();
  ofEmergencyRestore::runAll();
  _exit(0);
}

// The exit began and has not ended in time: what it had not done yet is left undone.
[[noreturn]] void endUnfinishedExit() {
  writeClaimedLines();
  if (unfinishedExitLineShown) {
    ofLog::writeAsyncSignalSafe(OF_LOG_WARNING, kRunnerModule, kUnfinishedExitText);
  }
  ofEmergencyRestore::runAll();
  _exit(exitStatus.load());
}

// After ofReleaseTerminationSignals(): a signal taken in before it ends the process by its
// default action, as it would have without our handler. Whoever claims it raises it, once.
void passOnToDefaultAction() {
  int signals[kRecordedMax];
  if (claimRecorded(signals) > 0) kill(getpid(), signals[0]);
}

bool anyUnclaimed() { return claimedCount.load() != recordedCount.load(); }

int64_t earliest(int64_t a, int64_t b) {
  if (a < 0) return b;
  return b < 0 ? a : std::min(a, b);
}

void watch() {
  int64_t takeDeadline = -1;  // the main thread must have taken the signals recorded by then
  for (;;) {
    const int64_t exitStart = exitStartMillis.load();
    const int64_t exitDeadline = exitStart < 0 ? -1 : exitStart + kExitMillis;
    const int64_t next = earliest(takeDeadline, exitDeadline);
    const int64_t wait = next < 0 ? -1 : std::max<int64_t>(0, next - monotonicMillis());
    pollfd waiting = {watchFd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(wait));
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0) {
      unsigned char bytes[64];
      const ssize_t got = read(watchFd, bytes, sizeof(bytes));
      for (ssize_t i = 0; i < got; i++) {
        if (bytes[i] != kExitBegan) record(bytes[i]);
      }
      if (!terminationHandled) {
        passOnToDefaultAction();
      } else if (exitStarted) {
        writeClaimedLines();  // during the exit: only their lines, at once
      } else if (takeDeadline < 0 && anyUnclaimed()) {
        takeDeadline = monotonicMillis() + graceMillis();
      }
      continue;
    }
    const int64_t now = monotonicMillis();
    if (exitDeadline >= 0 && now >= exitDeadline) endUnfinishedExit();
    if (takeDeadline < 0 || now < takeDeadline) continue;
    takeDeadline = -1;
    if (!anyUnclaimed()) continue;  // the main thread took them
    // Stuck, or still setting up.
    bool notStarted = false;
    if (exitStarted.compare_exchange_strong(notStarted, true)) endProcessFromWatcher();
    // The exit began meanwhile, and its own deadline bounds it.
    writeClaimedLines();
  }
}

bool startWatcher() {
  // Signals are for the other threads: the watcher's writes must not be interrupted, and one to a
  // pipe nobody reads any more must fail with EPIPE instead of raising SIGPIPE here.
  sigset_t blocked, previous;
  sigfillset(&blocked);
  for (int sig : kSynchronousSignals) sigdelset(&blocked, sig);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  bool started = true;
  try {
    std::thread(watch).detach();
  } catch (const std::system_error& error) {
    ofLogError("ofAppRunner") << "cannot start the signal watcher: " << error.what();
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

void setDisposition(int sig, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Ends the process the way the signal would have without our handler.
void endWithDefaultAction(int sig) {
  setDisposition(sig, SIG_DFL);
  raise(sig);  // held back while this handler runs: it strikes as the handler returns
}

bool installedHere() { return handlersPid.load() == getpid(); }

bool raisedByThisProcess(const siginfo_t* info) {
  return info != nullptr && info->si_code <= 0 && info->si_pid == getpid();
}

void onTerminationSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  if (!installedHere()) {
    endWithDefaultAction(sig);  // a forked child that installed nothing of its own
  } else if (sig == SIGABRT && raisedByThisProcess(info)) {
    // abort() or a failed assertion: a crash, to be reported as one.
    exitStarted = true;
    ofEmergencyRestore::runAll();
    writeSignalLine(sig);
    endWithDefaultAction(sig);
  } else {
    wakeWatcher(static_cast<unsigned char>(sig));
  }
  errno = savedErrno;
}

void onFatalSignal(int sig, siginfo_t*, void*) {
  if (installedHere()) {
    exitStarted = true;
    ofEmergencyRestore::runAll();
  }
  endWithDefaultAction(sig);
}

void onWatchedSignal(int sig) {
  if (watchedSignals[sig]) arrivedSignals[sig] = true;
}

void installHandler(int sig, void (*handler)(int, siginfo_t*, void*), int flags) {
  struct sigaction action = {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

bool installFlagHandler(int sig) {
  struct sigaction action = {};
  action.sa_handler = onWatchedSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  return sigaction(sig, &action, nullptr) == 0;
}

bool isWatched(int sig) { return sig > 0 && sig < NSIG && watchedSignals[sig]; }

bool startedIgnored(int sig) {
  struct sigaction current;
  return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// The installation leaves a watched signal to its flag, and one the program was started with
// ignored ignored.
bool keepsItsDisposition(int sig) { return isWatched(sig) || startedIgnored(sig); }

void installFatalHandler(int sig) {
  if (keepsItsDisposition(sig)) return;
  // On the alternate stack: a stack overflow still gets its restores.
  installHandler(sig, onFatalSignal, SA_ONSTACK);
}

template <size_t N>
bool isOneOf(int sig, const int (&signals)[N]) {
  return std::find(std::begin(signals), std::end(signals), sig) != std::end(signals);
}

// Why `sig` cannot be watched; empty when it can.
std::string refusalReason(int sig) {
  if (sig <= 0 || sig >= NSIG) return "there is no such signal";
  if (watchedSignals[sig]) return signalWatchers[sig] + " watches it already";
  if (isOneOf(sig, kTerminationSignals)) return "it ends the program in order";
  if (isOneOf(sig, kSynchronousSignals)) return "it reports a fault";
  struct sigaction current;
  if (sig == SIGKILL || sig == SIGSTOP || sigaction(sig, nullptr, &current) != 0) {
    return "it cannot be caught";
  }
  // Free: its default action, ignored, the fatal handler, or the flag's while nobody watches it.
  const bool available = (current.sa_flags & SA_SIGINFO) != 0
                             ? current.sa_sigaction == onFatalSignal
                             : current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN ||
                                   current.sa_handler == onWatchedSignal;
  return available ? "" : "another handler is installed for it";
}

// For the crash handlers of the main thread; only when none is set up (sanitizers bring theirs).
void provideAlternateStack() {
  static char stack[64 * 1024];
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t ours = {};
  ours.ss_sp = stack;
  ours.ss_size = sizeof(stack);
  sigaltstack(&ours, nullptr);
}

}  // namespace

void ofInstallSignalHandlers() {
  if (installedHere()) return;
  // A forked child starts over: what it inherited belongs to its parent.
  if (watchFd >= 0) close(watchFd);
  if (wakeFd >= 0) close(wakeFd);
  int wakePipe[2];
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    ofLogError("ofAppRunner") << "cannot create the signal pipe, signals keep their default action";
    watchFd = wakeFd = -1;
    return;
  }
  watchFd = wakePipe[0];
  wakeFd = wakePipe[1];
  recordedCount = 0;
  claimedCount = 0;
  exitStarted = false;
  exitStartMillis = -1;
  terminationHandled = true;
  handlersPid = getpid();
  provideAlternateStack();

  // The handlers first: until the watcher reads them, signals wait in the pipe. All at once: a
  // signal that arrives meanwhile waits until every handler is in place, instead of meeting the
  // default action of one not installed yet (a SIGUSR1 right after SIGINT's).
  sigset_t held, previous;
  sigfillset(&held);
  for (int sig : kSynchronousSignals) sigdelset(&held, sig);
  pthread_sigmask(SIG_BLOCK, &held, &previous);
  for (int sig : kTerminationSignals) installHandler(sig, onTerminationSignal, SA_RESTART);
  for (int sig : kRequestSignals) {
    if (!keepsItsDisposition(sig)) installFlagHandler(sig);
  }
  for (int sig : kFatalSignals) installFatalHandler(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++) installFatalHandler(sig);
  for (int sig : kIgnoredSignals) {
    if (!isWatched(sig)) setDisposition(sig, SIG_IGN);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);

  testLineThresholds();
  // Without the watcher nothing would bound the way out: the termination signals are the
  // system's again.
  if (!startWatcher()) ofReleaseTerminationSignals();
}

void ofReleaseTerminationSignals() {
  if (!installedHere()) return;
  // New ones meet the default action at once; the watcher passes on what it reads later.
  for (int sig : kTerminationSignals) setDisposition(sig, SIG_DFL);
  terminationHandled = false;
  passOnToDefaultAction();
}

void ofHandlePendingSignals(ofSignalPoll at) {
  if (at == ofSignalPoll::FrameStart) {
    const int64_t now = monotonicMillis();
    if (lastFrameStartMillis >= 0 && now - lastFrameStartMillis > longestFrameMillis) {
      longestFrameMillis = now - lastFrameStartMillis;
    }
    lastFrameStartMillis = now;
    loopStarted = true;
  }
  if (ofLog::thresholdChanges() != thresholdsTested) testLineThresholds();
  if (!anyUnclaimed() || !terminationHandled) return;
  if (logClaimedLines() == 0 || exitStarted.exchange(true)) return;
  // Signals recorded while those lines were written: the watcher left their lines to us.
  logClaimedLines();
  exitApp();
}

void ofNoteExitStarted(int status) {
  exitStarted = true;
  if (exitStartMillis.load() >= 0) return;
  exitStatus = status;
  exitStartMillis = monotonicMillis();
  wakeWatcher(kExitBegan);  // its deadline starts now
}

bool ofWatchSignal(int sig, const char* owner) {
  const std::string refusal = refusalReason(sig);
  if (!refusal.empty()) {
    ofLogError(owner) << "cannot watch signal " << sig << ": " << refusal;
    return false;
  }
  // Marked before the handler goes in: from its first call it keeps what arrives.
  watchedSignals[sig] = true;
  if (!installFlagHandler(sig)) {
    watchedSignals[sig] = false;
    ofLogError(owner) << "cannot watch signal " << sig << ": " << std::strerror(errno);
    return false;
  }
  signalWatchers[sig] = owner;
  return true;
}

bool ofSignalArrived(int sig) { return isWatched(sig) && arrivedSignals[sig].exchange(false); }
