// The thread a reader of the player waits on: a wait ends when its descriptor can be read, has
// hung up, or the time ran out, and stop() ends any wait at once and joins; the process's
// signals stay blocked on the thread (but the faults it raises itself).
#include "ReaderThread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ofUniqueFd.h"

namespace {

struct Pipe {
  Pipe() {
    int fds[2];
    if (pipe(fds) == 0) {
      readEnd.reset(fds[0]);
      writeEnd.reset(fds[1]);
    }
  }
  ofUniqueFd readEnd, writeEnd;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(ReaderThreadTest, AWaitEndsWhenTheDescriptorCanBeReadHangsUpOrTheTimeRunsOut) {
  Pipe pipe;
  std::vector<ReaderThread::Wake> wakes;
  std::atomic<size_t> woken{0};
  ReaderThread thread;
  ASSERT_TRUE(thread.start([&](ReaderThread& self) {
    const auto wait = [&](int timeoutMillis) {
      wakes.push_back(self.waitFor(pipe.readEnd.get(), timeoutMillis));
      woken = wakes.size();
    };
    wait(50);  // nothing written yet
    wait(-1);  // a byte comes
    char byte;
    if (read(pipe.readEnd.get(), &byte, 1) == 1) wait(-1);  // the writer closes
  }));
  // Each step once the body is past the one before (a stop would win over a hang-up that
  // comes with it, so the body ends by itself first).
  const auto waitUntilWoken = [&](size_t count) {
    const auto start = std::chrono::steady_clock::now();
    while (woken < count && secondsSince(start) < 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  waitUntilWoken(1);
  ASSERT_EQ(write(pipe.writeEnd.get(), "x", 1), 1);
  waitUntilWoken(2);
  pipe.writeEnd.reset();
  waitUntilWoken(3);
  thread.stop();
  EXPECT_EQ(wakes, (std::vector<ReaderThread::Wake>{ReaderThread::TimedOut, ReaderThread::Readable,
                                                    ReaderThread::Readable}));
}

TEST(ReaderThreadTest, StopEndsAWaitWithoutLimitAtOnceAndTheDestructorStopsToo) {
  Pipe pipe;
  std::atomic<int> stopping{0};
  {
    ReaderThread thread;
    ASSERT_TRUE(thread.start([&](ReaderThread& self) {
      while (self.waitFor(pipe.readEnd.get(), -1) != ReaderThread::Stopping) {
      }
      stopping++;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    thread.stop();
    EXPECT_LT(secondsSince(start), 5.0);
    EXPECT_EQ(stopping.load(), 1);
    thread.stop();  // again: nothing
  }
  {
    ReaderThread destroyed;
    ASSERT_TRUE(destroyed.start([&](ReaderThread& self) {
      while (self.waitFor(pipe.readEnd.get(), -1) != ReaderThread::Stopping) {
      }
      stopping++;
    }));
  }
  EXPECT_EQ(stopping.load(), 2);
  ReaderThread neverStarted;
  neverStarted.stop();
}

TEST(ReaderThreadTest, TheProcessSignalsAreBlockedOnTheThreadButItsOwnFaultsAreNot) {
  sigset_t onThread;
  sigemptyset(&onThread);
  {
    ReaderThread thread;
    ASSERT_TRUE(
        thread.start([&](ReaderThread&) { pthread_sigmask(SIG_BLOCK, nullptr, &onThread); }));
  }
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE}) {
    EXPECT_TRUE(sigismember(&onThread, sig)) << sig;
  }
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    EXPECT_FALSE(sigismember(&onThread, fault)) << fault;
  }
  // The caller's own mask is left as it was.
  sigset_t here;
  pthread_sigmask(SIG_BLOCK, nullptr, &here);
  EXPECT_FALSE(sigismember(&here, SIGTERM));
}
