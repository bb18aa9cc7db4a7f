/*
 * Writes log text to standard output or standard error without letting a reader that does not read
 * hold up the caller. Before each write, follow() re-examines the descriptor and chooses how to
 * write: directly, through a reopened non-blocking description, or with non-blocking send.
 * writeWithoutBlocking keeps a renewable deadline for a line already begun and remembers when a
 * line was cut short. writeNow decides afresh on every call and keeps no state.
 */
#include "ofConsoleStream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

int64_t monotonicMillis() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole milliseconds, for example 2 s and 500000000 ns give 2500.
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// One write(2), or send(2) without waiting, repeated only when a signal interrupted it.
ssize_t writeOnce(int fd, const char* text, size_t length, bool socket) {
  // Returns the byte count, which may be partial, or -1 with errno set for any error other than
  // EINTR.
  for (;;) {
    const ssize_t written =
        socket ? send(fd, text, length, MSG_DONTWAIT) : ::write(fd, text, length);
    if (written >= 0 || errno != EINTR) return written;
  }
}

// For what cannot keep a reader waiting: regular files.
bool writeAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = writeOnce(fd, text, length, false);
    // A count of zero is treated as failure, so the loop cannot spin forever.
    if (written <= 0) return false;
    text += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

int openOwnDescription(const char* path) {
  // O_NOCTTY: a terminal opened again must not become the controlling terminal.
  return open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool waitsForAReader(const struct stat& target) {
  return S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode);
}

}  // namespace

ofConsoleStream& ofConsoleStream::standardOutput() {
  // Allocated and never freed, so no destructor runs at exit.
  static ofConsoleStream* stream = new ofConsoleStream(STDOUT_FILENO);  // used during exit
  return *stream;
}

ofConsoleStream& ofConsoleStream::standardError() {
  static ofConsoleStream* stream = new ofConsoleStream(STDERR_FILENO);
  return *stream;
}

ofConsoleStream::ofConsoleStream(int fd) : fd(fd) {
  // Built once here, so writeNow does no formatting.
  std::snprintf(reopenPath, sizeof(reopenPath), "/proc/self/fd/%d", fd);
}

bool ofConsoleStream::follow() {
  struct stat target;
  if (fstat(fd, &target) != 0) return false;
  // Still the same device and inode, so the chosen kind and ownFd are kept.
  if (kind != Kind::Unknown && target.st_dev == device && target.st_ino == inode) return true;
  if (ownFd >= 0) close(ownFd);
  ownFd = -1;
  device = target.st_dev;
  inode = target.st_ino;
  // A line cut short on the old target is not finished on the new one.
  owesNewline = false;
  if (S_ISSOCK(target.st_mode)) {
    kind = Kind::Socket;
  } else if (waitsForAReader(target)) {
    ownFd = openOwnDescription(reopenPath);
    // If the path cannot be opened again, writes fall back to the shared description.
    kind = ownFd >= 0 ? Kind::OwnDescription : Kind::Direct;
  } else {
    kind = Kind::Direct;
  }
  return true;
}

bool ofConsoleStream::write(const char* text, size_t length) {
  if (!follow()) return false;
  switch (kind) {
    case Kind::OwnDescription:
      return writeWithoutBlocking(ownFd, text, length);
    case Kind::Socket:
      return writeWithoutBlocking(fd, text, length);
    default:
      return writeAll(fd, text, length);
  }
}

bool ofConsoleStream::writeWithoutBlocking(int target, const char* text, size_t length) {
  const bool socket = kind == Kind::Socket;
  if (owesNewline) {
    if (writeOnce(target, "\n", 1, socket) != 1) return false;
    owesNewline = false;
  }
  // While giveUpAt is 0, a write that finds no room with nothing written breaks at once.
  int64_t giveUpAt = 0;  // while the reader makes no room
  size_t done = 0;
  while (done < length) {
    const ssize_t written = writeOnce(target, text + done, length - done, socket);
    if (written > 0) {
      done += static_cast<size_t>(written);
      // Every bit of progress renews the limit. For example, 40 of 100 bytes written, then a full
      // pipe, allows up to 500 ms of waiting for room.
      giveUpAt = monotonicMillis() + kFinishMillis;
      continue;
    }
    const bool full = written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    const int64_t left = giveUpAt - monotonicMillis();
    // Nothing written yet: drop the line now. Begun: wait for room, within the limit.
    if (done == 0 || !full || left <= 0) break;
    pollfd room = {target, POLLOUT, 0};
    // The poll result is not checked; the loop simply tries the write again.
    poll(&room, 1, static_cast<int>(left));
  }
  if (done > 0 && done < length) owesNewline = true;
  return done == length;
}

bool ofConsoleStream::writeNow(const char* text, size_t length) {
  struct stat target;
  if (fstat(fd, &target) != 0) return false;
  if (S_ISSOCK(target.st_mode)) {
    // A single send; a partial write counts as failure.
    return writeOnce(fd, text, length, true) == static_cast<ssize_t>(length);
  }
  if (!waitsForAReader(target)) return writeAll(fd, text, length);
  // A description of its own for this one line: the normal path's may be changing meanwhile.
  const int own = openOwnDescription(reopenPath);
  if (own < 0) return false;
  const bool whole = writeOnce(own, text, length, false) == static_cast<ssize_t>(length);
  // Closed right away, so writeNow leaves no descriptor behind.
  close(own);
  return whole;
}
