// Whole-program tests of the frames the program reports: a shader slower than the screen is
// reported at the rate GL really draws it (measured here through glFinish on the same GL), its
// memory stays flat, and a snapshot and SIGTERM are prompt; --frames with --fps reports as it goes
// and once at the end; an off-screen display with a refresh rate paces to it.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

namespace {

// Several dozen milliseconds a frame at 640x360 on a software rasteriser: a shader slower than
// any screen, as heavy published shaders are.
const char* const kHeavyShader =
    "precision highp float;\n"
    "uniform vec2 u_resolution;\n"
    "uniform float u_time;\n"
    "void main() {\n"
    "  vec2 p = gl_FragCoord.xy / u_resolution;\n"
    "  float v = 0.0;\n"
    "  for (int i = 0; i < 160; i++) {\n"
    "    v += sin(p.x * float(i) + u_time) * cos(p.y * float(i) - u_time);\n"
    "  }\n"
    "  gl_FragColor = vec4(vec3(0.5 + 0.01 * v), 1.0);\n"
    "}\n";
const char* const kLightShader =
    "precision mediump float;\n"
    "uniform vec2 u_resolution;\n"
    "void main() { gl_FragColor = vec4(gl_FragCoord.xy / u_resolution, 0.0, 1.0); }\n";

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// Frames per second of `fragment` drawn over a width x height surface, each frame finished
// with glFinish before the next: what GL can really draw, for `seconds`.
double finishedFrameRate(const char* fragment, int width, int height, double seconds) {
  GLTestContext gl(width, height);
  if (!gl.ok()) return 0;
  const auto compile = [](GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
  };
  const GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER,
                                  "attribute vec2 position;\n"
                                  "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n"));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
  glBindAttribLocation(program, 0, "position");
  glLinkProgram(program);
  glUseProgram(program);
  glUniform2f(glGetUniformLocation(program, "u_resolution"), static_cast<float>(width),
              static_cast<float>(height));
  const GLint time = glGetUniformLocation(program, "u_time");
  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
  glEnableVertexAttribArray(0);
  glViewport(0, 0, width, height);
  int frames = 0;
  const double start = now();
  double elapsed = 0;
  for (; elapsed < seconds; elapsed = now() - start) {
    glUniform1f(time, static_cast<float>(elapsed));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
    frames++;
  }
  glDeleteProgram(program);
  return frames / elapsed;
}

// "VmRSS" or "VmHWM" of a process, in kB; -1 when it cannot be read.
long memoryOf(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

struct RateLine {
  int frames = 0;
  double seconds = 0, rate = 0;
  double median = -1, percentile99 = -1;  // ms; -1: not in the line
  long vblanksMissed = -1;                // -1: not in the line
};

// The "Rendered ..." lines of a run, in order.
std::vector<RateLine> rateLines(const ChildResult& result) {
  std::vector<RateLine> found;
  for (const std::string& line : result.lines()) {
    RateLine r;
    const int fields =
        std::sscanf(line.c_str(),
                    "[ledglow:notice] Rendered %d frames in %lf s (%lf fps; frame time median "
                    "%lf ms, 99th percentile %lf ms; %ld vblanks missed)",
                    &r.frames, &r.seconds, &r.rate, &r.median, &r.percentile99, &r.vblanksMissed);
    if (fields >= 3) found.push_back(r);
  }
  return found;
}

void sleepFor(double seconds) {
  const timespec pause = {static_cast<time_t>(seconds),
                          static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9)};
  nanosleep(&pause, nullptr);
}

}  // namespace

TEST(LedglowFrames, ASlowShaderIsReportedAtTheRateGlDrawsItWithFlatMemoryAndAPromptExit) {
  TempFolder folder("ledglow_frames_heavy");
  const std::string shader = folder.write("heavy.frag", kHeavyShader);
  const std::string snapshot = folder / "snapshot.png";
  ChildProcess child(
      ledglowBinary(),
      {shader, "--mode", "640x360", "--fps", "--snapshot", snapshot, "--log-level", "notice"},
      offscreenEnvironment());
  sleepFor(2);
  const long atTwoSeconds = memoryOf(child.pid(), "VmRSS");
  // The yardstick, the same shader at the same size with each frame finished by glFinish, runs
  // before and after the program's reports, alone: the program is stopped meanwhile.
  const auto yardstick = [&] {
    child.signal(SIGSTOP);
    const double rate = finishedFrameRate(kHeavyShader, 640, 360, 2);
    child.signal(SIGCONT);
    return rate;
  };
  const double before = yardstick();
  const size_t reportsFrom = child.output().size();
  sleepFor(6.5);
  child.waitForOutput("\n", 0.1, child.output().size());  // takes in what it wrote meanwhile
  ChildResult reported;
  reported.output = child.output().substr(reportsFrom);
  const double after = yardstick();

  // A snapshot asked for comes after at most the two frames in flight, and its encoding.
  const size_t asked = child.output().size();
  const double signalledUsr1 = now();
  child.signal(SIGUSR1);
  ASSERT_TRUE(child.waitForOutput("snapshot written to " + snapshot, 30, asked)) << child.output();
  const double snapshotSeconds = now() - signalledUsr1;
  const long peak = memoryOf(child.pid(), "VmHWM");
  const double signalled = now();
  child.signal(SIGTERM);
  const ChildResult result = child.finish(30);
  const double exitSeconds = now() - signalled;

  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  ASSERT_GT(before, 0) << "no GL context for the yardstick";
  const double finished = (before + after) / 2;
  const double frameSeconds = 1 / finished;
  EXPECT_LT(snapshotSeconds, 2 * frameSeconds + 2.0) << "frames take " << frameSeconds << " s";
  EXPECT_LT(exitSeconds, 2 * frameSeconds + 2.0) << "SIGTERM with at most two frames in flight";
  ASSERT_GT(atTwoSeconds, 0);
  EXPECT_LT(peak - atTwoSeconds, 30 * 1024) << "kB at 2 s: " << atTwoSeconds << ", peak " << peak;

  for (const RateLine& line : rateLines(result)) {
    EXPECT_GE(line.seconds, 2.0);
    EXPECT_NEAR(line.rate, line.frames / line.seconds, 0.1);
    EXPECT_GT(line.median, 0) << "frame times";
    EXPECT_GE(line.percentile99, line.median);
    EXPECT_EQ(line.vblanksMissed, -1) << "the off-screen display has no refresh without a rate";
  }
  // The first report after the yardstick counts the time the program was stopped.
  std::vector<RateLine> lines = rateLines(reported);
  ASSERT_GE(lines.size(), 3u) << result.output;
  lines.erase(lines.begin());
  std::sort(lines.begin(), lines.end(),
            [](const RateLine& a, const RateLine& b) { return a.rate < b.rate; });
  const double rate = lines[lines.size() / 2].rate;
  // Within a factor of two of what glFinish measured: another process on the machine moves
  // both, at different times; frames counted without waiting for them were 100 times more.
  EXPECT_GT(rate, 0.5 * std::min(before, after))
      << "glFinish measured " << before << " and " << after << " frames/s";
  EXPECT_LT(rate, 2 * std::max(before, after))
      << "glFinish measured " << before << " and " << after << " frames/s";
}

TEST(LedglowFrames, FramesWithFpsReportAsTheyGoAndOnceAtTheEndPacedToTheRateAsked) {
  TempFolder folder("ledglow_frames_paced");
  const std::string shader = folder.write("light.frag", kLightShader);
  const ChildResult result = ChildProcess(ledglowBinary(),
                                          {shader, "--mode", "320x180@60", "--frames", "300",
                                           "--fps", "--log-level", "notice"},
                                          offscreenEnvironment())
                                 .finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const std::vector<RateLine> lines = rateLines(result);
  ASSERT_GE(lines.size(), 2u) << result.output;
  for (size_t i = 0; i + 1 < lines.size(); i++) {
    EXPECT_LE(lines[i].rate, 60.5) << "never faster than the display";
    EXPECT_GE(lines[i].vblanksMissed, 0) << "a display with a rate counts its refreshes";
    EXPECT_GE(lines[i].median, 16.0);
  }
  // The whole run: every frame, from the first one's start to the last one's completion.
  const RateLine& whole = lines.back();
  EXPECT_EQ(whole.frames, 300);
  EXPECT_GE(whole.seconds, 299 / 60.0);
  EXPECT_LE(whole.rate, 60.5);
  EXPECT_EQ(whole.median, -1) << "the last line is the run's rate alone";
  EXPECT_NE(result.output.find("Rendered 300 frames in "), std::string::npos);
}
