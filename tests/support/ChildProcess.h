// ChildProcess: runs a piece of the test in a forked child, so that tests can watch the
// process end (exit status, signals, exit handlers) without ending the test runner.
// The child's stdout and stderr are captured together, in the order they were written.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct ChildResult {
  bool exited = false;    // ended through exit()/_exit() or a return from main
  int exitStatus = -1;    // valid when exited
  int termSignal = 0;     // the signal that killed it, when !exited
  bool timedOut = false;  // killed by the runner after the time limit
  std::string output;

  std::vector<std::string> lines() const;
  bool has(const std::string& line) const;     // an output line equal to line
  int indexOf(const std::string& line) const;  // first line equal to line, or -1
  int indexOfPrefix(const std::string& prefix) const;
};

class ChildProcess {
 public:
  // Forks and runs body in the child; if body returns, the child exits with status 0.
  explicit ChildProcess(std::function<void()> body);
  // Forks and executes a program with arguments and extra environment ("NAME=value"; a bare
  // "NAME" removes it). stdinFd, when not -1, becomes the child's standard input.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {},
               const std::string& workingDirectory = "", int stdinFd = -1);
  ~ChildProcess();

  pid_t pid() const { return childPid; }
  void signal(int sig) const;
  // Waits until the output from offset `from` on contains text, up to the time limit.
  bool waitForOutput(const std::string& text, double seconds = 20, size_t from = 0);
  // What the child wrote so far.
  const std::string& output() const { return collected; }
  // Waits for the end (killing the child after the limit) and returns what happened. A child
  // still there 10 s after SIGKILL (blocked in the kernel) is left behind: timed out, its output
  // saying so.
  ChildResult finish(double seconds = 30);

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

 private:
  void readAvailable(int timeoutMillis);

  pid_t childPid = -1;
  int outputFd = -1;
  std::string collected;
  bool finished = false;
  ChildResult result;
};

// Runs body in a child and returns how it ended.
ChildResult runInChild(std::function<void()> body, double seconds = 30);
