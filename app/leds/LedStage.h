// LedStage: the LEDs follow whatever the program draws: the player's shader (every dialect,
// every pass) and the LED display alike. It listens to the core events: in the draw event, right
// after the application drew the frame and before the cursor and the swap, it samples the picture
// (LedSampler), a little more often than the sender's turns come (--led-rate), so that each turn
// finds a new frame, and hands every sample whose frame has completed to the sender's thread
// (LedSender), which sends the newest at its turn; at the exit it has the sender end its streams.
// Its figures (FrameFigures) follow the frame rate in the --fps lines and the service status. Per
// frame: a clock reading, at most one sampling pass and one read of N texels, a copy of N x 4
// bytes; nothing allocates, nothing waits. Nothing at all without --leds.
// Main thread only (its listeners run there); made after the window, so that its exit listener
// runs after the window's (which no longer draws).
#pragma once

#include <memory>

#include "FrameFigures.h"
#include "LedOptions.h"
#include "LedSampler.h"
#include "LedSender.h"
#include "ofEventArgs.h"
#include "ofFramesInFlight.h"

class LedStage : public FrameFigures {
 public:
  // For `settings` (nothing without --leds), drawn on a context that has OpenGL ES 3 when
  // `es300`; `frames`: the window's frames in flight, which say which frames have completed.
  LedStage(const LedSettings& settings, const ofFramesInFlight& frames, bool es300);
  ~LedStage() override;
  LedStage(const LedStage&) = delete;
  LedStage& operator=(const LedStage&) = delete;

  bool active() const { return static_cast<bool>(sender); }
  // For tests and tools: the sender's running counts; null without LEDs.
  const LedSender::Figures* senderFigures() const { return sender ? &sender->figures() : nullptr; }
  size_t describe(char* text, size_t size, Mark& mark) const override;

 private:
  void draw(ofEventArgs& args);
  void exit(ofEventArgs& args);

  const ofFramesInFlight& frames;
  double period = 0;        // between the sender's turns
  double lastSampled = -1;  // when the last sample was taken
  double started = 0;       // for the first report
  std::unique_ptr<LedSampler> sampler;
  std::unique_ptr<LedSender> sender;
};
