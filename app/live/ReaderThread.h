// ReaderThread: the thread on which one of the player's readers (the shader watch, the uniform
// feed) waits for its file descriptor, so that the frame loop never does. The process's
// signals are blocked on it: they stay the main thread's business. The body is handed the
// thread and asks it to wait; stop() (also run by the destructor) wakes a wait with Stopping and
// joins, so an owner declares its ReaderThread last, to stop it before the members it reads.
// Limits: one body per thread; the body must return soon after a wait says Stopping.
#pragma once

#include <functional>
#include <thread>

#include "ofUniqueFd.h"

class ReaderThread {
 public:
  enum Wake { Readable, Stopping, TimedOut };

  ReaderThread() = default;
  ~ReaderThread();

  // Starts `body` on the thread; false (and a log line) when no thread can be had.
  bool start(std::function<void(ReaderThread&)> body);
  // Wakes the body's wait and joins it; nothing when it never started.
  void stop();

  // On the thread: waits until `fd` can be read (or has hung up), stop() was called, or
  // `timeoutMillis` passed (-1: no limit).
  Wake waitFor(int fd, int timeoutMillis) const;

  ReaderThread(const ReaderThread&) = delete;
  ReaderThread& operator=(const ReaderThread&) = delete;

 private:
  ofUniqueFd stopEvent;  // an eventfd, readable once stop() was called
  std::thread thread;
};
