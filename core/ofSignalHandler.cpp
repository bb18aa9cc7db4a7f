#include "ofSignalHandler.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "ofEvents.h"
#include "ofLog.h"

namespace {

const int kHandledSignals[] = {SIGTERM, SIGQUIT, SIGINT, SIGHUP, SIGABRT};
// How long the main thread has to take a signal before the watcher acts on its own: at least
// this, and twice the longest frame seen so far (a slow loop is not a stuck one, and the
// take-over interrupts whatever the thread is doing).
constexpr std::chrono::milliseconds kGracePeriod(5000);

int wakePipe[2] = {-1, -1};  // handler -> watcher: one byte per signal, the signal number

struct SignalState {
  std::mutex mutex;
  std::condition_variable taken;  // pending emptied
  std::vector<int> pending;       // received, line not yet logged
  bool bExitCalled = false;       // the exit sequence has started (or the process is exiting)
};

SignalState& signalState() {
  static SignalState* state = new SignalState;  // never destroyed: used during exit
  return *state;
}

std::atomic<bool> hasPending{false};
// Written by the main thread only, at each poll: a change shows the main loop is alive.
std::atomic<int64_t> lastPollMillis{-1};
std::atomic<int64_t> longestPollGapMillis{0};
pthread_t mainThread;
const int kTakeOverSignal = SIGRTMIN;

void sighandler(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  ssize_t ignored = write(wakePipe[1], &byte, 1);
  (void)ignored;
  errno = savedErrno;
  // abort() and raise() come from this process: returning would let the default action kill
  // it before the exit sequence ran. Park this thread; the exit ends the process.
  if (sig == SIGABRT && info != nullptr && info->si_pid == getpid()) {
    for (;;) pause();
  }
}

void logPendingLocked(SignalState& state) {
  for (int sig : state.pending) {
    ofLogVerbose("ofAppRunner") << "sighandler : Signal handled " << sig;
  }
  state.pending.clear();
  hasPending = false;
  state.taken.notify_all();
}

// Logs every pending line; starts the exit once. Does not return when it starts the exit.
void handlePending(std::unique_lock<std::mutex>& lock) {
  SignalState& state = signalState();
  if (state.pending.empty()) return;
  logPendingLocked(state);
  if (state.bExitCalled) return;
  state.bExitCalled = true;
  lock.unlock();
  exitApp();
}

// Moves every signal byte waiting in the pipe into pending. Caller holds the mutex.
void drainPipeLocked(SignalState& state) {
  unsigned char byte;
  while (read(wakePipe[0], &byte, 1) == 1) {
    state.pending.push_back(byte);
    hasPending = true;
  }
}

// Delivered by the watcher to a main thread that stopped polling: the exit then runs inside
// this handler, on the thread that owns GL, wherever that thread was stuck.
void takeOver(int) {
  std::unique_lock<std::mutex> lock(signalState().mutex);
  handlePending(lock);
}

void watch() {
  SignalState& state = signalState();
  for (;;) {
    pollfd waiting = {wakePipe[0], POLLIN, 0};
    if (poll(&waiting, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    std::unique_lock<std::mutex> lock(state.mutex);
    drainPipeLocked(state);
    if (state.pending.empty()) continue;
    if (state.bExitCalled) {
      // The exit is already under way: only the line is owed.
      logPendingLocked(state);
      continue;
    }
    // A main thread that polls takes the signal at its next frame. One that stops polling
    // for a grace period is taken over: first on its own thread, and if even that does not
    // happen (the take-over signal blocked there), here.
    bool tookOver = false;
    const auto grace =
        std::max(kGracePeriod, std::chrono::milliseconds(2 * longestPollGapMillis.load()));
    for (;;) {
      const int64_t pollBefore = lastPollMillis;
      if (state.taken.wait_for(lock, grace, [&] { return state.pending.empty(); })) break;
      if (lastPollMillis != pollBefore) continue;  // busy, but alive: its next poll handles it
      if (tookOver) {
        handlePending(lock);
        break;
      }
      tookOver = true;
      lock.unlock();
      pthread_kill(mainThread, kTakeOverSignal);
      lock.lock();
    }
  }
}

// Runs first among the exit handlers registered so far: once the process is exiting by any
// path, the watcher must not start a second exit, and signals that came too late for the main
// thread still get their line.
void markExiting() {
  SignalState& state = signalState();
  std::lock_guard<std::mutex> hold(state.mutex);
  state.bExitCalled = true;
  drainPipeLocked(state);
  logPendingLocked(state);
}

void startWatcher() {
  // The watcher must never run the handler itself: it would park there on abort().
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  for (int sig : kHandledSignals) sigaddset(&blocked, sig);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  std::thread(watch).detach();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void ofInstallSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;

  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    ofLogError("ofAppRunner") << "cannot create the signal pipe, signals keep their default action";
    return;
  }
  std::atexit(markExiting);
  mainThread = pthread_self();
  std::signal(kTakeOverSignal, takeOver);
  startWatcher();

  struct sigaction action = {};
  action.sa_sigaction = sighandler;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int sig : kHandledSignals) sigaction(sig, &action, nullptr);
}

void ofHandlePendingSignals() {
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  const int64_t last = lastPollMillis.exchange(now);
  if (last >= 0 && now - last > longestPollGapMillis) longestPollGapMillis = now - last;
  if (!hasPending.load(std::memory_order_acquire)) return;
  SignalState& state = signalState();
  std::unique_lock<std::mutex> lock(state.mutex);
  handlePending(lock);
}
