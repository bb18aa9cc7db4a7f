// ofKeyboardReader: turns the records of a Linux keyboard event device into key event records
// (pressed / released with a character or special-key code) and hands each to a sink. The EGL
// window runs one on its input worker and queues what it receives; tests feed it from pipes.
// Limits: a fixed US layout for codes below 102 and a few navigation keys above; other codes
// are logged and skipped. Shift and caps lock are tracked by the reader, not asked of the device.
// Not thread-safe: one thread reads at a time.
#pragma once

#include <functional>

#include "ofEventArgs.h"
#include "ofInputDevices.h"

class ofKeyboardReader {
 public:
  using Sink = std::function<void(const ofKeyEventArgs&)>;

  explicit ofKeyboardReader(Sink sink);

  // Forgets shift, caps lock, control and alt, as for a keyboard that has just been opened.
  void reset();

  // Ctrl+Alt+F1..F12 asks for virtual terminal 1..12 through `requested` instead of being a key:
  // the console's own keyboard, muted while the display runs, cannot switch terminals then.
  void onTerminalSwitch(std::function<void(int terminal)> requested);

  // Decodes every whole record now available on `fd` (non-blocking) and returns true; a missing
  // or failing device simply yields nothing.
  bool readEvents(int fd);

 private:
  void handleRecord(const input_event& record);
  // The key of a character key code below 102, after shift and caps lock.
  int characterKey(int code) const;

  Sink sink;
  ofKeyEventArgs keyEvent;  // its type survives records whose value is not a press or release
  bool shiftHeld = false;
  bool capsLockOn = false;
  bool controlHeld = false;
  bool altHeld = false;
  std::function<void(int)> terminalSwitch;
  ofInputDevices::PartialRecord partial;
};
