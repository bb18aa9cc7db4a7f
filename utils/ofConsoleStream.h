// ofConsoleStream: how the console logger writes to standard output or standard error without
// ever blocking its caller. A pipe or terminal nobody reads fills up; a program that then waits
// in write() stops drawing and cannot even log its way out of a signal. So:
//
// - Pipes and character devices (terminals, /dev/null) are written through a description of
//   their own, opened from /proc/self/fd/N with O_NONBLOCK: the process's shared description
//   keeps its flags, and the shell or supervisor that handed it over notices nothing. Sockets
//   (a journal's stream) take send(MSG_DONTWAIT). Regular files are written as they are: a
//   file's offset lives in the shared description, and writing to a file does not wait for a
//   reader.
// - A line that finds no room at all is dropped and counted. A line that has begun is finished
//   as long as the reader makes room, so that a reader who keeps up gets every line whole,
//   however long; once no room has come for kFinishMillis the rest is dropped, the line counted,
//   and the next line starts on a line of its own.
// - What the descriptor refers to is checked before every line, so a redirection (a test's
//   capture, a forked child's pipe) is followed.
//
// write() is for callers serialised by the logger's lock; writeNow() is async-signal-safe.
// Limits: when /proc is missing, or the description cannot be opened again, a pipe or terminal
// is written as it is and may block as it always did.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>

class ofConsoleStream {
 public:
  static constexpr int kFinishMillis = 500;

  static ofConsoleStream& standardOutput();
  static ofConsoleStream& standardError();

  // True when the whole text went out.
  bool write(const char* text, size_t length);
  // One attempt that never waits; uses nothing but async-signal-safe calls.
  bool writeNow(const char* text, size_t length);

  // Lines the caller gave up on, until reported.
  void countDropped() { droppedLines.fetch_add(1); }
  unsigned dropped() const { return droppedLines.load(); }
  void forgetDropped(unsigned reported) { droppedLines.fetch_sub(reported); }

  ofConsoleStream(const ofConsoleStream&) = delete;
  ofConsoleStream& operator=(const ofConsoleStream&) = delete;

 private:
  enum class Kind { Unknown, Direct, OwnDescription, Socket };

  explicit ofConsoleStream(int fd);
  // Re-examines fd when it no longer refers to what it did; false when it is closed.
  bool follow();
  bool writeWithoutBlocking(int target, const char* text, size_t length);

  const int fd;
  char reopenPath[32];  // "/proc/self/fd/N", prepared for writeNow()
  Kind kind = Kind::Unknown;
  dev_t device = 0;
  ino_t inode = 0;
  int ownFd = -1;            // the description of our own, when kind is OwnDescription
  bool owesNewline = false;  // a line was cut short: the next one starts with "\n"
  std::atomic<unsigned> droppedLines{0};
};
