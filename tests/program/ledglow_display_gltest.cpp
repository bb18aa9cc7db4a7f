// Whole-program tests of the display options on the off-screen layer and in X11: --mode (the
// size drawn, which must fit), --fullscreen (the display's whole size; in X11 a window covering
// the screen), --rotate (the picture turned clockwise, the shader seeing the turned size), the
// line that says the size, the X11 window's title and class, X11's keys in Shadertoy's keyboard
// texture, and a shader's buffers made again as the window changes size. The console's modes,
// card and connector are tested in the virtual machine (tests/vm/).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Picture.h"
#include "ScopedEnvironment.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

namespace {

using RGB = std::array<int, 3>;

// Red across the picture, green up it, from the drawing size the shader is given.
const char* const kGradient =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "  fragColor = vec4(fragCoord / iResolution.xy, 0.0, 1.0);\n"
    "}\n";
// The drawing size itself, as colour: red 1 for 2000 pixels across, green for 2000 up.
const char* const kSize =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "  fragColor = vec4(iResolution.xy / 2000.0, 0.0, 1.0);\n"
    "}\n";

ChildResult run(const std::vector<std::string>& args,
                const std::vector<std::string>& environment = offscreenEnvironment()) {
  ChildProcess child(ledglowBinary(), args, environment);
  return child.finish(120);
}

// A picture of the shader `source` with the options `args`, off-screen.
Picture snapshotOf(const TempFolder& folder, const char* source,
                   const std::vector<std::string>& args) {
  std::vector<std::string> all = {folder.write("shader.frag", source), "--frames", "2",
                                  "--snapshot", folder / "picture.png"};
  all.insert(all.end(), args.begin(), args.end());
  const ChildResult result = run(all);
  EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.output;
  return loadPng(folder / "picture.png");
}

}  // namespace

TEST(LedglowDisplay, ModeIsTheSizeDrawnAndMustFitTheOffscreenDisplay) {
  TempFolder folder("ledglow_mode");
  const Picture small = snapshotOf(folder, kSize, {"--mode", "640x480"});
  EXPECT_EQ(small.width, 640);
  EXPECT_EQ(small.height, 480);
  expectPixelNear(small, 320, 240, {82, 61, 0});  // 640 / 2000, 480 / 2000

  const Picture whole = snapshotOf(folder, kSize, {"--fullscreen"});
  EXPECT_EQ(whole.width, 1920);
  EXPECT_EQ(whole.height, 1080);

  const ChildResult tooLarge =
      run({folder / "shader.frag", "--mode", "2560x1440"}, offscreenEnvironment());
  ASSERT_TRUE(tooLarge.exited) << tooLarge.output;
  EXPECT_EQ(tooLarge.exitStatus, 2);
  EXPECT_GE(lineContaining(tooLarge,
                           "the off-screen display is 1920x1080: a 2560x1440 picture "
                           "does not fit"),
            0)
      << tooLarge.output;
  EXPECT_LT(lineContaining(tooLarge, "CREATED SCREEN"), 0);

  for (const std::vector<std::string>& mistake :
       std::vector<std::vector<std::string>>{{"--mode", "640"},
                                             {"--mode", "0x480"},
                                             {"--mode", "640x480@0"},
                                             {"--mode", "99999x480"},
                                             {"--mode", "640x480", "--fullscreen"},
                                             {"--rotate", "45"}}) {
    const ChildResult result = run(mistake);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 2) << mistake[1];
    EXPECT_TRUE(result.has("Run ledglow --help for the options.")) << result.output;
  }
}

TEST(LedglowDisplay, ThePlayersSizeLineSaysTheSizeMadeTheLedDisplaysTheSizeAskedFor) {
  TempFolder folder("ledglow_size_line");
  const std::string shader = folder.write("shader.frag", kSize);
  struct Case {
    std::vector<std::string> args;
    const char* size;
  };
  const Case cases[] = {
      {{shader, "--fullscreen"}, "1920 x 1080"},
      {{shader, "--mode", "640x480"}, "640 x 480"},
      {{shader, "--rotate", "90"}, "1280 x 720"},  // the screen's size; the shader's is turned
      {{"--fullscreen"}, "1280 x 720"},            // the LED display's line, as it always was
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--frames", "1"});
    const ChildResult result = run(args);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(countLines(result, std::string("[ofAppEGLWindow::setupOpenGL:notice] CREATED SCREEN "
                                             "WITH SIZE ") +
                                     c.size),
              1)
        << result.output;
  }
}

TEST(LedglowDisplay, TheOffscreenDisplayIsBoundedByMemoryAndByWhatGlRenders) {
  // A display of 16384 x 16384 took two minutes and 2.3 GB to draw one frame: beyond an 8K
  // screen's pixels it is refused, and the usual one used. One GL cannot render is an error.
  TempFolder folder("ledglow_standin_bounds");
  struct Case {
    const char* display;
    int status;
    std::string line;  // a piece of it
  };
  const Case cases[] = {
      {"16384x16384", 0,
       "[ofVideoCoreStandIn:warning] LEDGLOW_STANDIN_DISPLAY=\"16384x16384\" is not "
       "WIDTHxHEIGHT with sides of 1 to 32767 and at most 33554432 pixels: the stand-in display "
       "is 1920x1080"},
      // Mesa's software rasteriser renders 16384 a side.
      {"20000x1000", 2,
       "[ofAppEGLWindow:error] display layer offscreen (LEDGLOW_DISPLAY) cannot run: a "
       "20000x1000 picture is more than GL renders here, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    const std::string snapshot = folder / "picture.png";
    const ChildResult result =
        run({"--fullscreen", "--frames", "1", "--snapshot", snapshot},
            offscreenEnvironment({std::string("LEDGLOW_STANDIN_DISPLAY=") + c.display}));
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, c.status) << result.output;
    EXPECT_GE(lineContaining(result, c.line), 0) << result.output;
    if (c.status != 0) continue;
    const Picture picture = loadPng(snapshot);
    EXPECT_EQ(picture.width, 1920);
    EXPECT_EQ(picture.height, 1080);
  }
}

TEST(LedglowDisplay, RotateTurnsThePictureClockwiseAndTheShaderSeesTheTurnedSize) {
  TempFolder folder("ledglow_rotate");
  // Where the upright picture's corners go: its top-left (green), top-right (yellow), bottom-left
  // (black) and bottom-right (red), turned clockwise.
  struct Case {
    int degrees;
    RGB topLeft, topRight, bottomLeft, bottomRight;
  };
  const RGB black = {0, 0, 0}, red = {255, 0, 0}, green = {0, 255, 0}, yellow = {255, 255, 0};
  const Case cases[] = {{0, green, yellow, black, red},
                        {90, black, green, red, yellow},
                        {180, red, black, yellow, green},
                        {270, yellow, red, green, black}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    const Picture picture = snapshotOf(folder, kGradient, {"--rotate", std::to_string(c.degrees)});
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);
    expectPixelNear(picture, 0, 0, c.topLeft);
    expectPixelNear(picture, 1279, 0, c.topRight);
    expectPixelNear(picture, 0, 719, c.bottomLeft);
    expectPixelNear(picture, 1279, 719, c.bottomRight);
  }
  // A quarter turn draws a portrait picture: 720 across, 1280 up.
  expectPixelNear(snapshotOf(folder, kSize, {"--rotate", "90"}), 640, 360, {92, 163, 0});
  expectPixelNear(snapshotOf(folder, kSize, {"--rotate", "180"}), 640, 360, {163, 92, 0});
}

namespace {

// An X server of our own, with a screen of the size asked for, for the life of the object.
class OwnXServer {
 public:
  explicit OwnXServer(const std::string& screen) {
    for (int number = 90 + getpid() % 50; number < 200 && server == nullptr; number++) {
      if (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) continue;
      display = ":" + std::to_string(number);
      server = std::make_unique<ChildProcess>(
          "/usr/bin/Xvfb",
          std::vector<std::string>{display, "-screen", "0", screen, "-nolisten", "tcp"});
      if (!waitForServer()) server.reset();
    }
  }
  ~OwnXServer() {
    if (server) {
      server->signal(SIGTERM);
      server->finish(10);
    }
  }
  bool ok() const { return server != nullptr; }
  const std::string& name() const { return display; }

 private:
  bool waitForServer() {
    const std::string probe = "DISPLAY=" + display + " xdpyinfo >/dev/null 2>&1";
    for (int tries = 0; tries < 100; tries++) {
      if (std::system(probe.c_str()) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  std::string display;
  std::unique_ptr<ChildProcess> server;
};

std::string commandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}

// The first window of class ledglow on the X server `display` names ("DISPLAY=:N "), waited for
// up to 10 s; "" when none came.
std::string ledglowWindow(const std::string& display) {
  std::string window;
  for (int tries = 0; tries < 100 && window.empty(); tries++) {
    window = commandOutput(display + "xdotool search --class ledglow 2>/dev/null");
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return window.substr(0, window.find('\n'));
}

}  // namespace

TEST(LedglowDisplay, X11WindowIsNamedLedglowAndFullscreenCoversTheScreen) {
  if (std::system("command -v Xvfb xdotool xdpyinfo >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs Xvfb, xdotool and xdpyinfo";
  }
  OwnXServer xServer("1920x1080x24");
  ASSERT_TRUE(xServer.ok());
  TempFolder folder("ledglow_x11_fullscreen");
  const std::string shader = folder.write("shader.frag", kSize);
  ChildProcess child(ledglowBinary(), {shader, "--fullscreen"},
                     {"DISPLAY=" + xServer.name(), "LEDGLOW_DISPLAY=x11"});
  ASSERT_TRUE(child.waitForOutput("display layer: X11", 60)) << child.output();
  const std::string display = "DISPLAY=" + xServer.name() + " ";
  const std::string window = ledglowWindow(display);
  ASSERT_FALSE(window.empty()) << "no window of class ledglow";
  EXPECT_EQ(commandOutput(display + "xdotool getwindowname " + window), "ledglow\n");
  EXPECT_NE(commandOutput(display + "xprop -id " + window + " WM_CLASS")
                .find("WM_CLASS(STRING) = \"ledglow\", \"ledglow\""),
            std::string::npos);
  EXPECT_NE(commandOutput(display + "xprop -id " + window + " _NET_WM_STATE")
                .find("_NET_WM_STATE_FULLSCREEN"),
            std::string::npos);
  // What the screen shows: the window's picture over all of it (1920 / 2000, 1080 / 2000).
  ScopedEnvironment ownServer("DISPLAY", xServer.name().c_str());
  Picture screen;
  for (int tries = 0; tries < 100 && screen.count(245, 138, 0) != 1920 * 1080; tries++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    screen = grabX11Screen();
  }
  ASSERT_EQ(screen.width, 1920);
  EXPECT_EQ(screen.count(245, 138, 0), 1920 * 1080) << "the screen is not covered by the picture";
  child.signal(SIGTERM);
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(
      result.has("[ofAppEGLWindow::setupOpenGL:notice] CREATED SCREEN WITH SIZE 1920 x 1080"))
      << result.output;
}

TEST(LedglowDisplay, X11KeysReachShadertoysKeyboardTexture) {
  if (std::system("command -v Xvfb xdotool >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  OwnXServer xServer("320x240x24");
  ASSERT_TRUE(xServer.ok());
  TempFolder folder("ledglow_x11_keyboard");
  // The A key (65): held in red, toggled in blue.
  const std::string shader =
      folder.write("keys.glsl",
                   "void mainImage(out vec4 c, in vec2 p) {\n"
                   "  c = vec4(texelFetch(iChannel0, ivec2(65, 0), 0).x,\n"
                   "           0.0, texelFetch(iChannel0, ivec2(65, 2), 0).x, 1.0);\n"
                   "}\n");
  ChildProcess child(ledglowBinary(), {shader, "--fullscreen", "--channel", "image:0=keyboard"},
                     x11Environment({"DISPLAY=" + xServer.name()}));
  ASSERT_TRUE(child.waitForOutput("display layer: X11", 60)) << child.output();
  const std::string display = "DISPLAY=" + xServer.name() + " ";
  const std::string window = ledglowWindow(display);
  ASSERT_FALSE(window.empty()) << "no window of class ledglow";
  ScopedEnvironment ownServer("DISPLAY", xServer.name().c_str());
  // Waits until the whole screen shows `rgb`.
  auto screenShows = [](int r, int g, int b) {
    Picture screen;
    for (int tries = 0; tries < 200 && screen.count(r, g, b) != 320 * 240; tries++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      screen = grabX11Screen();
    }
    return screen.count(r, g, b) == 320 * 240;
  };
  ASSERT_TRUE(screenShows(0, 0, 0));
  struct Step {
    const char* command;
    std::array<int, 3> rgb;
  };
  for (const Step& step : {Step{"keydown", {255, 0, 255}}, Step{"keyup", {0, 0, 255}},
                           Step{"keydown", {255, 0, 0}}, Step{"keyup", {0, 0, 0}}}) {
    SCOPED_TRACE(step.command);
    ASSERT_EQ(
        std::system((display + "xdotool " + step.command + " --window " + window + " a 2>/dev/null")
                        .c_str()),
        0);
    EXPECT_TRUE(screenShows(step.rgb[0], step.rgb[1], step.rgb[2]));
  }
  child.signal(SIGTERM);
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
}

// A window made larger or smaller: a buffer is made again at the new size. Buffer A holds its
// own size, which the Image shows texel for texel; a buffer of the old size would show the old
// colour, and black past its edge.
TEST(LedglowDisplay, X11BuffersFollowTheWindowsSize) {
  if (std::system("command -v Xvfb xdotool >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  OwnXServer xServer("640x480x24");
  ASSERT_TRUE(xServer.ok());
  TempFolder folder("ledglow_x11_buffers");
  folder.write("size.glsl", kSize);
  const std::string image =
      folder.write("image.glsl",
                   "void mainImage(out vec4 c, in vec2 p) { c = texelFetch(iChannel0, ivec2(p), "
                   "0); }\n");
  ChildProcess child(ledglowBinary(),
                     {image, "--mode", "320x200", "--buffer", "A=" + (folder / "size.glsl"),
                      "--channel", "image:0=A"},
                     x11Environment({"DISPLAY=" + xServer.name()}));
  ASSERT_TRUE(child.waitForOutput("display layer: X11", 60)) << child.output();
  const std::string display = "DISPLAY=" + xServer.name() + " ";
  const std::string window = ledglowWindow(display);
  ASSERT_FALSE(window.empty()) << "no window of class ledglow";
  ScopedEnvironment ownServer("DISPLAY", xServer.name().c_str());
  // Waits until the window's corners and middle, from the screen's top left, show its size.
  auto windowShowsItsSize = [](int width, int height) {
    const int red = width * 255 / 2000, green = height * 255 / 2000;
    const auto near = [](const std::array<uint8_t, 4>& pixel, int r, int g) {
      return std::abs(pixel[0] - r) <= 2 && std::abs(pixel[1] - g) <= 2 && pixel[2] <= 2;
    };
    for (int tries = 0; tries < 200; tries++) {
      const Picture screen = grabX11Screen();
      bool shown = screen.width > 0;
      for (const auto& at : {std::array<int, 2>{0, 0},
                             {width - 1, 0},
                             {width / 2, height / 2},
                             {0, height - 1},
                             {width - 1, height - 1}}) {
        shown = shown && near(screen.at(at[0], at[1]), red, green);
      }
      if (shown) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  EXPECT_TRUE(windowShowsItsSize(320, 200));
  for (const std::array<int, 2>& size : {std::array<int, 2>{200, 400}, {600, 300}}) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    ASSERT_EQ(std::system((display + "xdotool windowsize --sync " + window + " " +
                           std::to_string(size[0]) + " " + std::to_string(size[1]))
                              .c_str()),
              0);
    EXPECT_TRUE(windowShowsItsSize(size[0], size[1]));
  }
  child.signal(SIGTERM);
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
}

// On a canvas the pointer is the canvas's: a window showing the right half of a 2560x720
// canvas, the pointer 64 pixels across and 50 down in it, is at (1344, 670) of the canvas in
// glslViewer's coordinates (y up).
TEST(LedglowDisplay, X11PointerOnACanvasIsInTheCanvassCoordinates) {
  if (std::system("command -v Xvfb xdotool >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  OwnXServer xServer("640x480x24");
  ASSERT_TRUE(xServer.ok());
  TempFolder folder("ledglow_x11_canvas_pointer");
  const std::string shader =
      folder.write("pointer.frag",
                   "#ifdef GL_ES\n"
                   "precision highp float;\n"
                   "#endif\n"
                   "uniform vec2 u_mouse;\n"
                   "uniform vec2 u_resolution;\n"
                   "void main() {\n"
                   "  gl_FragColor = vec4(u_mouse / u_resolution, 0.0, 1.0);\n"
                   "}\n");
  ChildProcess child(ledglowBinary(),
                     {shader, "--mode", "320x200", "--mouse", "--canvas", "2560x720+1280+0"},
                     x11Environment({"DISPLAY=" + xServer.name()}));
  ASSERT_TRUE(child.waitForOutput("display layer: X11", 60)) << child.output();
  const std::string display = "DISPLAY=" + xServer.name() + " ";
  ASSERT_FALSE(ledglowWindow(display).empty()) << "no window of class ledglow";
  ASSERT_EQ(std::system((display + "xdotool mousemove --sync 64 50").c_str()), 0);
  ScopedEnvironment ownServer("DISPLAY", xServer.name().c_str());
  const int red = 1344 * 255 / 2560, green = 670 * 255 / 720;
  std::array<uint8_t, 4> seen = {};
  for (int tries = 0; tries < 200; tries++) {
    seen = grabX11Screen().at(160, 100);
    if (std::abs(seen[0] - red) <= 1 && std::abs(seen[1] - green) <= 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NEAR(seen[0], red, 1);
  EXPECT_NEAR(seen[1], green, 1);
  child.signal(SIGTERM);
  const ChildResult result = child.finish(60);
  EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.output;
}
