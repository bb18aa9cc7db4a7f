// PseudoTerminal: a terminal for a test to hand to a program as its standard input, as a
// console would be, and to inspect afterwards: is echo on, and what `stty -a` says about it.
// Opened with echo on (the system's default); closed when the object dies.
#pragma once

#include <string>

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();

  bool ok() const { return terminal >= 0; }
  // The terminal end, for the program's standard input.
  int fd() const { return terminal; }
  bool echoOn() const;
  // Waits up to `seconds` for echo to be switched off by the program.
  bool waitForEchoOff(double seconds = 5) const;
  // Every setting, as `stty -a` prints it.
  std::string settings() const;

  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

 private:
  int master = -1;
  int terminal = -1;
  std::string path;
};
