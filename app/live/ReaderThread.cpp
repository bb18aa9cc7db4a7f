#include "ReaderThread.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "ofLog.h"

ReaderThread::~ReaderThread() { stop(); }

bool ReaderThread::start(std::function<void(ReaderThread&)> body) {
  stopEvent.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!stopEvent) {
    ofLogError("ReaderThread") << "cannot make a stop event: " << std::strerror(errno);
    return false;
  }
  // Everything but the faults a thread raises itself: a signal for the process must find the
  // main thread, whose handlers and frame loop expect it.
  sigset_t blocked, previous;
  sigfillset(&blocked);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  bool started = true;
  try {
    thread = std::thread([this, body = std::move(body)] { body(*this); });
  } catch (const std::system_error& e) {
    ofLogError("ReaderThread") << "cannot start a thread: " << e.what();
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

void ReaderThread::stop() {
  if (!thread.joinable()) return;
  const eventfd_t one = 1;
  eventfd_write(stopEvent.get(), one);
  thread.join();
}

ReaderThread::Wake ReaderThread::waitFor(int fd, int timeoutMillis) const {
  pollfd watched[2] = {{stopEvent.get(), POLLIN, 0}, {fd, POLLIN, 0}};
  for (;;) {
    const int ready = poll(watched, 2, timeoutMillis);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      ofLogError("ReaderThread") << "poll: " << std::strerror(errno) << "; the reader stops";
      return Stopping;
    }
    if (watched[0].revents != 0) return Stopping;
    if (ready == 0) return TimedOut;
    return Readable;  // data, an end, or an error: the read that follows tells which
  }
}
