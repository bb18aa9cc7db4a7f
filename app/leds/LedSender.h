// LedSender: the LED sender's thread, which the frame loop only hands frames to. The frame loop
// copies each sampled frame (RGBA, 4 bytes an LED) into the sender's back buffer and publishes
// it: three buffers take turns under a lock held for a swap, so neither side ever waits for the
// other, and the sender always takes the newest frame. The thread turns a frame into each group's
// channels (LedColours, the power limit over the whole frame), packs them for each output
// (LedPackets) and sends them (LedDestination):
//   - at most --led-rate frames a second: a frame that comes sooner waits for its turn, and a
//     newer one that comes meanwhile takes its place; the turns keep to the rate on average;
//   - a frame that has not changed is sent again once a second, for receivers that let go of a
//     source after 2.5 s of silence;
//   - on an orderly end, what the protocols send then (sACN: three stream-terminated packets a
//     universe) goes out before the thread ends.
// Its figures (frames sent, packets sent and dropped, outputs failing) are counters anyone may
// read; at the end it says them, with the CPU time its thread took a frame. Signals stay the main
// thread's: the thread blocks them. Nothing allocates per frame, on either side. Limits: stop()
// waits at most kStopSeconds for the thread (a name being looked up cannot be cut short); past that
// the thread is left to end with the process, the state it uses kept alive.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "LedOptions.h"

class LedSender {
 public:
  static constexpr double kStopSeconds = 2;
  static constexpr double kResendSeconds = 1;

  // Running counts, readable from any thread.
  struct Figures {
    std::atomic<int64_t> framesSent{0};
    std::atomic<int64_t> packetsSent{0};
    std::atomic<int64_t> packetsDropped{0};
    std::atomic<int> outputsFailing{0};
    int outputs = 0;
  };

  explicit LedSender(const LedSettings& settings);
  ~LedSender();
  LedSender(const LedSender&) = delete;
  LedSender& operator=(const LedSender&) = delete;

  // Starts the thread; false (said) when it cannot.
  bool start();
  // The frame loop's side: the buffer to fill with a frame (leds x 4 bytes, RGBA), then
  // publish() hands it over.
  uint8_t* frameToFill();
  void publish();
  // Sends the end and stops the thread (see kStopSeconds); nothing when it never started.
  void stop();

  const Figures& figures() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared;
  bool running = false;
};
