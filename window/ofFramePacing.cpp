/*
 * Turns a target rate into a whole-millisecond period, sleeps off what is left of it, and smooths
 * the measured rate.
 */
#include "ofFramePacing.h"

int ofMillisPerFrame(float fps) { return static_cast<int>((1.0f / fps) * 1000.0f); }

int64_t ofPacingSleepMicros(int32_t millisPerFrame, int32_t diffMillis) {
  // Returns -1 when the frame overran its period; the caller then skips sleeping.
  if (diffMillis > millisPerFrame) return -1;
  // A clock that stepped back gives a negative span: sleep one period, not the jump.
  if (diffMillis < 0) diffMillis = 0;
  return static_cast<int64_t>(millisPerFrame - diffMillis) * 1000;
}

int32_t ofMillisSince(uint32_t previous, uint32_t now) {
  // Unsigned subtraction survives wraparound: previous 4294967290 and now 6 give 12.
  return static_cast<int32_t>(now - previous);
}

void ofUpdateFrameRate(float timeNow, float timeThen, float& fps, float& frameRate,
                       double& lastFrameTime) {
  const double diff = static_cast<double>(timeNow - timeThen);
  if (diff > 0.00001) {
    fps = static_cast<float>(1.0 / diff);
    // Each new sample weighs one tenth of the running rate.
    frameRate = fps * 0.1f + frameRate * 0.9f;
  }
  lastFrameTime = diff;
}
