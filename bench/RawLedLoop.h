// RawLedLoop: the LED display's GL work written straight against EGL and GLES2, without the
// runtime: the same shaders, a framebuffer of the same size, one textured quad, a swap.
// The yardstick for what the runtime adds per frame.
#pragma once

#include <string>

struct BenchResult {
  double secondsToFirstFrame = 0;
  double framesPerSecond = 0;
  bool ok = false;
};

BenchResult runRawLedLoop(const std::string& dataDir, int frames);
