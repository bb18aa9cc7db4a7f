// Whole-program tests of the shaders people publish, each run on the context a shader gets by
// default (OpenGL ES 3) and on the OpenGL ES 2.0 fallback (LEDGLOW_GLES=2): GLSL ES 3.00
// features drawing, or refused in one line without them; GLSL sandbox's y upward, mouse in the
// middle, surface and backbuffer; an #include chain and an error in its innermost file;
// glslViewer's #extension inside #ifdef, v_texcoord and attributes; the texture settings in the
// picture; --check with the whole command line; a named dialect's warning and the values
// --uniforms may and may not set; --watch following an included file. And what stays: the LED
// display's context, and its shader played as a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <vector>

#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"
#include "ofImage.h"

namespace {

using RGB = std::array<int, 3>;

// Each test runs once per context. `environment` is added to the off-screen environment of every
// child the fixture starts, and `es300` says whether GLSL ES 3.00 shaders are expected to draw
// there or be refused.
struct Context {
  const char* name;
  std::vector<std::string> environment;
  bool es300;
};

// The first context adds no variable, so it is the context a shader gets by default; the second
// forces the OpenGL ES 2.0 fallback through LEDGLOW_GLES=2.
const Context kContexts[] = {{"OpenGLES3", {}, true}, {"OpenGLES2", {"LEDGLOW_GLES=2"}, false}};

// Tests parameterised by Context. Every helper reads GetParam(), so one test body covers both
// contexts.
class LedglowShaders : public ::testing::TestWithParam<Context> {
 protected:
  // Runs the program to its end in `folder` on this test's context.
  ChildResult run(const TempFolder& folder, const std::vector<std::string>& args) const {
    // The folder is the working directory, so relative shader, texture, include and uniform paths
    // in `args` resolve inside it.
    ChildProcess child(ledglowBinary(), args, offscreenEnvironment(GetParam().environment),
                       folder.path());
    // Waits for the program to end, with a limit of 120, and returns its status and output whether
    // it succeeded or not.
    return child.finish(120);
  }
  // Draws `frames` frames of `args` and returns the picture of the last.
  Picture draw(const TempFolder& folder, std::vector<std::string> args, ChildResult& result,
               int frames = 3) const {
    // `args` is taken by value, so the caller's list stays unchanged. The frame count and snapshot
    // go after the caller's options, and every draw writes the same picture.png, so each call
    // replaces the previous picture.
    args.insert(args.end(),
                {"--frames", std::to_string(frames), "--snapshot", folder / "picture.png"});
    // `result` is filled before the picture is loaded, so callers can print its output even when
    // the picture is wrong.
    result = run(folder, args);
    return loadPng(folder / "picture.png");
  }
  bool es300() const { return GetParam().es300; }
};

// Keeps only the first three channels of the pixel, so it can be compared with an RGB whatever
// else the picture stores.
RGB rgbAt(const Picture& picture, int x, int y) {
  const auto pixel = picture.at(x, y);
  return {pixel[0], pixel[1], pixel[2]};
}

// The four corners of a picture drawn as (x, y) -> (red, green) = (x, y) / size, y upward.
void expectGradientYUp(const Picture& picture) {
  // Checked first because the corner indices below assume the 1280x720 picture every run here
  // produces. Picture row 0 is the top, so with y upward the top corners carry green 255 and the
  // bottom ones green 0.
  ASSERT_EQ(picture.width, 1280);
  expectPixelNear(picture, 0, 0, {0, 255, 0});
  expectPixelNear(picture, 1279, 0, {255, 255, 0});
  expectPixelNear(picture, 0, 719, {0, 0, 0});
  expectPixelNear(picture, 1279, 719, {255, 0, 0});
}

// `rows` needs at least `height` entries, and each row is one flat colour. The byte of channel c
// at (x, y) is (y*width+x)*3+c; for a 3-wide picture, blue at (1, 1) is byte (3+1)*3+2 = 14.
void savePicture(const TempFolder& folder, const std::string& name, int width, int height,
                 const std::vector<RGB>& rows) {  // one colour per row, top row first
  ofPixels pixels;
  pixels.allocate(width, height, 3);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      for (int c = 0; c < 3; c++) {
        pixels[(y * width + x) * 3 + c] =
            static_cast<unsigned char>(rows[static_cast<size_t>(y)][static_cast<size_t>(c)]);
      }
    }
  }
  // An ASSERT in a void helper returns only from the helper; the calling test goes on and fails
  // later on the missing file.
  ASSERT_TRUE(ofSaveImage(pixels, folder / name));
}

// The exact line the ES 2.0 context must print once for es3.frag, both when drawing and under
// --check.
const char* const kEs300Refusal =
    "[UserShader:error] es3.frag needs GLSL ES 3.00 (#version 300 es); this OpenGL ES 2.0 "
    "context runs GLSL ES 1.00 only";

}  // namespace

TEST_P(LedglowShaders, GlslEs300FeaturesDrawOrAreRefusedInOneLine) {
  TempFolder folder("ledglow_shaders_es300");
  // An 8x8 white picture still has white mipmap levels at level 2 (2x2), so with filter=mipmap
  // both texture() and textureLod() return 1 in blue.
  savePicture(folder, "white.png", 8, 8, std::vector<RGB>(8, {255, 255, 255}));
  // Four bands across, from an array; green only where %, shifts, ^, |, round() and tanh() give
  // what they should; blue from texture() and textureLod() of a white picture's mipmaps.
  folder.write("es3.frag",
               "#version 300 es\n"
               "precision highp float;\n"
               "uniform vec2 resolution;\n"
               "uniform sampler2D tex;\n"
               "out vec4 colour;\n"
               "void main() {\n"
               "  int band = int(gl_FragCoord.x * 4.0 / resolution.x);\n"
               "  float levels[4] = float[4](0.0, 0.25, 0.5, 1.0);\n"
               "  int bits = (band << 2) | (3 ^ 1);\n"
               "  float right = float(bits % 4 == 2 && (bits >> 2) == band);\n"
               "  float one = round(tanh(8.0) + 0.3);\n"
               "  vec4 texel = texture(tex, vec2(0.5)) * textureLod(tex, vec2(0.5), 2.0);\n"
               "  colour = vec4(levels[band], right * one, texel.b, 1.0);\n"
               "}\n");
  ChildResult result;
  // Worked through for each band: bits = (band<<2)|2 = band*4+2, so bits%4 == 2 and bits>>2 ==
  // band; round(tanh(8.0)+0.3) rounds about 1.3 to 1, so green is 255 everywhere. Red comes from
  // the array.
  const Picture picture =
      draw(folder, {"es3.frag", "--texture", "tex=white.png:filter=mipmap"}, result);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  if (es300()) {
    const int reds[] = {0, 64, 128, 255};
    for (int band = 0; band < 4; band++) {
      // Samples the middle of each 320-pixel band at mid-height. 0.25*255 = 63.75 and 0.5*255 =
      // 127.5, hence a tolerance of 1 around 64 and 128.
      expectPixelNear(picture, band * 320 + 160, 360, {reds[band], 255, 255}, 1);
    }
    EXPECT_GE(lineContaining(result,
                             "[UserShader:notice] OpenGL ES 3 context: shaders in GLSL ES "
                             "3.00 and 1.00 run"),
              0)
        << result.output;
  } else {
    // On ES 2.0 the shader is never compiled, so every pixel keeps the grey background, 200 in
    // each channel.
    EXPECT_EQ(picture.count(200, 200, 200), 1280 * 720) << "the background alone";
    // Exactly one refusal line, although three frames were asked for.
    EXPECT_EQ(countLines(result, kEs300Refusal), 1) << result.output;
    EXPECT_GE(lineContaining(result,
                             "[UserShader:notice] OpenGL ES 2.0 context (LEDGLOW_GLES=2): "
                             "shaders in GLSL ES 1.00 run, GLSL ES 3.00 ones are refused"),
              0)
        << result.output;
    EXPECT_LT(lineContaining(result, "failed to compile"), 0) << "nothing is compiled";
  }
  // Without filter=mipmap, --check must reach the same verdict as drawing: status 0 on ES3, status
  // 1 with the refusal line on ES 2.0.
  const ChildResult check = run(folder, {"--check", "es3.frag", "--texture", "tex=white.png"});
  EXPECT_EQ(check.exitStatus, es300() ? 0 : 1) << check.output;
  EXPECT_EQ(check.has(kEs300Refusal), !es300()) << check.output;

  // Shadertoy's shaders are GLSL ES 3.00 where the context is; on OpenGL ES 2.0 one that needs
  // it fails as GLSL ES 1.00, and that is said.
  folder.write("toy.frag",
               "void mainImage(out vec4 c, in vec2 p) {\n"
               "  c = vec4(float(7 % 4) / 3.0, float((6 >> 1) & 1), tanh(20.0), 1.0);\n"
               "}\n");
  // The Shadertoy shader gives 7%4/3 = 1, (6>>1)&1 = 3&1 = 1 and tanh(20) = 1, so it draws white
  // where GLSL ES 3.00 is available. On ES 2.0 it fails as GLSL ES 1.00 and the grey background
  // remains.
  const Picture toy = draw(folder, {"toy.frag"}, result);
  EXPECT_EQ(toy.count(es300() ? 255 : 200, es300() ? 255 : 200, es300() ? 255 : 200), 1280 * 720)
      << result.output;
  // The explanation line must appear on ES 2.0 and must not appear on ES3.
  EXPECT_EQ(lineContaining(result,
                           "toy.frag: compiled as GLSL ES 1.00; Shadertoy writes GLSL ES "
                           "3.00, which this OpenGL ES 2.0 context lacks") >= 0,
            !es300())
      << result.output;
}

TEST_P(LedglowShaders, GlslSandboxHasYUpTheMouseInTheMiddleItsSurfaceAndTheFrameBefore) {
  TempFolder folder("ledglow_shaders_sandbox");
  // Bands from the bottom of the screen: rows below 8 show the mouse, rows 8 to 15 show the
  // surface, and the left eight columns above them accumulate frames through the backbuffer.
  // Everything else is the uv gradient.
  folder.write("sandbox.frag",
               "#ifdef GL_ES\n"
               "precision mediump float;\n"
               "#endif\n"
               "uniform float time;\n"
               "uniform vec2 mouse;\n"
               "uniform vec2 resolution;\n"
               "uniform vec2 surfaceSize;\n"
               "uniform sampler2D backbuffer;\n"
               "varying vec2 surfacePosition;\n"
               "void main() {\n"
               "  vec2 uv = gl_FragCoord.xy / resolution;\n"
               "  gl_FragColor = vec4(uv, 0.0, 1.0);\n"
               "  if (gl_FragCoord.y < 8.0) {\n"  // the bottom rows: the mouse
               "    gl_FragColor = vec4(0.5 / mouse.x, mouse.y * 2.0, 0.0, 1.0);\n"
               "  } else if (gl_FragCoord.y < 16.0) {\n"  // the surface, as uv, and its size
               "    vec2 away = abs(surfacePosition / surfaceSize + 0.5 - uv) * 10.0;\n"
               "    gl_FragColor = vec4(away, surfaceSize.x / surfaceSize.y / 2.0, 1.0);\n"
               "  } else if (gl_FragCoord.x < 8.0) {\n"  // the left columns count frames
               "    gl_FragColor = texture2D(backbuffer, uv) + vec4(16.0 / 255.0, 0.0, 0.0, 0.0);\n"
               "    gl_FragColor.a = 1.0;\n"
               "  }\n"
               "}\n");
  for (const char* mouse : {"", "--mouse"}) {
    SCOPED_TRACE(mouse);
    std::vector<std::string> args = {"sandbox.frag"};
    if (*mouse) args.push_back(mouse);
    ChildResult result;
    const Picture picture = draw(folder, args, result, 5);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    // The dialect is detected from the uniform names, because no --dialect is given.
    EXPECT_GE(lineContaining(result,
                             "sandbox.frag: glslsandbox dialect (it uses GLSL sandbox's "
                             "time, resolution or mouse)"),
              0)
        << result.output;
    ASSERT_EQ(picture.width, 1280);
    expectPixelNear(picture, 1279, 0, {255, 255, 0});
    // Picture row 100 is gl_FragCoord.y 619.5, so green is 619.5/720*255, about 219. The integer
    // expectation 255-25500/719 = 220 is within the default tolerance.
    expectPixelNear(picture, 1279, 100, {255, 255 - 100 * 255 / 719, 0});
    // Row 716 is gl_FragCoord.y 3.5, inside the mouse rows. Mouse (0.5, 0.5) gives 0.5/0.5 = 1 in
    // red and 0.5*2 = 1 in green.
    expectPixelNear(picture, 640, 716, {255, 255, 0});  // (0.5, 0.5)
    // Row 708 is gl_FragCoord.y 11.5, inside the surface rows. When
    // surfacePosition/surfaceSize+0.5 equals uv, red and green are 0, and blue is the aspect ratio
    // halved: 1280/720/2*255, about 226.
    expectPixelNear(picture, 640, 708, {0, 0, static_cast<int>(1280.0 / 720 / 2 * 255)}, 4);
    // Column 3 at row 300 is in the counting columns. Each frame adds 16/255 to the previous
    // frame, so five frames give 80.
    expectPixelNear(picture, 3, 300, {5 * 16, 0, 0}, 1);  // five frames, each adding 16
  }
}

TEST_P(LedglowShaders, AnIncludeChainThreeDeepDrawsAndAnErrorInItsInnermostFileNamesIt) {
  TempFolder folder("ledglow_shaders_include");
  // mkdir creates no parents, so lib must exist before lib/inner.
  ASSERT_EQ(mkdir((folder / "lib").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder / "lib/inner").c_str(), 0755), 0);
  // Each #include resolves relative to the file that contains it: lib/colour.glsl includes
  // inner/base.glsl, which reaches common.glsl at the root through ../../. LEVEL 2.0 times 0.5
  // makes green 1.0 on every pixel.
  folder.write("show.frag",
               "#ifdef GL_ES\n"
               "precision mediump float;\n"
               "#endif\n"
               "#include \"lib/colour.glsl\"\n"
               "uniform vec2 u_resolution;\n"
               "void main() { gl_FragColor = vec4(colour(), 1.0); }\n");
  folder.write("lib/colour.glsl",
               "#include \"inner/base.glsl\"\n"
               "vec3 colour() { return base() * 0.5; }\n");
  folder.write("lib/inner/base.glsl",
               "// the innermost\n"
               "#include \"../../common.glsl\"\n"
               "vec3 base() { return vec3(0.0, LEVEL, 0.0); }\n");
  folder.write("common.glsl", "#define LEVEL 2.0\n");
  ChildResult result;
  const Picture picture = draw(folder, {"show.frag"}, result);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(picture.count(0, 255, 0), 1280 * 720) << result.output;

  // The same chain with LEVL misspelt on the third line of the innermost file. The error must name
  // that file by its path from the folder and give that line.
  folder.write("lib/inner/base.glsl",
               "// the innermost\n"
               "#include \"../../common.glsl\"\n"
               "vec3 base() { return vec3(0.0, LEVL, 0.0); }\n");
  // --check and --strict must both report the misspelling and exit with 1.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--check", "show.frag"},
                                               std::vector<std::string>{"--strict", "show.frag"}}) {
    const ChildResult broken = run(folder, args);
    EXPECT_EQ(broken.exitStatus, 1) << broken.output;
    EXPECT_GE(lineContaining(broken, "lib/inner/base.glsl:3: error: `LEVL' undeclared"), 0)
        << broken.output;
  }
}

TEST_P(LedglowShaders, GlslViewersExtensionInsideIfdefTexcoordsAndAttributesWork) {
  TempFolder folder("ledglow_shaders_viewer");
  // GL_OES_standard_derivatives is enabled only when the context defines it. fwidth of
  // gl_FragCoord.x changes by 1 per pixel, so red is 255 on every pixel.
  folder.write("fwidth.frag",
               "#ifdef GL_OES_standard_derivatives\n"
               "#extension GL_OES_standard_derivatives : enable\n"
               "#endif\n"
               "#ifdef GL_ES\n"
               "precision mediump float;\n"
               "#endif\n"
               "uniform vec2 u_resolution;\n"
               "void main() {\n"
               "  gl_FragColor = vec4(fwidth(gl_FragCoord.x), 0.0, 0.0, 1.0);\n"
               "}\n");
  ChildResult result;
  EXPECT_EQ(draw(folder, {"fwidth.frag"}, result).count(255, 0, 0), 1280 * 720) << result.output;

  const char* const texcoords =
      "#ifdef GL_ES\n"
      "precision mediump float;\n"
      "#endif\n"
      "uniform float u_time;\n"
      "varying vec2 v_texcoord;\n"
      "void main() { gl_FragColor = vec4(v_texcoord, 0.0, 1.0); }\n";
  folder.write("texcoord.frag", texcoords);
  // A vertex shader written in glslViewer's style, using its attribute names, given to the program
  // with --vert.
  folder.write("viewer.vert",
               "#ifdef GL_ES\n"
               "precision mediump float;\n"
               "#endif\n"
               "attribute vec4 a_position;\n"
               "attribute vec2 a_texcoord;\n"
               "varying vec2 v_texcoord;\n"
               "void main() {\n"
               "  v_texcoord = a_texcoord;\n"
               "  gl_Position = a_position;\n"
               "}\n");
  folder.write("texcoord300.frag",
               "#version 300 es\n"
               "precision mediump float;\n"
               "uniform float u_time;\n"
               "in vec2 v_texcoord;\n"
               "out vec4 colour;\n"
               "void main() { colour = vec4(v_texcoord, 0.0, 1.0); }\n");
  struct Case {
    std::vector<std::string> args;
    bool yUp;
  };
  // glslViewer's v_texcoord runs upward by default and with --vert. Under --dialect ledglow it
  // comes out with y downward, so the top-left corner is black and the bottom-right is (255, 255,
  // 0).
  std::vector<Case> cases = {{{"texcoord.frag"}, true},
                             {{"texcoord.frag", "--vert", "viewer.vert"}, true},
                             {{"texcoord.frag", "--dialect", "ledglow"}, false}};
  // The `in`/`out` version is added only where GLSL ES 3.00 runs.
  if (es300()) cases.push_back({{"texcoord300.frag"}, true});
  for (const Case& c : cases) {
    // The last argument differs in each case, so it identifies the failing case.
    SCOPED_TRACE(c.args.back());
    const Picture picture = draw(folder, c.args, result);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    if (c.yUp) {
      expectGradientYUp(picture);
    } else {
      expectPixelNear(picture, 0, 0, {0, 0, 0});
      expectPixelNear(picture, 1279, 719, {255, 255, 0});
    }
  }
}

TEST_P(LedglowShaders, TextureSettingsShowInThePicture) {
  TempFolder folder("ledglow_shaders_textures");
  // 4x2: red and green above, blue and white below, in blocks of two pixels.
  ofPixels quadrants;
  quadrants.allocate(4, 2, 3);
  // The picture is 4 pixels wide and split into blocks of two, so column x uses block x/2: columns
  // 0 and 1 take the left colour, columns 2 and 3 the right one.
  const RGB colours[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 4; x++) {
      for (int c = 0; c < 3; c++) {
        quadrants[(y * 4 + x) * 3 + c] = static_cast<unsigned char>(colours[y][x / 2][c]);
      }
    }
  }
  ASSERT_TRUE(ofSaveImage(quadrants, folder / "quadrants.png"));
  // Twice over the screen: at (0.6, 0.6) of it, the texture is sampled at (1.2, 1.2).
  folder.write("twice.frag",
               "void mainImage(out vec4 c, in vec2 p) {\n"
               "  c = texture2D(iChannel0, p / iResolution.xy * 2.0);\n"
               "}\n");
  struct Case {
    const char* settings;
    RGB colour;
  };
  // At (1.2, 1.2), repeat wraps to (0.2, 0.2): that is blue with the default vertical flip and red
  // with vflip off. Clamp holds 1.0 and mirror folds to 0.8; both land on green, top right under
  // the flip.
  const Case cases[] = {{":filter=nearest", colours[1][0]},  // repeats: (0.2, 0.2), vflip
                        {":filter=nearest:vflip=off", colours[0][0]},
                        {":filter=nearest:wrap=clamp", colours[0][1]},
                        {":filter=nearest:wrap=mirror", colours[0][1]}};  // (0.8, 0.8)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    ChildResult result;
    const Picture picture = draw(
        folder, {"twice.frag", "--texture", std::string("iChannel0=quadrants.png") + c.settings},
        result);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    // Pixel (768, 288) is gl_FragCoord (768.5, 431.5), which is (0.6, 0.6) of 1280x720, so the
    // texture coordinate is (1.2, 1.2).
    EXPECT_EQ(rgbAt(picture, 768, 720 - 432), c.colour);
  }
}

TEST_P(LedglowShaders, CheckReadsTheWholeCommandLine) {
  TempFolder folder("ledglow_shaders_check");
  folder.write("toy.frag",
               "uniform vec3 u_tint;\n"
               "void mainImage(out vec4 c, in vec2 p) {\n"
               "  c = texture2D(iChannel0, p / iResolution.xy) * vec4(u_tint, 1.0);\n"
               "}\n");
  folder.write("include.frag", "#include \"none.glsl\"\nvoid main() {}\n");
  folder.write("viewer.vert",
               "attribute vec4 a_position;\n"
               "void main() { gl_Position = a_position; }\n");
  savePicture(folder, "good.png", 3, 2, {{255, 0, 0}, {0, 0, 255}});
  // The file begins with the PNG signature, followed by text that is no picture.
  folder.write("broken.png", "\x89PNG\r\n\x1a\nnot really a picture");
  folder.write("good.txt", "u_tint,1,0.5,0\n");
  // The first line is valid and the second is not. The expected message counts u_tint's values
  // from 1.
  folder.write("bad.txt", "u_tint,1,0.5,0\nu_tint,abc\n");
  folder.write("short.txt", "u_tint,1,0.5\n");
  folder.write("set.txt", "iTime,3\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string line;  // a line written, or a piece of one
  };
  // Status 0 means the check passed, 1 means a file or value was refused, and 2 means an option
  // could not be read at all.
  const std::vector<Case> cases = {
      {{"toy.frag", "--texture", "iChannel0=good.png:wrap=clamp", "--uniforms", "good.txt",
        "--dialect", "shadertoy", "--vert", "viewer.vert"},
       0,
       "toy.frag: ok"},
      {{"toy.frag", "--texture", "iChannel0=broken.png"}, 1, "broken.png"},
      {{"toy.frag", "--texture", "iChannel0=none.png"},
       1,
       "ledglow: none.png: No such file or directory"},
      {{"toy.frag", "--uniforms", "bad.txt"},
       1,
       "\"u_tint,abc\" rejected: value 1 is not a number"},
      {{"toy.frag", "--uniforms", "short.txt"}, 1, "u_tint: vec3 in toy.frag, 3 values, not 2"},
      {{"toy.frag", "--uniforms", "set.txt"},
       1,
       "iTime is set every frame by the shadertoy dialect; not set"},
      {{"toy.frag", "--uniforms", "none.txt"},
       1,
       "ledglow: --uniforms none.txt: No such file or directory"},
      {{"none.frag"}, 1, "ledglow: none.frag: No such file or directory"},
      {{"include.frag"},
       1,
       "ledglow: include.frag:1: #include \"none.glsl\": none.glsl: No such file or directory"},
      {{"toy.frag", "--texture", "iChannel0=good.png:wrap=round"},
       2,
       "ledglow: --texture: 'wrap=round' in iChannel0=good.png:wrap=round is not wrap=repeat, "
       "wrap=clamp or wrap=mirror"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--check"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The last argument tells the cases apart in failures, except the two nonexistent shader and
    // include cases, which also differ in their first argument.
    SCOPED_TRACE(c.args.back());
    const ChildResult result = run(folder, args);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, c.status) << result.output;
    EXPECT_GE(lineContaining(result, c.line), 0) << result.output;
    if (c.status == 1) {
      // Each refusal also ends with the shader's own name followed by ": failed".
      EXPECT_TRUE(result.has(c.args.front() + ": failed")) << result.output;
    }
    // No case may open a display layer: --check must only check.
    EXPECT_LT(lineContaining(result, "display layer"), 0) << "--check opens no display";
  }
}

TEST_P(LedglowShaders, ANamedDialectSaysWhatItLeavesUnsetAndUniformsFeedOnlyThat) {
  TempFolder folder("ledglow_shaders_named");
  // The shader mixes GLSL sandbox's mouse with glslViewer's u_time. Under --dialect glslsandbox,
  // u_time is left unset.
  folder.write("mixed.frag",
               "uniform vec2 mouse;\n"
               "uniform float u_time;\n"
               "void main() { gl_FragColor = vec4(mouse, u_time, 1.0); }\n");
  // values.txt feeds u_time, which the dialect does not set, and tries to set mouse, which the
  // dialect sets every frame and so must refuse.
  folder.write("values.txt", "u_time,1\nmouse,0,0\n");
  ChildResult result;
  const Picture picture = draw(
      folder, {"mixed.frag", "--dialect", "glslsandbox", "--uniforms", "values.txt"}, result, 20);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_GE(lineContaining(result,
                           "[UserShader:warning] mixed.frag uses u_time, glslviewer's "
                           "uniforms, which the glslsandbox dialect (--dialect) does not "
                           "set; they stay 0 unless --uniforms feeds them"),
            0)
      << result.output;
  EXPECT_GE(lineContaining(result,
                           "[FedUniforms:error] uniforms: mouse is set every frame by "
                           "the glslsandbox dialect; not set"),
            0)
      << result.output;
  // The mouse keeps the dialect's (0.5, 0.5), which is 128 in red and green, while u_time fed as 1
  // makes blue 255.
  expectPixelNear(picture, 640, 360, {128, 128, 255}, 1);
}

TEST_P(LedglowShaders, WatchFollowsTheIncludedFiles) {
  TempFolder folder("ledglow_shaders_watch");
  folder.write("show.frag",
               "#include \"colour.glsl\"\n"
               "void main() { gl_FragColor = vec4(COLOUR, 1.0); }\n");
  folder.write("colour.glsl", "#define COLOUR vec3(0.0, 0.0, 1.0)\n");
  ChildProcess child(ledglowBinary(), {"show.frag", "--watch", "--snapshot", folder / "live.png"},
                     offscreenEnvironment(GetParam().environment), folder.path());
  // Waits until the included file is watched before editing it; an edit made earlier could be
  // missed.
  ASSERT_TRUE(child.waitForOutput("watching colour.glsl for saves", 60)) << child.output();
  // Only output written after this point counts, so a reload line printed before the edit cannot
  // satisfy the wait below.
  const size_t mark = child.output().size();
  folder.write("colour.glsl", "#define COLOUR vec3(1.0, 0.0, 0.0)\n");
  ASSERT_TRUE(child.waitForOutput("[PlayerApp:notice] reloaded colour.glsl", 60, mark))
      << child.output();
  // The snapshot must come from a frame drawn after the reload, or it could still show the earlier
  // blue.
  ASSERT_TRUE(waitForAFrame(child));
  EXPECT_EQ(loadPng(folder / "live.png").count(255, 0, 0), 1280 * 720);
  child.signal(SIGTERM);
  // SIGTERM must end --watch in order, with status 0.
  EXPECT_EQ(child.finish(60).exitStatus, 0);
}

// Test names end in the context's name, OpenGLES3 or OpenGLES2.
INSTANTIATE_TEST_SUITE_P(Contexts, LedglowShaders, ::testing::ValuesIn(kContexts),
                         [](const ::testing::TestParamInfo<Context>& info) {
                           return std::string(info.param.name);
                         });

// The LED display keeps its OpenGL ES 2.0 context and says nothing of shaders' contexts; its
// shader played as a file keeps its dialect and its picture, wherever the copy is; LEDGLOW_GLES
// takes 2 or 3 and nothing else.
TEST(LedglowShadersStay, TheLedDisplayItsShaderAsAFileAndTheContextSetting) {
  TempFolder folder("ledglow_shaders_leds");
  // Without a shader argument the program runs the LED display, and no LEDGLOW_GLES is set.
  ChildProcess leds(ledglowBinary(), {"--frames", "3", "--snapshot", folder / "leds.png"},
                    offscreenEnvironment());
  const ChildResult display = leds.finish(120);
  EXPECT_EQ(display.exitStatus, 0) << display.output;
  EXPECT_GE(lineContaining(display, "GLES2 Renderer detected."), 0);
  // The LED display prints none of the "context: shaders in" notices that shader runs print.
  EXPECT_LT(lineContaining(display, "context: shaders in"), 0) << display.output;
  expectLedPicture(loadPng(folder / "leds.png"));

  // The LED display's own shader, played from the source data as a file, must be recognised as the
  // ledglow dialect and draw the same LED picture.
  ChildProcess played(
      ledglowBinary(),
      {ledglowSourceData() + "LEDs.frag", "--frames", "3", "--snapshot", folder / "played.png"},
      offscreenEnvironment());
  const ChildResult player = played.finish(120);
  EXPECT_EQ(player.exitStatus, 0) << player.output;
  EXPECT_GE(lineContaining(player, "LEDs.frag: ledglow dialect (the LED display's own shader)"), 0)
      << player.output;
  expectLedPicture(loadPng(folder / "played.png"));

  // LEDGLOW_GLES accepts only 2 or 3. Any other value exits with status 2, and the refusal is the
  // first line of output.
  ChildProcess wrong(ledglowBinary(), {"--frames", "1"}, offscreenEnvironment({"LEDGLOW_GLES=1"}));
  const ChildResult refused = wrong.finish(60);
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.lines().front(),
            "ledglow: LEDGLOW_GLES=1 is not 2 (OpenGL ES 2.0 only) or 3 (OpenGL ES 3 where the "
            "display offers it)");
}
