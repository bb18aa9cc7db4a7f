// ofFramePacing: the arithmetic of the frame limiter and of the frame-rate statistics, kept
// apart from the loop so that it can be checked without waiting for real time to pass.
#pragma once

#include <cstdint>

// (1 / fps) * 1000 in float, truncated: 60 -> 16, 30 -> 33, 24 -> 41, 2000 -> 0.
int ofMillisPerFrame(float fps);

// Microseconds the update pass sleeps when diffMillis ms passed since the last pacing step,
// or -1 when it does not sleep (the frame already took longer than its period). Never more
// than one period, even when the clock went backwards.
int64_t ofPacingSleepMicros(int32_t millisPerFrame, int32_t diffMillis);

// Milliseconds between two readings of the low 32 bits of the elapsed-millisecond clock,
// correct across the wrap of those 32 bits.
int32_t ofMillisSince(uint32_t previous, uint32_t now);

// One update pass at timeNow after one at timeThen (elapsed seconds). Passes closer than
// 10 microseconds leave fps and frameRate as they are; the moving average weighs the newest
// sample 0.1. lastFrameTime always takes the difference.
void ofUpdateFrameRate(float timeNow, float timeThen, float& fps, float& frameRate,
                       double& lastFrameTime);
