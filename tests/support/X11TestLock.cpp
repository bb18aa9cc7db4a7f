#include "X11TestLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

X11TestLock::X11TestLock() {
  const char* display = std::getenv("DISPLAY");
  const std::string path =
      std::string("/tmp/ledglow-x11-tests") + (display ? display : "") + ".lock";
  fd = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) flock(fd, LOCK_EX);
}

X11TestLock::~X11TestLock() {
  if (fd >= 0) close(fd);
}
