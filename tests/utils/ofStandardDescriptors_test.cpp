// Standard descriptors opened on /dev/null where a program was started without them, so that
// the next file it opens never takes their numbers. Each case runs in a forked child.
#include "ofStandardDescriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

bool isDevNull(int fd) {
  struct stat opened, devNull;
  return fstat(fd, &opened) == 0 && stat("/dev/null", &devNull) == 0 && S_ISCHR(opened.st_mode) &&
         opened.st_rdev == devNull.st_rdev;
}

int accessMode(int fd) { return fcntl(fd, F_GETFL) & O_ACCMODE; }

}  // namespace

TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNullAndOpenOnesLeftAlone) {
  const std::vector<std::vector<int>> closedSets = {{0}, {1}, {2}, {0, 1, 2}, {1, 2}, {0, 2}, {}};
  for (const std::vector<int>& closed : closedSets) {
    std::string name = "closed:";
    for (int fd : closed) name += " " + std::to_string(fd);
    // The child reports on a pipe of its own, kept above the standard numbers.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const int reportFd = fcntl(report[1], F_DUPFD, 10);
    close(report[1]);
    ChildResult result = runInChild([&] {
      for (int fd : closed) close(fd);
      ofOpenStandardDescriptors();
      const int next = open("/dev/zero", O_RDONLY);
      std::string verdict;
      for (int fd = 0; fd <= 2; fd++) {
        const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
        const bool right =
            !wasClosed || (isDevNull(fd) && accessMode(fd) == (fd == 0 ? O_RDONLY : O_WRONLY));
        verdict += right ? "." : std::to_string(fd);
      }
      verdict += next > 2 ? " next " : " next took a standard number ";
      const ssize_t ignored = write(reportFd, verdict.data(), verdict.size());
      (void)ignored;
      _exit(0);
    });
    close(reportFd);
    char got[64] = {};
    const ssize_t length = read(report[0], got, sizeof(got) - 1);
    close(report[0]);
    ASSERT_TRUE(result.exited) << name;
    EXPECT_EQ(std::string(got, length > 0 ? static_cast<size_t>(length) : 0), "... next ") << name;
  }
}
