// ofThread: one worker thread and one mutex for a class, built on Poco's thread and mutex.
// A subclass overrides threadedFunction() and loops while isThreadRunning(); other threads share
// data with it between lock() and unlock(). The EGL window runs its input reader on it.
// Limits: the mutex is not recursive; a worker busy inside one unit of work is never interrupted,
// so a join waits for that unit to end; a subclass with members the worker uses must join the
// worker (waitForThread) in its own destructor, since those members are gone by the time this
// base destructor runs. isMainThread() cannot tell the main thread from other non-Poco threads.
#pragma once

#include <Poco/Mutex.h>
#include <Poco/Runnable.h>
#include <Poco/Thread.h>

#include <atomic>
#include <string>

class ofThread : public Poco::Runnable {
 public:
  ofThread();
  // Stops the worker and, if it is still running, waits for it rather than leaving it with a
  // freed object.
  ~ofThread() override;

  // blocking: lock() waits for the mutex (true) or only tries it (false).
  // verbose: lock() and unlock() log each step, and the thread's log module goes to verbose.
  void startThread(bool blocking, bool verbose);
  // Asks the worker to leave its loop; does not wait.
  void stopThread();
  // Joins the worker, first asking it to stop when `stop` is true.
  void waitForThread(bool stop);
  bool isThreadRunning() const;

  // Returns false when in non-blocking mode the mutex is held elsewhere; only then may the caller
  // skip unlock().
  bool lock();
  void unlock();

  int getThreadId() const;
  std::string getThreadName() const;
  Poco::Thread& getPocoThread();

  bool isCurrentThread() const;
  static bool isMainThread();
  // Null on the main thread.
  static Poco::Thread* getCurrentThread();
  static void sleep(int milliseconds);
  static void yield();

  ofThread(const ofThread&) = delete;
  ofThread& operator=(const ofThread&) = delete;

 protected:
  // Entry point on the new thread: logs, runs threadedFunction(), clears threadRunning.
  void run() override;
  virtual void threadedFunction();

  Poco::FastMutex mutex;
  // Written by the owner and read by the worker between units of work.
  std::atomic<bool> threadRunning{false};
  bool blocking = true;
  bool verbose = false;
  Poco::Thread thread;

 private:
  void logLockStep(const char* workerMessage, const char* externalMessage) const;
};
