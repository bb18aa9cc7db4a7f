// RawLedLoop: the LED display's GL work written straight against EGL and GLES2, without the
// runtime: the same shaders, a framebuffer of the same size, one textured quad, a swap. Or, as
// the shader player draws it, the shader straight to the screen over the background, one quad
// and a swap. Or a shader with two buffers, as the player draws glslViewer's: each buffer a
// ping-pong pair of half-float textures, drawn in turn, then the main pass to the screen. The
// yardstick for what the runtime adds per frame.
#pragma once

#include <string>

struct BenchResult {
  double secondsToFirstFrame = 0;
  double framesPerSecond = 0;  // from the second frame to the last one's completion
  // Every frame, from the start of the first to the completion of the last: what the player's
  // --frames N --fps reports as its last line.
  double wholeRunFramesPerSecond = 0;
  bool ok = false;
};

// Through the framebuffer, as the LED display.
BenchResult runRawLedLoop(const std::string& dataDir, int frames);
// `fragmentSource` (as the player compiles it) straight to the screen.
BenchResult runRawDirectLoop(const std::string& dataDir, const std::string& fragmentSource,
                             int frames);
// The passes of a glslViewer shader with two buffers (`passSources`: buffer 0, buffer 1, main,
// as the player compiles them), u_buffer0 and u_buffer1 read by every pass.
BenchResult runRawTwoBufferLoop(const std::string& vertexSource,
                                const std::string (&passSources)[3], int frames);
