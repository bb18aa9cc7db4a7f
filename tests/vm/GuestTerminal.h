// GuestTerminal: a virtual terminal of the test guest seen from outside the program that runs on
// it: its modes (the keyboard's, text or graphics, who answers switches), whether it is on the
// screen, a switch to it as chvt makes, and what was typed on it that nobody read.
// Each look opens the terminal anew: when the session that had it as its controlling terminal
// ends, the kernel hangs up every descriptor open on it.
#pragma once

#include <ostream>
#include <string>

#include "ofUniqueFd.h"

class GuestTerminal {
 public:
  struct Modes {
    int keyboard = -1;   // K_XLATE, K_UNICODE, K_OFF ...
    int display = -1;    // KD_TEXT or KD_GRAPHICS
    int switching = -1;  // VT_AUTO or VT_PROCESS
    bool operator==(const Modes& other) const;
  };

  explicit GuestTerminal(int number);

  bool exists() const;
  const std::string& path() const { return devicePath; }
  Modes modes() const;
  bool isShown() const;
  // Switches the screen to this terminal; false when it is not shown within `seconds` (the
  // program on the terminal it leaves may take that long to let it go).
  bool show(double seconds) const;
  bool waitUntilShown(double seconds) const;
  // Complete lines typed on it and not read; discardInput() drops them.
  int pendingInput() const;
  void discardInput() const;

  // In a child about to run a console program: a session of its own with the terminal at `path`
  // as its controlling terminal and standard input, as openvt and a systemd unit's TTYPath= give
  // it. False (with errno) when that cannot be had.
  static bool becomeControllingTerminal(const std::string& path);

 private:
  ofUniqueFd openDevice() const;

  int number;
  std::string devicePath;
};

std::ostream& operator<<(std::ostream& out, const GuestTerminal::Modes& modes);
