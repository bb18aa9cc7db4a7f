// Whole-program tests of video walls: displays that each show their part of one canvas, at one
// time. Halves of a canvas drawn by two processes stitch, pixel for pixel, into the canvas drawn
// whole by a third, in every dialect, for the LED display, and on turned displays; two displays
// started apart show the same moment with the wall clock; a fleet fed from one MQTT broker
// (mosquitto, started by the test).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

namespace {

// Each dialect's shader, written the way published ones are: its coordinates over its size
// (gl_FragCoord, fragCoord, v_texcoord, surfacePosition), its time, and a pattern of 5-pixel
// cells that makes every part of the canvas look different.
struct DialectShader {
  const char* dialect;
  const char* file;
  const char* source;
};

const DialectShader kDialectShaders[] = {
    {"ledglow", "leds.frag",
     "precision highp float;\n"
     "uniform float time;\n"
     "uniform vec2 resolution;\n"
     "void main() {\n"
     "  vec2 cell = floor(gl_FragCoord.xy / 5.0);\n"
     "  float noise = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453 + time);\n"
     "  gl_FragColor = vec4(gl_FragCoord.xy / resolution, noise, 1.0);\n"
     "}\n"},
    {"shadertoy", "toy.glsl",
     "void mainImage(out vec4 color, in vec2 fragCoord) {\n"
     "  vec2 cell = floor(fragCoord / 5.0);\n"
     "  float noise = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453 + iTime);\n"
     "  color = vec4(fragCoord / iResolution.xy, noise, 1.0);\n"
     "}\n"},
    {"glslviewer", "viewer.frag",
     "#ifdef GL_ES\n"
     "precision highp float;\n"
     "#endif\n"
     "uniform float u_time;\n"
     "uniform vec2 u_resolution;\n"
     "varying vec2 v_texcoord;\n"
     "void main() {\n"
     "  vec2 cell = floor(gl_FragCoord.xy / 5.0);\n"
     "  float noise = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453 + u_time);\n"
     "  gl_FragColor = vec4(gl_FragCoord.xy / u_resolution, floor(v_texcoord.x * 8.0) / 8.0 +\n"
     "                      noise / 8.0, 1.0);\n"
     "}\n"},
    {"glslsandbox", "sandbox.frag",
     "precision highp float;\n"
     "uniform float time;\n"
     "uniform vec2 resolution;\n"
     "varying vec2 surfacePosition;\n"
     "void main() {\n"
     "  vec2 cell = floor(gl_FragCoord.xy / 5.0);\n"
     "  float noise = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453 + time);\n"
     "  vec2 quarter = step(0.0, surfacePosition);\n"
     "  gl_FragColor = vec4(gl_FragCoord.xy / resolution, quarter.x * 0.5 + noise * 0.5, 1.0);\n"
     "}\n"},
    // A buffer holds the whole canvas: the pass that reads it finds each part where it would
    // on one display showing all of it.
    {"glslviewer", "buffer.frag",
     "#ifdef GL_ES\n"
     "precision highp float;\n"
     "#endif\n"
     "uniform sampler2D u_buffer0;\n"
     "uniform vec2 u_resolution;\n"
     "void main() {\n"
     "#ifdef BUFFER_0\n"
     "  vec2 cell = floor(gl_FragCoord.xy / 5.0);\n"
     "  float noise = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);\n"
     "  gl_FragColor = vec4(gl_FragCoord.xy / u_resolution, noise, 1.0);\n"
     "#else\n"
     "  gl_FragColor = texture2D(u_buffer0, gl_FragCoord.xy / u_resolution);\n"
     "#endif\n"
     "}\n"},
    {"the LED display", nullptr, nullptr},  // its own shader, from its data folder
};

// Pictures of a canvas 2560x720, or its halves: as the display shows them, which turned a
// quarter clockwise is 720 across and 2560 down.
struct Turn {
  int degrees;
  const char* fullScreen;  // the display showing the whole canvas
  const char* halfScreen;  // one showing half of it
};
const Turn kTurns[] = {{0, "2560x720", "1280x720"}, {90, "720x2560", "720x1280"}};

// One picture of a case: on an off-screen display of `screen`, showing `canvas` (none: the
// picture is the canvas), written to `picture`.
struct CanvasRender {
  const char* screen;
  const char* canvas;
  const char* picture;
};

// The pictures of `shader` with the time at 12.5 s, turned by `turn`, drawn by processes that
// run side by side; an empty picture, with a test failure, where one was not drawn.
std::vector<Picture> drawCanvases(const TempFolder& folder, const DialectShader& shader,
                                  const Turn& turn, const std::vector<CanvasRender>& renders) {
  std::vector<std::unique_ptr<ChildProcess>> children;
  for (const CanvasRender& render : renders) {
    std::vector<std::string> args = {"--time",     "12.5",
                                     "--mode",     render.screen,
                                     "--rotate",   std::to_string(turn.degrees),
                                     "--frames",   "2",
                                     "--snapshot", folder / render.picture};
    if (shader.file != nullptr) {
      args.insert(args.end(), {shader.file, "--dialect", shader.dialect});
    }
    if (*render.canvas != '\0') args.insert(args.end(), {"--canvas", render.canvas});
    children.push_back(std::make_unique<ChildProcess>(
        ledglowBinary(), args, offscreenEnvironment({"LEDGLOW_STANDIN_DISPLAY=2560x2560"}),
        folder.path()));
  }
  std::vector<Picture> pictures;
  for (size_t i = 0; i < renders.size(); i++) {
    const ChildResult result = children[i]->finish(120);
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.output;
    if (*renders[i].canvas != '\0') {
      EXPECT_NE(lineContaining(result, "[ledglow:notice] canvas 2560x720: this display shows"), -1)
          << result.output;
    }
    pictures.push_back(loadPng(folder / renders[i].picture));
  }
  return pictures;
}

// The pixels of `part` where they lie in `whole`: the first that differs, or "". `channels`:
// how many of red, green and blue are compared.
std::string differenceAt(const Picture& whole, const Picture& part, int left, int top,
                         int channels = 3) {
  for (int y = 0; y < part.height; y++) {
    for (int x = 0; x < part.width; x++) {
      const auto a = whole.at(left + x, top + y), b = part.at(x, y);
      for (int c = 0; c < channels; c++) {
        if (a[c] == b[c]) continue;
        return "at (" + std::to_string(x) + ", " + std::to_string(y) +
               ") of the part: " + std::to_string(b[0]) + "," + std::to_string(b[1]) + "," +
               std::to_string(b[2]) + " where the whole has " + std::to_string(a[0]) + "," +
               std::to_string(a[1]) + "," + std::to_string(a[2]);
      }
    }
  }
  return "";
}

// The time in the picture: 16 bits of its phase in a cycle of 4 s, in red and green.
const char* const kTimeInColour =
    "#ifdef GL_ES\n"
    "precision highp float;\n"
    "#endif\n"
    "uniform float u_time;\n"
    "void main() {\n"
    "  float step = floor(fract(u_time / 4.0) * 65536.0);\n"
    "  gl_FragColor = vec4(floor(step / 256.0) / 255.0, mod(step, 256.0) / 255.0, 0.0, 1.0);\n"
    "}\n";

double timeInColour(const Picture& picture) {
  const auto pixel = picture.at(picture.width / 2, picture.height / 2);
  return (pixel[0] * 256 + pixel[1]) / 65536.0 * 4.0;
}

// A TCP port on 127.0.0.1 that nothing listens on now, 0 when none was found.
int freeLocalPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  const bool bound = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                     getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  close(probe);
  return bound ? ntohs(address.sin_port) : 0;
}

// The red of the middle of what `display` shows now (it was started with LEDGLOW_SNAPSHOT at
// `picture`), or -1 when it did not draw a frame.
int redShown(ChildProcess& display, const std::string& picture) {
  if (!waitForAFrame(display, 10)) return -1;
  const Picture shown = loadPng(picture);
  return shown.empty() ? -1 : shown.at(shown.width / 2, shown.height / 2)[0];
}

}  // namespace

TEST(LedglowCanvas, HalvesStitchIntoTheWholeCanvasInEachDialectAndTurned) {
  TempFolder folder("ledglow_canvas_halves");
  for (const DialectShader& shader : kDialectShaders) {
    if (shader.file != nullptr) folder.write(shader.file, shader.source);
    for (const Turn& turn : kTurns) {
      SCOPED_TRACE(std::string(shader.dialect) + " turned " + std::to_string(turn.degrees));
      // The canvas whole, through the same program as its parts: a hash that turns the last bit
      // of its argument into another colour (as published shaders' noise does) still agrees.
      const std::vector<Picture> pictures =
          drawCanvases(folder, shader, turn,
                       {{turn.fullScreen, "2560x720+0+0", "whole.png"},
                        {turn.fullScreen, "", "plain.png"},
                        {turn.halfScreen, "2560x720+0+0", "left.png"},
                        {turn.halfScreen, "2560x720+1280+0", "right.png"}});
      const Picture &whole = pictures[0], &plain = pictures[1], &left = pictures[2],
                    &right = pictures[3];
      ASSERT_FALSE(whole.empty() || plain.empty() || left.empty() || right.empty());
      // Turned a quarter clockwise, the canvas's left half is at the top of the screen.
      const bool turned = turn.degrees == 90;
      EXPECT_EQ(differenceAt(whole, left, 0, 0), "");
      EXPECT_EQ(differenceAt(whole, right, turned ? 0 : 1280, turned ? 1280 : 0), "");
      // A canvas of the display's own size is what the display draws without one: the same
      // coordinates (red, green) everywhere.
      EXPECT_EQ(differenceAt(plain, whole, 0, 0, 2), "");
      // Not a picture that is the same everywhere: the halves differ.
      EXPECT_FALSE(left == right);
    }
  }
}

// Two displays started 1.3 s apart, each paced by its own refreshes at 60 Hz (neither in step
// with the other), asked for a picture at the same instant: with the wall clock they show the
// same moment, within the one frame that a refresh of either can be behind the other's.
TEST(LedglowClock, TwoDisplaysStartedApartShowTheSameMomentWithinOneFrame) {
  TempFolder folder("ledglow_clock_wall");
  folder.write("time.frag", kTimeInColour);
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  // An epoch a minute ago keeps the shader's float time precise to microseconds.
  const std::string clock = "wall:" + std::to_string(now.tv_sec - 60);
  auto start = [&](const char* picture) {
    return std::make_unique<ChildProcess>(
        ledglowBinary(),
        std::vector<std::string>{"time.frag", "--clock", clock, "--mode", "320x180@60"},
        offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + (folder / picture)}), folder.path());
  };
  std::unique_ptr<ChildProcess> first = start("first.png");
  usleep(1300 * 1000);
  std::unique_ptr<ChildProcess> second = start("second.png");
  // Each display's estimate rests on its flips from its second frame on, which it says.
  const char* const onFlips =
      "[ShaderClock:notice] wall clock: each frame's time is when the display shows it";
  for (ChildProcess* display : {first.get(), second.get()}) {
    ASSERT_TRUE(display->waitForOutput(onFlips, 60)) << display->output();
  }
  const size_t firstBefore = first->output().size(), secondBefore = second->output().size();
  first->signal(SIGUSR1);
  second->signal(SIGUSR1);
  ASSERT_TRUE(first->waitForOutput("snapshot written", 60, firstBefore)) << first->output();
  ASSERT_TRUE(second->waitForOutput("snapshot written", 60, secondBefore)) << second->output();
  // Read before the exit, which writes its own.
  const double a = timeInColour(loadPng(folder / "first.png"));
  const double b = timeInColour(loadPng(folder / "second.png"));
  first->signal(SIGTERM);
  second->signal(SIGTERM);
  const ChildResult firstResult = first->finish(30), secondResult = second->finish(30);
  for (const ChildResult* result : {&firstResult, &secondResult}) {
    EXPECT_TRUE(result->exited && result->exitStatus == 0) << result->output;
  }
  // On the 4 s cycle, the nearer way round.
  const double apart = std::fabs(std::remainder(a - b, 4.0));
  std::printf("the two displays' times %.4f s and %.4f s: %.1f ms apart\n", a, b, apart * 1000);
  EXPECT_LE(apart, 1.0 / 60 + 0.001);
}

// A fleet driven from one broker, as the README shows it: each display reads its values from
// mosquitto_sub through --uniforms -. One publish reaches both within a second; a broker that
// goes away leaves both drawing with the values they had, and one that comes back feeds them.
TEST(LedglowFleet, OnePublishReachesTwoDisplaysAndABrokerThatGoesLeavesThemDrawing) {
  if (std::system("command -v mosquitto_sub mosquitto_pub >/dev/null 2>&1") != 0 ||
      access("/usr/sbin/mosquitto", X_OK) != 0) {
    GTEST_SKIP() << "needs mosquitto and mosquitto-clients";
  }
  TempFolder folder("ledglow_fleet");
  folder.write("level.frag",
               "#ifdef GL_ES\n"
               "precision mediump float;\n"
               "#endif\n"
               "uniform float u_level;\n"
               "void main() { gl_FragColor = vec4(u_level, 0.0, 0.0, 1.0); }\n");
  const int port = freeLocalPort();
  ASSERT_NE(port, 0);
  folder.write("broker.conf", "listener " + std::to_string(port) +
                                  " 127.0.0.1\nallow_anonymous true\nlog_dest stderr\n");
  auto broker = std::make_unique<ChildProcess>(
      "/usr/sbin/mosquitto", std::vector<std::string>{"-c", folder / "broker.conf"});
  ASSERT_TRUE(broker->waitForOutput("running", 30)) << broker->output();
  const std::string where = "-h 127.0.0.1 -p " + std::to_string(port) + " -t ledglow/wall";

  // Each display: mosquitto_sub | ledglow level.frag --uniforms -
  struct Display {
    std::unique_ptr<ChildProcess> subscriber;
    std::unique_ptr<ChildProcess> player;
    std::string picture;
  };
  std::vector<Display> displays(2);
  for (size_t i = 0; i < displays.size(); i++) {
    int pipeline[2];
    ASSERT_EQ(pipe(pipeline), 0);
    const std::string subscribe = "exec mosquitto_sub " + where;
    displays[i].subscriber = std::make_unique<ChildProcess>([&] {
      dup2(pipeline[1], STDOUT_FILENO);
      close(pipeline[0]);
      close(pipeline[1]);
      execl("/bin/sh", "sh", "-c", subscribe.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    });
    displays[i].picture = folder / ("display" + std::to_string(i) + ".png");
    displays[i].player = std::make_unique<ChildProcess>(
        ledglowBinary(),
        std::vector<std::string>{"level.frag", "--uniforms", "-", "--mode", "320x180"},
        offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + displays[i].picture}), folder.path(),
        pipeline[0]);
    close(pipeline[0]);
    close(pipeline[1]);
    ASSERT_TRUE(displays[i].player->waitForOutput("snapshots go to", 60))
        << displays[i].player->output();
  }
  auto publish = [&](const std::string& line) {
    return std::system(("mosquitto_pub " + where + " -m '" + line + "'").c_str()) == 0;
  };
  auto everyDisplayShows = [&](int red) {
    for (Display& display : displays) {
      if (redShown(*display.player, display.picture) != red) return false;
    }
    return true;
  };
  // The subscriptions are made once a first value arrives.
  bool subscribed = false;
  for (int tries = 0; tries < 100 && !subscribed; tries++) {
    ASSERT_TRUE(publish("u_level,0.2"));
    subscribed = everyDisplayShows(51);
  }
  ASSERT_TRUE(subscribed) << displays[0].player->output() << displays[1].player->output();

  const auto published = std::chrono::steady_clock::now();
  ASSERT_TRUE(publish("u_level,0.6"));
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() - published < std::chrono::seconds(5)) {
    shown = everyDisplayShows(153);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - published).count();
  std::printf("one publish on both displays in %.0f ms\n", seconds * 1000);
  EXPECT_TRUE(shown);
  EXPECT_LT(seconds, 1.0);

  broker->signal(SIGTERM);
  EXPECT_TRUE(broker->finish(30).exited);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(everyDisplayShows(153)) << "the displays go on with the values they had";
  // mosquitto_sub connects again by itself: a broker back on its port feeds them again.
  broker = std::make_unique<ChildProcess>("/usr/sbin/mosquitto",
                                          std::vector<std::string>{"-c", folder / "broker.conf"});
  ASSERT_TRUE(broker->waitForOutput("running", 30)) << broker->output();
  bool fedAgain = false;
  for (int tries = 0; tries < 100 && !fedAgain; tries++) {
    ASSERT_TRUE(publish("u_level,1.0"));
    fedAgain = everyDisplayShows(255);
  }
  EXPECT_TRUE(fedAgain);
  broker->signal(SIGTERM);
  broker->finish(30);
  for (Display& display : displays) {
    display.player->signal(SIGTERM);
    const ChildResult result = display.player->finish(30);
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.output;
    display.subscriber->signal(SIGTERM);
    display.subscriber->finish(10);
  }
}
