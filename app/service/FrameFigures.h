// FrameFigures: figures another room adds to the reports on the frames, the --fps lines
// (FrameWatch) and the service status (ServiceNotifier): the LED frames sent, for example. Each
// report keeps a Mark of its own, so that the figures it gives cover the time since its own last
// report. Written into the caller's buffer without allocating: the status goes out every second.
#pragma once

#include <cstddef>
#include <cstdint>

class FrameFigures {
 public:
  // What a report saw last time; the figures fill it in, the report only keeps it.
  struct Mark {
    double seconds = -1;  // ofGetMonotonicSeconds() then; -1: never
    int64_t counts[4] = {};
  };

  virtual ~FrameFigures() = default;

  // Writes the figures since `mark` ("LEDs: 88 frames sent (44.0 a second), 0 packets
  // dropped") into `text`, at most `size` bytes with its terminating zero, and moves `mark` to
  // now. Returns the length written (0: nothing to say).
  virtual size_t describe(char* text, size_t size, Mark& mark) const = 0;
};
