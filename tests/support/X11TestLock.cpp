#include "X11TestLock.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Opened once, never closed: the process's own client keeps the server from resetting.
void keepTheServerUp(const char* display) {
  static Display* const held = display != nullptr ? XOpenDisplay(display) : nullptr;
  (void)held;
}

}  // namespace

X11TestLock::X11TestLock() {
  const char* display = std::getenv("DISPLAY");
  const std::string path =
      std::string("/tmp/ledglow-x11-tests") + (display ? display : "") + ".lock";
  fd = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) flock(fd, LOCK_EX);
  keepTheServerUp(display);
}

X11TestLock::~X11TestLock() {
  if (fd >= 0) close(fd);
}
