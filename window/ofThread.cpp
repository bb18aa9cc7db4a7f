// ofThread: start, stop and join protocol and the logged mutex of the worker-thread wrapper.
// Every message uses the thread's name ("Thread <id>") as its log module, so one worker can be
// made verbose without the rest of the system. Nothing is logged on the lock path unless verbose.
#include "ofThread.h"

#include <sched.h>

#include <Poco/Exception.h>

#include "ofLog.h"

ofThread::ofThread() { thread.setName("Thread " + std::to_string(thread.id())); }

ofThread::~ofThread() {
  stopThread();
  if (thread.isRunning() && !isCurrentThread()) thread.join();
}

void ofThread::startThread(bool blocking, bool verbose) {
  if (thread.isRunning()) {
    ofLogWarning(getThreadName()) << "cannot start, thread already running";
    return;
  }
  threadRunning = true;
  this->blocking = blocking;
  this->verbose = verbose;
  ofSetLogLevel(getThreadName(), verbose ? OF_LOG_VERBOSE : OF_LOG_NOTICE);
  try {
    thread.start(*this);
  } catch (const Poco::Exception& e) {
    // The system refused a new thread (resource limits): report it rather than throw.
    threadRunning = false;
    ofLogError(getThreadName()) << "cannot start thread: " << e.displayText();
  }
}

void ofThread::run() {
  ofLogVerbose(getThreadName()) << "started";
  threadedFunction();
  threadRunning = false;
  ofLogVerbose(getThreadName()) << "stopped";
}

void ofThread::threadedFunction() {
  ofLogWarning(getThreadName()) << "override threadedFunction with your own";
}

bool ofThread::isThreadRunning() const { return threadRunning; }

void ofThread::stopThread() {
  if (thread.isRunning()) threadRunning = false;
}

void ofThread::waitForThread(bool stop) {
  if (!thread.isRunning()) return;
  if (stop) {
    threadRunning = false;
    ofLogVerbose(getThreadName()) << "signaled to stop";
  }
  ofLogVerbose(getThreadName()) << "waiting to stop";
  if (isCurrentThread()) {
    // Joining itself would never return; the cleared flag still ends the worker's loop.
    ofLogWarning(getThreadName()) << "waitForThread should only be called from outside the thread";
    return;
  }
  thread.join();
}

bool ofThread::lock() {
  if (blocking) {
    logLockStep("thread waiting for own mutex to be unlocked",
                "external waiting for thread mutex to be unlocked");
    mutex.lock();
  } else if (!mutex.tryLock()) {
    ofLogVerbose(getThreadName()) << "mutex is busy - already locked";
    return false;
  }
  logLockStep("thread locked own mutex", "external locked thread mutex");
  return true;
}

void ofThread::unlock() {
  mutex.unlock();
  logLockStep("thread unlocked own mutex", "external unlocked thread mutex");
}

void ofThread::logLockStep(const char* workerMessage, const char* externalMessage) const {
  if (!verbose) return;
  ofLogVerbose(getThreadName()) << (isCurrentThread() ? workerMessage : externalMessage);
}

int ofThread::getThreadId() const { return thread.id(); }

std::string ofThread::getThreadName() const { return thread.getName(); }

Poco::Thread& ofThread::getPocoThread() { return thread; }

bool ofThread::isCurrentThread() const { return Poco::Thread::current() == &thread; }

bool ofThread::isMainThread() { return Poco::Thread::current() == nullptr; }

Poco::Thread* ofThread::getCurrentThread() { return Poco::Thread::current(); }

void ofThread::sleep(int milliseconds) { Poco::Thread::sleep(milliseconds); }

void ofThread::yield() { sched_yield(); }
