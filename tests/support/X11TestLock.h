// X11TestLock: the tests that put windows on the X server take turns. The whole suite shares
// one server (xvfb-run around ctest), where windows of two tests would lie on top of each
// other: a screenshot could show the other's window and a key typed through XTest could reach
// it. Held for the life of the object; a lock on a file, so it also orders test processes.
// It also keeps a connection to the server open for the rest of the process: Xvfb resets when
// its last client leaves, and a window opened during the reset fails, so the second window of
// one test process (or a program it starts after another) would fail now and then.
#pragma once

class X11TestLock {
 public:
  X11TestLock();
  ~X11TestLock();
  X11TestLock(const X11TestLock&) = delete;
  X11TestLock& operator=(const X11TestLock&) = delete;

 private:
  int fd = -1;
};
