// ofMouseReader: turns the records of a Linux mouse event device into mouse event records and
// hands each to a sink. Motion is scaled, accumulated (relative axes) or taken as is (absolute
// axes), clamped to the window and reported once per synchronisation record; button presses and
// releases are reported at once, with `button` holding the mask of held buttons (1 left,
// 2 middle, 4 right). The EGL window runs one on its input worker; tests feed it from pipes.
// Limits: only the x and y axes are understood (wheels are logged and skipped); the position
// starts at (0, 0) and is never reset. Not thread-safe: one thread reads at a time.
#pragma once

#include <functional>

#include "ofEventArgs.h"
#include "ofInputDevices.h"

class ofMouseReader {
 public:
  using Sink = std::function<void(const ofMouseEventArgs&)>;

  ofMouseReader(Sink sink, float scaleX, float scaleY);

  // Forgets the held buttons, as for a mouse that has just been opened.
  void reset();

  // Decodes every whole record now available on `fd` (non-blocking), clamping the pointer to
  // 0..maxX and 0..maxY, and returns true; a missing or failing device simply yields nothing.
  bool readEvents(int fd, float maxX, float maxY);

  int getButtons() const { return buttons; }

 private:
  void handleRecord(const input_event& record, float maxX, float maxY);
  void moveAxis(const input_event& record, float maxX, float maxY);
  void changeButton(const input_event& record);

  Sink sink;
  float scaleX;
  float scaleY;
  ofMouseEventArgs mouseEvent;  // x and y carry the pointer position from one record to the next
  int buttons = 0;
  // Motion seen since the last synchronisation record; kept across reads, so a motion whose
  // synchronisation record arrives with the next read is still reported.
  bool motionPending = false;
  ofInputDevices::PartialRecord partial;
};
