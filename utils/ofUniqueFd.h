// ofUniqueFd: the one owner of a file descriptor; closes it when it dies or is reset. -1 means
// none. Move-only, like the descriptor it owns.
#pragma once

#include <unistd.h>

#include <utility>

class ofUniqueFd {
 public:
  ofUniqueFd() = default;
  explicit ofUniqueFd(int fd) : fd(fd) {}
  ofUniqueFd(ofUniqueFd&& other) noexcept : fd(other.release()) {}
  ofUniqueFd& operator=(ofUniqueFd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~ofUniqueFd() { reset(); }

  int get() const { return fd; }
  explicit operator bool() const { return fd >= 0; }

  // Closes the descriptor held, if any, and takes `newFd`.
  void reset(int newFd = -1) {
    if (fd >= 0) ::close(fd);
    fd = newFd;
  }
  // Gives the descriptor up without closing it.
  int release() { return std::exchange(fd, -1); }
  // Closes now; false when closing reported an error (a write may fail only then).
  bool close() { return ::close(release()) == 0; }

  ofUniqueFd(const ofUniqueFd&) = delete;
  ofUniqueFd& operator=(const ofUniqueFd&) = delete;

 private:
  int fd = -1;
};
