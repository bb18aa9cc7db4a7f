/*
 * Runs a function or a program in a forked child whose stdout and stderr share one pipe, which the
 * parent reads into `collected` as output arrives. waitForOutput polls that pipe until a text
 * appears. finish reaps the child within a deadline, kills it on timeout, drains the pipe and
 * stores the outcome in a ChildResult that later calls return unchanged. The destructor kills and
 * reaps a child that was never finished.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

namespace {

int makeOutputPipe(int fds[2]) {
  if (pipe(fds) != 0) return -1;
  return 0;
}

void redirectOutput(int writeFd) {
  // Flushed before dup2, so that output the parent had buffered before the fork is not written
  // later into the child's pipe.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(writeFd, STDOUT_FILENO);
  dup2(writeFd, STDERR_FILENO);
  close(writeFd);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Kills the child and waits for its end, for a while: a process blocked in the kernel (a driver
// that does not answer) is not ended even by SIGKILL, and must not keep the test waiting for
// ever. False when it did not end.
bool killAndReap(pid_t pid, int& status) {
  kill(pid, SIGKILL);
  const auto start = std::chrono::steady_clock::now();
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (secondsSince(start) > 10) return false;
    usleep(20000);
  }
  return true;
}

}  // namespace

// A last line without a newline is still returned.
std::vector<std::string> ChildResult::lines() const {
  std::vector<std::string> all;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) all.push_back(line);
  return all;
}

bool ChildResult::has(const std::string& line) const { return indexOf(line) >= 0; }

// Matches whole lines exactly and returns the first one's index, or -1; each call splits the
// output again.
int ChildResult::indexOf(const std::string& line) const {
  std::vector<std::string> all = lines();
  for (size_t i = 0; i < all.size(); i++) {
    if (all[i] == line) return static_cast<int>(i);
  }
  return -1;
}

int ChildResult::indexOfPrefix(const std::string& prefix) const {
  std::vector<std::string> all = lines();
  for (size_t i = 0; i < all.size(); i++) {
    if (all[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  }
  return -1;
}

ChildProcess::ChildProcess(std::function<void()> body) {
  int fds[2];
  // No process is forked when the pipe cannot be made.
  if (makeOutputPipe(fds) != 0) return;
  childPid = fork();
  if (childPid == 0) {
    close(fds[0]);
    redirectOutput(fds[1]);
    body();
    // std::exit flushes the child's streams into the pipe before it ends.
    std::exit(0);
  }
  close(fds[1]);
  outputFd = fds[0];
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment,
                           const std::string& workingDirectory, int stdinFd)
    : ChildProcess([&] {
        // In the child: the references stay valid until execv replaces the process.
        if (stdinFd >= 0) dup2(stdinFd, STDIN_FILENO);
        // Puts the child in its own process group.
        setpgid(0, 0);
        // Exit status 127 marks a child that could not change directory or start the program.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
        for (const std::string& entry : environment) {
          std::string::size_type equals = entry.find('=');
          // An entry without '=' removes that variable; NAME=value sets it over the inherited one.
          if (equals == std::string::npos) {
            unsetenv(entry.c_str());
          } else {
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
          }
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
      }) {}

ChildProcess::~ChildProcess() {
  int status = 0;
  if (!finished && childPid > 0) killAndReap(childPid, status);
  if (outputFd >= 0) close(outputFd);
}

void ChildProcess::signal(int sig) const {
  if (childPid > 0) kill(childPid, sig);
}

void ChildProcess::readAvailable(int timeoutMillis) {
  if (outputFd < 0) return;
  pollfd waiting = {outputFd, POLLIN, 0};
  // On a timeout nothing is read. A read of 0 means every writer has closed the pipe: outputFd
  // becomes -1, which ends the reading loops in waitForOutput and finish.
  if (poll(&waiting, 1, timeoutMillis) <= 0) return;
  char chunk[4096];
  ssize_t got = read(outputFd, chunk, sizeof(chunk));
  if (got > 0) {
    collected.append(chunk, static_cast<size_t>(got));
  } else if (got == 0) {
    close(outputFd);
    outputFd = -1;
  }
}

bool ChildProcess::waitForOutput(const std::string& text, double seconds, size_t from) {
  auto start = std::chrono::steady_clock::now();
  auto found = [&] { return collected.find(text, from) != std::string::npos; };
  while (!found()) {
    // found() is checked once more, so text from the last read still counts after the deadline.
    if (secondsSince(start) > seconds || outputFd < 0) return found();
    readAvailable(50);
  }
  return true;
}

ChildResult ChildProcess::finish(double seconds) {
  // Repeated calls return the stored result.
  if (finished) return result;
  auto start = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    readAvailable(20);
    // Reading and reaping alternate, so a child blocked writing to a full pipe can still go on and
    // exit.
    pid_t done = waitpid(childPid, &status, WNOHANG);
    if (done == childPid) break;
    if (secondsSince(start) > seconds) {
      result.timedOut = true;
      if (!killAndReap(childPid, status)) {
        // Such a result has timedOut set and exited false.
        collected += "\n[still there 10 s after SIGKILL: blocked in the kernel]\n";
        finished = true;
        result.output = collected;
        return result;
      }
      break;
    }
  }
  // Drain what is left; a grandchild still holding the pipe must not keep us here.
  auto drainStart = std::chrono::steady_clock::now();
  while (outputFd >= 0 && secondsSince(drainStart) < 2) readAvailable(100);
  finished = true;
  result.output = collected;
  // The child either exited with a status or was ended by a signal.
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.termSignal = WTERMSIG(status);
  }
  return result;
}

// The child is already finished when it is destroyed, so its destructor only closes the pipe.
ChildResult runInChild(std::function<void()> body, double seconds) {
  ChildProcess child(std::move(body));
  return child.finish(seconds);
}
