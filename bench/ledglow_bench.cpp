// ledglow_bench: frames per second and time to the first frame of the LED application on the
// runtime, beside a hand-written EGL loop that does the same GL work (RawLedLoop). Both run
// headless at 1280x720 on the same GL; the ratio shows what the runtime costs per frame.
//   ledglow_bench raw|runtime|raw-direct|raw-buffers [frames]   (default 300 frames)
// prints one line: "<loop> <frames/s> <seconds to the first frame> <frames/s of the whole run>".
// Frames are counted once GL has finished them. raw-direct draws the LED shader straight to the
// screen, wrapped as the shader player compiles it: the yardstick for the player (the shipped
// program, whose --frames N --fps reports the same whole-run rate); raw-buffers draws the passes
// of bench/two-buffers.frag as the player does on an OpenGL ES 3 context (its yardstick for that
// file). One loop per process, so that each starts from a fresh GL; scripts/run-benchmark.sh
// alternates them and compares.
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RawLedLoop.h"
#include "ShaderDialect.h"
#include "ShaderFile.h"
#include "ShaderSource.h"
#include "ofAppEGLWindow.h"
#include "ofAppRunner.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "testApp.h"

namespace {

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The EGL window, timed after every buffer swap and stopped after a fixed number of frames.
class BenchWindow : public ofAppEGLWindow {
 public:
  BenchWindow(Settings settings, int frames, std::chrono::steady_clock::time_point start)
      : ofAppEGLWindow(settings), frames(frames), start(start) {}

  BenchResult result;

 protected:
  void postDisplay() override {
    if (getFrameNum() == 1) {
      glFinish();
      result.secondsToFirstFrame = since(start);
      loopStart = std::chrono::steady_clock::now();
    }
    if (getFrameNum() == frames) {
      glFinish();
      result.framesPerSecond = (frames - 1) / since(loopStart);
      result.ok = true;
      ofEventArgs args;
      exit(args);  // ends the loop and tears EGL down
    }
  }

 private:
  int frames;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point loopStart;
};

BenchResult runRuntime(int frames) {
  const auto start = std::chrono::steady_clock::now();
  ofSetLogLevel(OF_LOG_WARNING);
  ofSetCurrentRenderer(std::make_shared<ofGLES2Renderer>("", "", true));
  ofAppEGLWindow::Settings settings;
  settings.displayLayer = "offscreen";  // like the raw loop
  auto window = std::make_shared<BenchWindow>(settings, frames, start);
  ofSetupOpenGL(window, 1280, 720, OF_WINDOW);
  ofSetDataPathRoot(LEDGLOW_DATA_DIR);
  auto app = std::make_shared<testApp>();
  ofSetAppPtr(app);
  ofResetElapsedTimeCounter();
  window->runAppViaInfiniteLoop(app.get());
  return window->result;
}

// The file's text, wrapped as the player compiles it: as `pass`, or as the main pass.
bool wrappedFile(const std::string& path, ofShaderDialect dialect, bool es300Context,
                 const ofPassWrapping& pass, std::string& source) {
  std::string text, error;
  if (!ShaderFile::read(path, text, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  source = ShaderDialect::wrapFragment(dialect, ShaderSource::fromText(path, text), es300Context,
                                       false, pass)
               .source;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string loop = argc > 1 ? argv[1] : "";
  const int frames = argc > 2 ? std::max(2, std::atoi(argv[2])) : 300;
  BenchResult result;
  if (loop == "raw") {
    result = runRawLedLoop(LEDGLOW_DATA_DIR, frames);
  } else if (loop == "runtime") {
    result = runRuntime(frames);
  } else if (loop == "raw-direct") {
    std::string fragment;
    if (!wrappedFile(std::string(LEDGLOW_DATA_DIR) + "LEDs.frag", ofShaderDialect::Ledglow, false,
                     {}, fragment)) {
      return 1;
    }
    result = runRawDirectLoop(LEDGLOW_DATA_DIR, fragment, frames);
  } else if (loop == "raw-buffers") {
    const std::string file = std::string(LEDGLOW_BENCH_DIR) + "two-buffers.frag";
    std::string passes[3];
    if (!wrappedFile(file, ofShaderDialect::GlslViewer, true, {"#define BUFFER_0\n", false},
                     passes[0]) ||
        !wrappedFile(file, ofShaderDialect::GlslViewer, true, {"#define BUFFER_1\n", false},
                     passes[1]) ||
        !wrappedFile(file, ofShaderDialect::GlslViewer, true, {}, passes[2])) {
      return 1;
    }
    result = runRawTwoBufferLoop(ShaderDialect::builtInVertex(ofShaderDialect::GlslViewer, false),
                                 passes, frames);
  } else {
    std::fprintf(stderr, "usage: ledglow_bench raw|runtime|raw-direct|raw-buffers [frames]\n");
    return 2;
  }
  if (!result.ok) {
    std::fprintf(stderr, "benchmark %s failed\n", loop.c_str());
    return 1;
  }
  std::printf("%s %.2f %.3f %.2f\n", loop.c_str(), result.framesPerSecond,
              result.secondsToFirstFrame, result.wholeRunFramesPerSecond);
  return 0;
}
