// ofVirtualTerminal: the Linux virtual terminal the display runs from, while the display shows
// on the console. While it is open:
// - its keyboard is muted (K_OFF): keys reach the display through evdev, never the shell behind
//   it, which would run them as commands after the program ends;
// - it is in graphics mode (KD_GRAPHICS): the console's text does not draw over the display;
// - switching to another terminal is handled by the program (VT_PROCESS): asked to switch away,
//   the display gives the screen up, then the switch is allowed; switched back, the display takes
//   the screen again. Ctrl+Alt+Fn, which the muted keyboard no longer switches on, is asked for
//   through switchTo(). Opened while another terminal is on the screen, the display waits to be
//   switched to.
// What it changed is put back when it is closed or dies, and by the emergency restores on the
// paths that cannot run destructors (ofEmergencyRestore).
// Only standard input is taken, and only when it is a virtual terminal (not a pseudo-terminal, a
// pipe or a file). Main thread only.
#pragma once

#include <linux/vt.h>

#include "ofEmergencyRestore.h"
#include "ofNativeLayer.h"
#include "ofUniqueFd.h"

class ofVirtualTerminal {
 public:
  ofVirtualTerminal() = default;
  ~ofVirtualTerminal() { close(); }

  // Takes standard input's terminal when it is a virtual one; false (and nothing changed)
  // otherwise.
  bool open();
  void close();
  bool isOpen() const { return static_cast<bool>(terminal); }
  // The display's terminal is the one on the screen; when it is not, the display must not take
  // the screen.
  bool isShown() const { return shown; }

  // Once per frame: answers the terminal's switch requests, giving `layer`'s screen up before a
  // switch away is allowed and taking it back once the switch back is done.
  void handleSwitches(ofNativeLayer& layer);
  // Shows terminal `number` (1, 2, ...), as Ctrl+Alt+Fn would.
  void switchTo(int number);

  ofVirtualTerminal(const ofVirtualTerminal&) = delete;
  ofVirtualTerminal& operator=(const ofVirtualTerminal&) = delete;

 private:
  // What open() found, for close() and the emergency restore.
  struct Saved {
    int fd = -1;
    int keyboardMode = 0;
    int displayMode = 0;
    vt_mode switching = {};
  };
  static void restore(void* saved);

  ofUniqueFd terminal;
  Saved saved;
  ofEmergencyRestore emergency;
  bool shown = true;
};
