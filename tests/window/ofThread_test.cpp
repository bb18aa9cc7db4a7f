// Tests for ofThread: start, stop and join protocol, the logged mutex, thread identity queries
// and the per-thread log module. Log lines are caught by a recording channel that also notes
// whether each line came from a worker thread.
#include "ofThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "ofLog.h"

namespace {

struct LogRecord {
  ofLogLevel level;
  std::string module;
  std::string message;
  // Set from Poco::Thread::current(), which is null on the test's own thread.
  bool fromWorker;  // written on a Poco thread rather than the test's main thread

  // Needed so EXPECT_EQ can compare vectors of records; the operator<< below prints them when a
  // comparison fails.
  bool operator==(const LogRecord& other) const {
    return level == other.level && module == other.module && message == other.message &&
           fromWorker == other.fromWorker;
  }
};

std::ostream& operator<<(std::ostream& out, const LogRecord& record) {
  return out << "{" << ofGetLogLevelName(record.level) << ", \"" << record.module << "\", \""
             << record.message << "\", " << (record.fromWorker ? "worker" : "main") << "}";
}

// The worker and the main thread log at the same time, so every access to records goes through
// recordsMutex. The using declaration keeps the base class's other log overloads from being hidden
// by the override.
class RecordingChannel : public ofBaseLoggerChannel {
 public:
  using ofBaseLoggerChannel::log;
  void log(ofLogLevel level, const std::string& module, const std::string& message) override {
    std::lock_guard<std::mutex> hold(recordsMutex);
    records.push_back({level, module, message, Poco::Thread::current() != nullptr});
  }

  // Swaps the lines out, so each call returns only what was logged since the previous call.
  std::vector<LogRecord> take() {
    std::lock_guard<std::mutex> hold(recordsMutex);
    std::vector<LogRecord> taken;
    taken.swap(records);
    return taken;
  }

 private:
  std::mutex recordsMutex;
  std::vector<LogRecord> records;
};

// Runs the body a test hands it as its threaded function.
class ScriptedThread : public ofThread {
 public:
  explicit ScriptedThread(std::function<void(ScriptedThread&)> body) : body(std::move(body)) {}
  // The body lives in this class, so the worker must end before it goes.
  ~ScriptedThread() override { waitForThread(true); }

  // Loops until told to stop, as a real worker does.
  static void loopUntilStopped(ScriptedThread& self) {
    while (self.isThreadRunning()) self.sleep(1);
  }

 protected:
  // Runs the stored body on the worker thread.
  void threadedFunction() override { body(*this); }

 private:
  std::function<void(ScriptedThread&)> body;
};

class ofThreadTest : public ::testing::Test {
 protected:
  // Every test starts with an empty recording channel.
  void SetUp() override {
    channel = std::make_shared<RecordingChannel>();
    ofSetLoggerChannel(channel);
  }
  // Puts the console logger back, so log lines after the test no longer go to this fixture's
  // channel.
  void TearDown() override { ofLogToConsole(); }

  static LogRecord lineOf(const ofThread& thread, ofLogLevel level, const std::string& message,
                          bool fromWorker) {
    // The log module of a thread's lines is its thread name.
    return {level, thread.getThreadName(), message, fromWorker};
  }
  // For a worker that ends by itself: once it has finished, waitForThread returns without
  // joining, so the OS thread is reaped here instead.
  static void joinSelfEndingWorker(ofThread& thread) { thread.getPocoThread().join(); }
  // The two threads' lines interleave freely; each thread's own lines keep their order.
  static std::vector<LogRecord> linesFrom(std::vector<LogRecord> records, bool fromWorker) {
    // Erase-remove keeps only the lines from one side and leaves their order intact.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const LogRecord& r) { return r.fromWorker != fromWorker; }),
                  records.end());
    return records;
  }

  std::shared_ptr<RecordingChannel> channel;
};

TEST_F(ofThreadTest, IsNamedAfterItsPocoThreadId) {
  ofThread thread;
  // The name is "Thread " followed by the Poco thread id, so two threads never share a name, which
  // is checked just below.
  EXPECT_EQ(thread.getThreadName(), "Thread " + std::to_string(thread.getThreadId()));
  EXPECT_EQ(thread.getThreadId(), thread.getPocoThread().id());
  EXPECT_EQ(thread.getThreadName(), thread.getPocoThread().name());

  ofThread other;
  EXPECT_NE(thread.getThreadName(), other.getThreadName());
}

TEST_F(ofThreadTest, StartsAndLogsItsLifeWhenVerbose) {
  ScriptedThread thread(ScriptedThread::loopUntilStopped);
  EXPECT_FALSE(thread.isThreadRunning());

  // The second argument makes the thread verbose. The first makes lock() block, which the
  // non-blocking test below turns off by passing false.
  thread.startThread(true, true);
  // The running flag is already set when startThread returns.
  EXPECT_TRUE(thread.isThreadRunning());
  // With true, this both signals the worker to stop and joins it.
  thread.waitForThread(true);

  EXPECT_FALSE(thread.isThreadRunning());
  EXPECT_FALSE(thread.getPocoThread().isRunning());
  std::vector<LogRecord> logged = channel->take();
  // The worker logs its start and stop, while the main thread logs the stop request and the wait.
  // Each side is checked on its own because the two interleave.
  EXPECT_EQ(linesFrom(logged, true),
            (std::vector<LogRecord>{lineOf(thread, OF_LOG_VERBOSE, "started", true),
                                    lineOf(thread, OF_LOG_VERBOSE, "stopped", true)}));
  EXPECT_EQ(linesFrom(logged, false),
            (std::vector<LogRecord>{lineOf(thread, OF_LOG_VERBOSE, "signaled to stop", false),
                                    lineOf(thread, OF_LOG_VERBOSE, "waiting to stop", false)}));
}

TEST_F(ofThreadTest, SetsOnlyItsOwnModuleLevel) {
  // Each pass builds a new thread under its own name. Only that module's verbose level follows the
  // verbose argument; notices always show and the global level stays at notice.
  for (bool verbose : {true, false}) {
    SCOPED_TRACE(verbose ? "verbose" : "quiet");
    ScriptedThread thread(ScriptedThread::loopUntilStopped);
    thread.startThread(true, verbose);
    thread.waitForThread(true);

    EXPECT_EQ(ofLog::checkLog(OF_LOG_VERBOSE, thread.getThreadName()), verbose);
    EXPECT_TRUE(ofLog::checkLog(OF_LOG_NOTICE, thread.getThreadName()));
    EXPECT_EQ(ofGetLogLevel(), OF_LOG_NOTICE);
  }
}

TEST_F(ofThreadTest, SecondStartOnlyWarns) {
  std::atomic<int> runs{0};
  ScriptedThread thread([&](ScriptedThread& self) {
    ++runs;
    ScriptedThread::loopUntilStopped(self);
  });
  thread.startThread(true, false);
  // The second start only warns, from the main thread, so the body runs once.
  thread.startThread(true, false);

  EXPECT_EQ(channel->take(),
            std::vector<LogRecord>{
                lineOf(thread, OF_LOG_WARNING, "cannot start, thread already running", false)});
  EXPECT_TRUE(thread.isThreadRunning());
  thread.waitForThread(true);
  EXPECT_EQ(runs, 1);
}

TEST_F(ofThreadTest, StartsAgainAfterBeingJoined) {
  std::atomic<int> runs{0};
  ScriptedThread thread([&](ScriptedThread& self) {
    ++runs;
    ScriptedThread::loopUntilStopped(self);
  });
  for (int start = 0; start < 2; ++start) {
    // A joined thread can start again, and quiet starts and joins log nothing.
    thread.startThread(true, false);
    thread.waitForThread(true);
  }
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(channel->take().empty());
}

TEST_F(ofThreadTest, WorkerThatReturnsClearsTheRunningFlag) {
  // The body returns at once, so the running flag must be cleared by the thread's own exit.
  ScriptedThread thread([](ScriptedThread&) {});
  thread.startThread(true, false);
  joinSelfEndingWorker(thread);
  EXPECT_FALSE(thread.isThreadRunning());
}

TEST_F(ofThreadTest, StopThreadEndsTheLoopWithoutWaiting) {
  std::promise<void> leftLoop;
  std::promise<void> mayFinish;
  ScriptedThread thread([&](ScriptedThread& self) {
    ScriptedThread::loopUntilStopped(self);
    leftLoop.set_value();
    mayFinish.get_future().wait();
  });
  thread.startThread(true, false);
  // The worker leaves its loop and then blocks on mayFinish, so stopThread returning at all shows
  // it did not join.
  thread.stopThread();

  // Had stopThread waited for the worker, it would never have returned.
  EXPECT_FALSE(thread.isThreadRunning());
  // Waiting for the worker to leave the loop ensures the Poco thread is checked while the worker
  // is still blocked inside the body.
  leftLoop.get_future().wait();
  EXPECT_TRUE(thread.getPocoThread().isRunning());
  mayFinish.set_value();
  joinSelfEndingWorker(thread);
}

TEST_F(ofThreadTest, WaitingOnANeverStartedThreadReturnsSilently) {
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stop" : "no stop");
    ofThread thread;
    // Verbose lines are enabled, so the empty log shows that nothing was written at all, not that
    // it was filtered out.
    ofSetLogLevel(thread.getThreadName(), OF_LOG_VERBOSE);
    thread.waitForThread(stop);
    EXPECT_FALSE(thread.isThreadRunning());
    EXPECT_TRUE(channel->take().empty());
  }
}

TEST_F(ofThreadTest, WaitingFromInsideTheWorkerWarnsAndReturns) {
  std::atomic<bool> loopEnded{false};
  ScriptedThread thread([&](ScriptedThread& self) {
    // Called on itself, the stop request still clears the running flag. The loop that follows
    // therefore ends at once, and all the lines come from the worker, ending in the warning.
    self.waitForThread(true);
    ScriptedThread::loopUntilStopped(self);
    loopEnded = true;
  });
  thread.startThread(true, true);
  joinSelfEndingWorker(thread);

  EXPECT_TRUE(loopEnded);
  EXPECT_EQ(linesFrom(channel->take(), true),
            (std::vector<LogRecord>{
                lineOf(thread, OF_LOG_VERBOSE, "started", true),
                lineOf(thread, OF_LOG_VERBOSE, "signaled to stop", true),
                lineOf(thread, OF_LOG_VERBOSE, "waiting to stop", true),
                lineOf(thread, OF_LOG_WARNING,
                       "waitForThread should only be called from outside the thread", true),
                lineOf(thread, OF_LOG_VERBOSE, "stopped", true)}));
}

TEST_F(ofThreadTest, DefaultThreadedFunctionAsksToBeOverridden) {
  // Runs the base threadedFunction, which logs a warning from the worker and returns.
  ofThread thread;
  thread.startThread(true, false);
  joinSelfEndingWorker(thread);
  EXPECT_EQ(channel->take(),
            std::vector<LogRecord>{
                lineOf(thread, OF_LOG_WARNING, "override threadedFunction with your own", true)});
  EXPECT_FALSE(thread.isThreadRunning());
}

TEST_F(ofThreadTest, IdentifiesTheCallingThread) {
  // These are atomics because the worker writes them and the main thread reads them after the
  // join.
  std::atomic<bool> workerIsCurrent{false};
  std::atomic<bool> workerIsMain{true};
  std::atomic<Poco::Thread*> workerCurrent{nullptr};
  ScriptedThread thread([&](ScriptedThread& self) {
    workerIsCurrent = self.isCurrentThread();
    workerIsMain = ofThread::isMainThread();
    workerCurrent = ofThread::getCurrentThread();
    ScriptedThread::loopUntilStopped(self);
  });
  thread.startThread(true, false);
  thread.waitForThread(true);

  EXPECT_TRUE(workerIsCurrent);
  EXPECT_FALSE(workerIsMain);
  EXPECT_EQ(workerCurrent, &thread.getPocoThread());
  EXPECT_FALSE(thread.isCurrentThread());
  EXPECT_TRUE(ofThread::isMainThread());
  // The main thread was not started by Poco, so it has no current Poco thread.
  EXPECT_EQ(ofThread::getCurrentThread(), nullptr);
}

TEST_F(ofThreadTest, VerboseLockAndUnlockNameTheCallingSide) {
  ScriptedThread thread([](ScriptedThread& self) {
    self.lock();
    self.unlock();
    ScriptedThread::loopUntilStopped(self);
  });
  thread.startThread(true, true);
  thread.waitForThread(true);
  // Inside the worker, lock and unlock log "thread" lines; from the main thread the same calls log
  // "external" lines, below.
  EXPECT_EQ(linesFrom(channel->take(), true),
            (std::vector<LogRecord>{
                lineOf(thread, OF_LOG_VERBOSE, "started", true),
                lineOf(thread, OF_LOG_VERBOSE, "thread waiting for own mutex to be unlocked", true),
                lineOf(thread, OF_LOG_VERBOSE, "thread locked own mutex", true),
                lineOf(thread, OF_LOG_VERBOSE, "thread unlocked own mutex", true),
                lineOf(thread, OF_LOG_VERBOSE, "stopped", true)}));

  EXPECT_TRUE(thread.lock());
  thread.unlock();
  EXPECT_EQ(
      channel->take(),
      (std::vector<LogRecord>{
          lineOf(thread, OF_LOG_VERBOSE, "external waiting for thread mutex to be unlocked", false),
          lineOf(thread, OF_LOG_VERBOSE, "external locked thread mutex", false),
          lineOf(thread, OF_LOG_VERBOSE, "external unlocked thread mutex", false)}));
}

TEST_F(ofThreadTest, QuietBlockingLockAndUnlockWriteNothing) {
  std::promise<void> workerDone;
  ScriptedThread thread([&](ScriptedThread& self) {
    // Verbose lines are shown from here on, so silence can only come from the quiet flag.
    ofSetLogLevel(self.getThreadName(), OF_LOG_VERBOSE);
    self.lock();
    self.unlock();
    workerDone.set_value();
    ScriptedThread::loopUntilStopped(self);
  });
  thread.startThread(true, false);
  // Waiting here ensures the worker has raised its module level and released the mutex before the
  // main thread locks.
  workerDone.get_future().wait();
  EXPECT_TRUE(thread.lock());
  thread.unlock();

  EXPECT_TRUE(channel->take().empty());
}

TEST_F(ofThreadTest, NonBlockingLockOnABusyMutexFailsAtOnce) {
  std::promise<void> holding;
  std::promise<void> release;
  ScriptedThread thread([&](ScriptedThread& self) {
    self.lock();
    holding.set_value();
    release.get_future().wait();
    self.unlock();
    ScriptedThread::loopUntilStopped(self);
  });
  // false makes lock() non-blocking, so the main thread's attempt below fails at once instead of
  // waiting.
  thread.startThread(false, false);
  // The worker now holds the mutex until release is set.
  holding.get_future().wait();
  // The busy message is written even for a quiet thread, once its module shows verbose lines.
  ofSetLogLevel(thread.getThreadName(), OF_LOG_VERBOSE);

  EXPECT_FALSE(thread.lock());
  EXPECT_EQ(channel->take(), std::vector<LogRecord>{lineOf(
                                 thread, OF_LOG_VERBOSE, "mutex is busy - already locked", false)});

  release.set_value();
  thread.waitForThread(true);
  // Once the worker has unlocked and been joined, the same non-blocking lock succeeds.
  EXPECT_TRUE(thread.lock());
  thread.unlock();
}

// Has no members of its own, so the base destructor alone may stop and join it once it is inside
// its loop (before that, destruction would already have taken the override away).
class UnjoinedThread : public ofThread {
 public:
  // These are static so the test can read them after the object is gone.
  static std::atomic<bool> loopEntered;
  static std::atomic<bool> loopEnded;

 protected:
  void threadedFunction() override {
    loopEntered = true;
    while (isThreadRunning()) sleep(1);
    loopEnded = true;
  }
};
std::atomic<bool> UnjoinedThread::loopEntered{false};
std::atomic<bool> UnjoinedThread::loopEnded{false};

TEST_F(ofThreadTest, DestroyingARunningThreadWaitsForIt) {
  // Reset because statics keep their values across repeated runs.
  UnjoinedThread::loopEntered = false;
  UnjoinedThread::loopEnded = false;
  {
    UnjoinedThread thread;
    thread.startThread(true, false);
    while (!UnjoinedThread::loopEntered) ofThread::yield();
  }
  // True only if destruction stopped the loop and waited for the worker to leave it.
  EXPECT_TRUE(UnjoinedThread::loopEnded);
}

}  // namespace
