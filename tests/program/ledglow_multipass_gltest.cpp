// Whole-program tests of multipass shaders. A glslViewer file whose buffers count frames, on the
// context a shader gets by default (OpenGL ES 3) and on the OpenGL ES 2.0 fallback
// (LEDGLOW_GLES=2). On the default context, as Shadertoy's passes are GLSL ES 3.00: an export
// with Common, a Buffer A that reads its own last frame, a Buffer B that reads A and the Image
// that shows B; the same passes as loose files with --buffer and --channel; the sampler settings
// of an export's picture found in --media; and what is refused: a missing picture, a sound pass,
// a webcam input, malformed and too deeply nested JSON, each a line with status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <vector>

#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"
#include "ofImage.h"

namespace {

struct Context {
  const char* name;
  std::vector<std::string> environment;
};

const Context kContexts[] = {{"OpenGLES3", {}}, {"OpenGLES2", {"LEDGLOW_GLES=2"}}};

// Frames drawn by each test that counts: the counters step by 1/64 a frame.
constexpr int kFrames = 16;

class LedglowMultipass : public ::testing::TestWithParam<Context> {
 protected:
  ChildResult run(const TempFolder& folder, const std::vector<std::string>& args) const {
    ChildProcess child(ledglowBinary(), args, offscreenEnvironment(GetParam().environment),
                       folder.path());
    return child.finish(120);
  }
  // Draws kFrames frames of `args` and returns the picture of the last.
  Picture draw(const TempFolder& folder, std::vector<std::string> args, ChildResult& result) const {
    args.insert(args.end(),
                {"--frames", std::to_string(kFrames), "--snapshot", folder / "picture.png"});
    result = run(folder, args);
    return loadPng(folder / "picture.png");
  }
};

// Shadertoy's passes are GLSL ES 3.00, as published ones are: on the context they get.
class LedglowShadertoyPasses : public LedglowMultipass {};

// Buffer 0 adds 1/64 to its last value each frame; buffer 1 doubles buffer 0 as it is in this
// frame; the main pass shows buffer 1 in red and buffer 0 in green: after 16 frames, 0.5 and
// 0.25.
const char* const kGlslViewerCounter =
    "#ifdef GL_ES\n"
    "precision highp float;\n"
    "#endif\n"
    "uniform sampler2D u_buffer0;\n"
    "uniform sampler2D u_buffer1;\n"
    "uniform vec2 u_resolution;\n"
    "void main() {\n"
    "  vec2 st = gl_FragCoord.xy / u_resolution.xy;\n"
    "#if defined(BUFFER_0)\n"
    "  gl_FragColor = texture2D(u_buffer0, st) + vec4(1.0 / 64.0, 0.0, 0.0, 0.0);\n"
    "#elif defined(BUFFER_1)\n"
    "  gl_FragColor = vec4(texture2D(u_buffer0, st).r * 2.0, 0.0, 0.0, 1.0);\n"
    "#else\n"
    "  gl_FragColor = vec4(texture2D(u_buffer1, st).r, texture2D(u_buffer0, st).r, 0.0, 1.0);\n"
    "#endif\n"
    "}\n";

// Common: the step and a function every pass uses. Buffer A counts, Buffer B doubles A, the
// Image shows B in red, A doubled by Common's function in green and iFrame in blue.
const char* const kCommon =
    "const float kStep = 1.0 / 64.0;\\n"
    "float twice(float v) { return 2.0 * v; }\\n";
const char* const kBufferA =
    "void mainImage(out vec4 c, in vec2 p) {\\n"
    "  c = texture(iChannel0, p / iResolution.xy) + vec4(twice(kStep) * 0.5, 0.0, 0.0, 0.0);\\n"
    "}\\n";
const char* const kBufferB =
    "void mainImage(out vec4 c, in vec2 p) {\\n"
    "  c = vec4(twice(texture(iChannel0, p / iResolution.xy).r), 0.0, 0.0, 1.0);\\n"
    "}\\n";
const char* const kImage =
    "void mainImage(out vec4 c, in vec2 p) {\\n"
    "  vec2 uv = p / iResolution.xy;\\n"
    "  c = vec4(texture(iChannel1, uv).r, twice(texture(iChannel0, uv).r),\\n"
    "           float(iFrame) * kStep, 1.0);\\n"
    "}\\n";

// A pass of an export as the site writes it.
std::string pass(const std::string& name, const std::string& type, const std::string& code,
                 const std::string& inputs, const std::string& outputs) {
  return "{\"name\": \"" + name + "\", \"type\": \"" + type + "\", \"code\": \"" + code +
         "\", \"inputs\": [" + inputs + "], \"outputs\": [" + outputs + "]}";
}

std::string bufferInput(int channel, const std::string& id) {
  return "{\"id\": \"" + id + "\", \"channel\": " + std::to_string(channel) +
         ", \"type\": \"buffer\", \"filepath\": \"/media/previz/buffer00.png\", \"sampler\": "
         "{\"filter\": \"linear\", \"wrap\": \"clamp\", \"vflip\": \"true\", \"srgb\": "
         "\"false\"}}";
}

std::string exportOf(const std::vector<std::string>& passes) {
  std::string list;
  for (const std::string& each : passes) list += (list.empty() ? "" : ", ") + each;
  return "[{\"ver\": \"0.1\", \"info\": {\"name\": \"counter\"}, \"renderpass\": [" + list + "]}]";
}

// The counter's picture: red B (0.5), green twice A (0.5), blue the last iFrame (15/64).
void expectCounted(const Picture& picture) {
  ASSERT_EQ(picture.width, 1280);
  for (const auto& at : {std::array<int, 2>{5, 5}, {640, 360}, {1270, 710}}) {
    expectPixelNear(picture, at[0], at[1], {128, 128, 60}, 2);
  }
}

}  // namespace

TEST_P(LedglowMultipass, GlslViewerBuffersCountFramesFromTheirLastFrame) {
  TempFolder folder("ledglow_multipass_glslviewer");
  folder.write("counter.frag", kGlslViewerCounter);
  ChildResult result;
  const Picture picture = draw(folder, {"counter.frag"}, result);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  ASSERT_EQ(picture.width, 1280);
  for (const auto& at : {std::array<int, 2>{5, 5}, {640, 360}, {1270, 710}}) {
    expectPixelNear(picture, at[0], at[1], {128, 64, 0}, 2);
  }
  // Buffers at a quarter of the picture count the same.
  const Picture scaled = draw(folder, {"counter.frag", "--buffer-scale", "0.25"}, result);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  expectPixelNear(scaled, 640, 360, {128, 64, 0}, 2);
}

TEST_P(LedglowShadertoyPasses, AShadertoyExportDrawsItsBuffersInOrderWithCommon) {
  TempFolder folder("ledglow_multipass_export");
  // The Image first, Buffer B before A, as exports may list them; ids of the site's new form
  // for A and of its old numeric form for B.
  folder.write("counter.json",
               exportOf({pass("Image", "image", kImage,
                              bufferInput(0, "4dXGR8") + ", " + bufferInput(1, "XsXGR8"), ""),
                         pass("Buffer B", "buffer", kBufferB, bufferInput(0, "4dXGR8"),
                              "{\"id\": \"XsXGR8\", \"channel\": 0}"),
                         pass("Common", "common", kCommon, "", ""),
                         pass("Buffer A", "buffer", kBufferA, bufferInput(0, "4dXGR8"),
                              "{\"id\": \"4dXGR8\", \"channel\": 0}")}));
  ChildResult result;
  const Picture picture = draw(folder, {"counter.json"}, result);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  expectCounted(picture);
  // --check builds every pass.
  const ChildResult check = run(folder, {"--check", "counter.json"});
  EXPECT_EQ(check.exitStatus, 0) << check.output;
  EXPECT_TRUE(check.has("counter.json: ok")) << check.output;
  folder.write("counter.json", exportOf({pass("Image", "image", kImage, "", ""),
                                         pass("Buffer A", "buffer", "void mainImage() {}", "",
                                              "{\"id\": \"4dXGR8\", \"channel\": 0}")}));
  const ChildResult failed = run(folder, {"--check", "counter.json"});
  EXPECT_EQ(failed.exitStatus, 1) << failed.output;
  EXPECT_TRUE(failed.has("counter.json: failed")) << failed.output;
}

TEST_P(LedglowShadertoyPasses, ShadertoyPassesInFilesOfTheirOwnAreWiredByChannel) {
  TempFolder folder("ledglow_multipass_files");
  // The export's passes as a user keeps them: Common's lines at the top of each file.
  auto unescaped = [](std::string text) {
    for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
    return text;
  };
  const std::string common = unescaped(kCommon);
  folder.write("a.glsl", common + unescaped(kBufferA));
  folder.write("b.glsl", common + unescaped(kBufferB));
  folder.write("image.glsl", common + unescaped(kImage));
  ChildResult result;
  const Picture picture =
      draw(folder,
           {"image.glsl", "--buffer", "A=a.glsl", "--buffer", "B=b.glsl", "--channel", "A:0=A",
            "--channel", "B:0=A", "--channel", "image:0=A", "--channel", "image:1=B"},
           result);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  expectCounted(picture);
}

TEST_P(LedglowShadertoyPasses, AnExportsPictureIsSampledAsItsSamplerSays) {
  TempFolder folder("ledglow_multipass_media");
  ASSERT_EQ(mkdir((folder / "media").c_str(), 0755), 0);
  // Two rows: red on top, blue below.
  ofPixels pixels;
  pixels.allocate(1, 2, 3);
  const unsigned char rows[6] = {255, 0, 0, 0, 0, 255};
  for (int i = 0; i < 6; i++) pixels[i] = rows[i];
  ASSERT_TRUE(ofSaveImage(pixels, folder / "media/rows.png"));
  struct Case {
    const char* sampler;
    std::array<int, 3> top, middle;  // at the picture's top and halfway up
  };
  const Case cases[] = {
      // Shadertoy's own: the picture upright, nearest: the row the middle falls in.
      {"{\"filter\": \"nearest\", \"wrap\": \"clamp\", \"vflip\": \"true\", \"srgb\": \"false\"}",
       {255, 0, 0},
       {255, 0, 0}},
      {"{\"filter\": \"nearest\", \"wrap\": \"clamp\", \"vflip\": \"false\", \"srgb\": \"false\"}",
       {0, 0, 255},
       {0, 0, 255}},
      // Linear: the middle is half of each.
      {"{\"filter\": \"linear\", \"wrap\": \"clamp\", \"vflip\": \"true\", \"srgb\": \"false\"}",
       {255, 0, 0},
       {128, 0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sampler);
    folder.write("picture.json",
                 exportOf({pass("Image", "image",
                                "void mainImage(out vec4 c, in vec2 p) {\\n"
                                "  c = texture(iChannel2, vec2(0.5, p.y / iResolution.y));\\n"
                                "}\\n",
                                std::string("{\"id\": \"XdX3Rn\", \"channel\": 2, \"type\": "
                                            "\"texture\", \"filepath\": \"/media/a/rows.png\", "
                                            "\"sampler\": ") +
                                    c.sampler + "}",
                                "")}));
    ChildResult result;
    const Picture picture = draw(folder, {"picture.json", "--media", "media"}, result);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    ASSERT_EQ(picture.width, 1280);
    expectPixelNear(picture, 640, 2, c.top, 2);
    // The middle row of the screen straddles the picture's middle: the row just above it.
    expectPixelNear(picture, 640, 359, c.middle, 4);
  }
}

// A buffer at the turned picture's size: Buffer A holds its own size, which the Image shows
// texel for texel. A buffer of the upright size would show another colour, and black past its
// edge.
TEST_P(LedglowShadertoyPasses, BuffersAreMadeAtTheSizeOfTheTurnedPicture) {
  TempFolder folder("ledglow_multipass_rotate");
  folder.write("size.glsl",
               "void mainImage(out vec4 c, in vec2 p) { c = vec4(iResolution.xy / 2000.0, 0.0, "
               "1.0); }\n");
  folder.write("image.glsl",
               "void mainImage(out vec4 c, in vec2 p) { c = texelFetch(iChannel0, ivec2(p), 0); "
               "}\n");
  ChildResult result;
  const Picture picture = draw(
      folder, {"image.glsl", "--buffer", "A=size.glsl", "--channel", "image:0=A", "--rotate", "90"},
      result);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  ASSERT_EQ(picture.width, 1280);
  // 720 across, 1280 up.
  for (const auto& at : {std::array<int, 2>{0, 0}, {1279, 0}, {640, 360}, {0, 719}, {1279, 719}}) {
    expectPixelNear(picture, at[0], at[1], {92, 163, 0}, 2);
  }
}

TEST_P(LedglowShadertoyPasses, WhatCannotBePlayedIsOneLineWithStatus2) {
  TempFolder folder("ledglow_multipass_refused");
  ASSERT_EQ(mkdir((folder / "media").c_str(), 0755), 0);
  const std::string image =
      pass("Image", "image", "void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }\\n", "", "");
  struct Case {
    std::string json;
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {exportOf({image, pass("Sound", "sound",
                             "vec2 mainSound(int s, float t) { return "
                             "vec2(0.0); }",
                             "", "")}),
       {},
       "ledglow: shader.json: Sound: a \"sound\" pass, which ledglow does not play"},
      {exportOf({pass("Image", "image", "void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }",
                      "{\"id\": \"XdX3Rn\", \"channel\": 0, \"type\": \"texture\", "
                      "\"filepath\": \"/media/a/gone.png\"}",
                      "")}),
       {"--media", "media"},
       "ledglow: media/gone.png: No such file or directory"},
      {exportOf({pass("Image", "image", "void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }",
                      "{\"id\": \"XdX3Rn\", \"channel\": 0, \"type\": \"texture\", "
                      "\"filepath\": \"/media/a/gone.png\"}",
                      "")}),
       {},
       "ledglow: shader.json: Image: iChannel0: /media/a/gone.png is a picture of the site: save "
       "it "
       "in a folder and give the folder with --media DIR"},
      {exportOf({pass("Image", "image", "void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }",
                      "{\"id\": \"4sf3Rr\", \"channel\": 1, \"ctype\": \"webcam\"}", "")}),
       {},
       "ledglow: shader.json: Image: iChannel1: a \"webcam\" input, which ledglow does not play"},
      {"{\"Shader\": {\"renderpass\": [", {}, "ledglow: shader.json: not JSON: "},
      {std::string(100, '[') + std::string(100, ']'), {}, "levels deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    folder.write("shader.json", c.json);
    std::vector<std::string> args = {"shader.json", "--frames", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult result = run(folder, args);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 2) << result.output;
    EXPECT_GE(lineContaining(result, c.line), 0) << result.output;
    EXPECT_LT(lineContaining(result, "display layer"), 0) << "nothing is opened";
  }
}

INSTANTIATE_TEST_SUITE_P(Contexts, LedglowMultipass, ::testing::ValuesIn(kContexts),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Contexts, LedglowShadertoyPasses, ::testing::Values(kContexts[0]),
                         [](const auto& info) { return std::string(info.param.name); });
