// signal_window: how long after it is started the program has its signal handlers in place.
// Before that moment a termination signal takes its default action. Starts the program `runs`
// times (headless, output to /dev/null), watches /proc/PID/status until SIGINT shows as caught,
// kills it, and prints the median, 90th percentile and longest time from fork to handlers, in
// milliseconds. Run it with scripts/run-benchmark.sh.
//   signal_window PROGRAM [runs]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool catchesSigint(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return ((std::strtoull(line.c_str() + 7, nullptr, 16) >> (SIGINT - 1)) & 1) != 0;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: signal_window PROGRAM [runs]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 100;
  unsetenv("DISPLAY");
  setenv("LEDGLOW_DISPLAY", "offscreen", 1);
  std::vector<double> millis;
  for (int run = 0; run < runs; run++) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int nowhere = open("/dev/null", O_WRONLY);
      dup2(nowhere, STDOUT_FILENO);
      dup2(nowhere, STDERR_FILENO);
      execl(argv[1], argv[1], static_cast<char*>(nullptr));
      _exit(127);
    }
    while (!catchesSigint(pid)) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return 1;  // it never got there
      usleep(100);  // leaves the processor to the program
    }
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  std::sort(millis.begin(), millis.end());
  std::printf(
      "handlers in place after %.1f ms (median), %.1f ms (90%%), %.1f ms (longest) of %d starts\n",
      millis[millis.size() / 2], millis[millis.size() * 9 / 10], millis.back(), runs);
  return 0;
}
