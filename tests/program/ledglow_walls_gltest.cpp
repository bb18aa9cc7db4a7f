// Whole-program tests of video walls: displays that each show their part of one canvas, at one
// time. Halves of a canvas drawn by two processes stitch, pixel for pixel, into the canvas drawn
// whole by a third, in every dialect and on turned displays; the LED display takes a canvas
// too; what --canvas, --clock and --time refuse.
#include <gtest/gtest.h>

#include <string>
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
};

// Pictures of a canvas 2560x720, or its halves: as the display shows them, which turned a
// quarter clockwise is 720 across and 2560 down.
struct Turn {
  int degrees;
  const char* fullScreen;  // the display showing the whole canvas
  const char* halfScreen;  // one showing half of it
};
const Turn kTurns[] = {{0, "2560x720", "1280x720"}, {90, "720x2560", "720x1280"}};

// The picture of `shader` with the time at 12.5 s on an off-screen display of `screen`, turned
// by `turn`, showing `canvas` (none: the picture is the canvas); empty with a test failure when
// it was not drawn.
Picture drawCanvas(const TempFolder& folder, const DialectShader& shader, const Turn& turn,
                   const std::string& screen, const std::string& canvas,
                   const std::string& picture) {
  std::vector<std::string> args = {shader.file,     "--dialect", shader.dialect,
                                   "--time",        "12.5",      "--mode",
                                   screen,          "--rotate",  std::to_string(turn.degrees),
                                   "--frames",      "2",         "--snapshot",
                                   folder / picture};
  if (!canvas.empty()) args.insert(args.end(), {"--canvas", canvas});
  ChildProcess child(ledglowBinary(), args,
                     offscreenEnvironment({"LEDGLOW_STANDIN_DISPLAY=2560x2560"}), folder.path());
  const ChildResult result = child.finish(120);
  EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.output;
  if (!canvas.empty()) {
    EXPECT_NE(lineContaining(result, "[ledglow:notice] canvas 2560x720: this display shows"), -1)
        << result.output;
  }
  return loadPng(folder / picture);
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

}  // namespace

TEST(LedglowCanvas, HalvesStitchIntoTheWholeCanvasInEachDialectAndTurned) {
  TempFolder folder("ledglow_canvas_halves");
  for (const DialectShader& shader : kDialectShaders) {
    folder.write(shader.file, shader.source);
    for (const Turn& turn : kTurns) {
      SCOPED_TRACE(std::string(shader.dialect) + " turned " + std::to_string(turn.degrees));
      // The canvas whole, through the same program as its parts: a hash that turns the last bit
      // of its argument into another colour (as published shaders' noise does) still agrees.
      const Picture whole =
          drawCanvas(folder, shader, turn, turn.fullScreen, "2560x720+0+0", "whole.png");
      const Picture plain = drawCanvas(folder, shader, turn, turn.fullScreen, "", "plain.png");
      const Picture left =
          drawCanvas(folder, shader, turn, turn.halfScreen, "2560x720+0+0", "left.png");
      const Picture right =
          drawCanvas(folder, shader, turn, turn.halfScreen, "2560x720+1280+0", "right.png");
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
