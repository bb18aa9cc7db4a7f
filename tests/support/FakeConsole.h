// FakeConsole: the shipped program on a console made of fakes, for whole-program tests of what
// it changes there: a temporary folder of FIFOs named like the kernel's by-path links of a
// keyboard and a mouse is bound over /dev/input in a private mount namespace (unshare -m), and
// a pseudo-terminal is its standard input, as a console would be. Needs root (mount
// namespaces); available() says whether this machine allows it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PseudoTerminal.h"
#include "TempFolder.h"

class FakeConsole {
 public:
  FakeConsole();
  ~FakeConsole();

  static bool available();

  // The program (with `args` and the extra `environment`) on the fake devices, its standard
  // input the terminal, no core files.
  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& environment,
                                      const std::vector<std::string>& args = {}) const;
  // The program opened the devices (it logged the keyboard's name): the FIFOs have a reader.
  void openWriters();
  // One input event to the keyboard or the mouse.
  bool writeEvent(int fd, int type, int code, int value) const;

  TempFolder folder{"ledglow_input"};  // the FIFOs, and room for the test's own files
  PseudoTerminal terminal;
  std::string keyboardPath, mousePath;
  int keyboard = -1, mouse = -1;

  FakeConsole(const FakeConsole&) = delete;
  FakeConsole& operator=(const FakeConsole&) = delete;
};
