// Whole-program tests of live editing on the off-screen layer: --watch (a good save changes the
// picture, a broken one keeps the last good picture under the error band and logs file:line,
// the next good save removes the band; a rename-over save, a delete then a new file, a burst of
// 200 saves; the count of live GL programs stays where it was), --texture (a picture shows in
// each dialect, the right way up, with its size), --uniforms (a table of good and bad lines with
// the picture or the message each gives; 10 MB of random bytes leave it drawing), and the
// mistakes in those options (one line, status 2, nothing opened).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Picture.h"
#include "QuadrantsPicture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"
#include "ofImage.h"
#include "ofUniqueFd.h"

namespace {

using RGB = std::array<int, 3>;

// A Shadertoy shader filling the screen with one colour.
std::string solid(const RGB& colour) {
  auto channel = [](int value) { return std::to_string(value / 255.0); };
  return "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
         "  fragColor = vec4(" +
         channel(colour[0]) + ", " + channel(colour[1]) + ", " + channel(colour[2]) +
         ", 1.0);\n}\n";
}

// Line 3 holds the mistake.
const char* const kBroken =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "  vec4 c = vec4(1.0);\n"
    "  fragColor = c +;\n"
    "}\n";

RGB rgbAt(const Picture& picture, int x, int y) {
  const auto pixel = picture.at(x, y);
  return {pixel[0], pixel[1], pixel[2]};
}

bool isAll(const Picture& picture, const RGB& colour) {
  return picture.count(static_cast<uint8_t>(colour[0]), static_cast<uint8_t>(colour[1]),
                       static_cast<uint8_t>(colour[2])) == picture.width * picture.height;
}

// A program of the player run in the background, with snapshots on request.
class LivePlayer {
 public:
  LivePlayer(const TempFolder& folder, std::vector<std::string> args, int stdinFd = -1)
      : snapshot(folder / "live.png"),
        child(ledglowBinary(), withSnapshot(std::move(args)), offscreenEnvironment(), folder.path(),
              stdinFd) {}

  // Waits for `text` in what the program writes from now on (or from `mark`).
  bool waitFor(const std::string& text, size_t from) {
    return child.waitForOutput(text, 120, from);
  }
  size_t mark() const { return child.output().size(); }

  // The picture of a frame drawn after this call.
  Picture picture() {
    if (!waitForAFrame(child, 120)) return Picture();
    return loadPng(snapshot);
  }
  // Takes pictures until one satisfies `wanted`; the last one taken.
  Picture pictureWhen(const std::function<bool(const Picture&)>& wanted) {
    Picture taken;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    do {
      taken = picture();
      if (!taken.empty() && wanted(taken)) break;
    } while (std::chrono::steady_clock::now() < end);
    return taken;
  }

  ChildResult stop() {
    child.signal(SIGTERM);
    return child.finish(60);
  }

  ChildProcess& process() { return child; }

 private:
  std::vector<std::string> withSnapshot(std::vector<std::string> args) {
    args.insert(args.end(), {"--snapshot", snapshot});
    return args;
  }

  std::string snapshot;
  ChildProcess child;
};

// Every "GL programs live: N" line has the N of the first one.
void expectProgramsReleased(const ChildResult& result) {
  int first = -1, count = 0;
  for (const std::string& line : result.lines()) {
    int live = 0;
    if (std::sscanf(line.c_str(), "[PlayerApp:verbose] GL programs live: %d", &live) != 1) continue;
    if (first < 0) first = live;
    EXPECT_EQ(live, first) << line;
    count++;
  }
  EXPECT_GT(count, 1) << result.output;
}

}  // namespace

TEST(LedglowLive, ASaveChangesThePictureABrokenOneKeepsItUnderTheBandUntilTheNextGoodOne) {
  TempFolder folder("ledglow_live_watch");
  const std::string shader = folder.write("live.frag", solid({0, 0, 255}));
  LivePlayer player(folder, {shader, "--watch", "--log-level", "verbose"});  // programs counted
  ASSERT_TRUE(player.waitFor("watching " + shader + " for saves", 0)) << player.process().output();
  EXPECT_TRUE(isAll(player.picture(), {0, 0, 255}));

  // A good save: the new picture.
  size_t mark = player.mark();
  folder.write("live.frag", solid({0, 255, 0}));
  ASSERT_TRUE(player.waitFor("[PlayerApp:notice] reloaded " + shader, mark));
  const RGB green = {0, 255, 0};
  EXPECT_TRUE(isAll(player.picture(), green));

  // A broken save: the error with the file and line, the last good picture under the band.
  mark = player.mark();
  folder.write("live.frag", kBroken);
  ASSERT_TRUE(
      player.waitFor("the saved version does not build; the last good version goes on", mark))
      << player.process().output();
  EXPECT_NE(player.process().output().find(shader + ":3: error: syntax error", mark),
            std::string::npos)
      << player.process().output().substr(mark);
  EXPECT_EQ(player.process().output().find("program lacks a fragment shader", mark),
            std::string::npos)
      << "a shader that did not compile is not linked";
  const Picture broken = player.picture();
  ASSERT_EQ(broken.width, 1280);
  int bandRows = 0;
  while (bandRows < broken.height && rgbAt(broken, 1279, bandRows) != green) bandRows++;
  EXPECT_GE(bandRows, 2 * 12);  // a title and at least one line of the report
  EXPECT_LE(bandRows, 100);
  int text = 0;
  for (int y = 0; y < broken.height; y++) {
    for (int x = 0; x < broken.width; x++) {
      const RGB pixel = rgbAt(broken, x, y);
      if (y >= bandRows) {
        ASSERT_EQ(pixel, green) << "below the band the last good picture stays, at " << x << ","
                                << y;
      } else if (pixel[2] > 100) {
        text++;  // the text's light yellow; the band itself has no blue
      } else {
        // The band is translucent: the green picture shows through its dark red.
        EXPECT_GT(pixel[1], 20) << x << "," << y;
        EXPECT_LT(pixel[1], 120) << x << "," << y;
        EXPECT_GT(pixel[0], pixel[2]) << x << "," << y;
      }
    }
  }
  EXPECT_GT(text, 200) << "the error lines are written on the band";

  // The next good save: the band goes.
  mark = player.mark();
  folder.write("live.frag", solid({255, 0, 0}));
  ASSERT_TRUE(player.waitFor("[PlayerApp:notice] reloaded " + shader, mark));
  EXPECT_TRUE(isAll(player.picture(), {255, 0, 0}));

  // An editor's save: a new file renamed over the old one.
  mark = player.mark();
  const std::string temporary = folder.write(".live.frag.swp", solid({255, 255, 0}));
  ASSERT_EQ(std::rename(temporary.c_str(), shader.c_str()), 0);
  ASSERT_TRUE(player.waitFor("[PlayerApp:notice] reloaded " + shader, mark));
  EXPECT_TRUE(isAll(player.picture(), {255, 255, 0}));

  // Deleted, then made again.
  mark = player.mark();
  ASSERT_EQ(unlink(shader.c_str()), 0);
  ASSERT_TRUE(player.waitFor(shader + ": No such file or directory; the last good version goes "
                                      "on until it is back",
                             mark));
  EXPECT_TRUE(isAll(player.picture(), {255, 255, 0}));
  mark = player.mark();
  folder.write("live.frag", solid({0, 255, 255}));
  ASSERT_TRUE(player.waitFor("[PlayerApp:notice] reloaded " + shader, mark));
  EXPECT_TRUE(isAll(player.picture(), {0, 255, 255}));

  const ChildResult result = player.stop();
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  expectProgramsReleased(result);
}

TEST(LedglowLive, ASavedPassStartsTheFramesAgainABrokenOneKeepsTheLastGoodPasses) {
  TempFolder folder("ledglow_live_passes");
  // Buffer A keeps what it drew on frame 0 for ever; the Image shows it.
  auto keeper = [](const char* colour) {
    return std::string(
               "void mainImage(out vec4 c, in vec2 p) {\n"
               "  c = iFrame == 0 ? vec4(") +
           colour + ", 1.0) : texelFetch(iChannel0, ivec2(p), 0);\n}\n";
  };
  const std::string buffer = folder.write("a.glsl", keeper("0.0, 0.0, 1.0"));
  folder.write("image.glsl",
               "void mainImage(out vec4 c, in vec2 p) {\n"
               "  c = texture(iChannel0, p / iResolution.xy);\n}\n");
  LivePlayer player(folder, {"image.glsl", "--buffer", "A=a.glsl", "--channel", "A:0=A",
                             "--channel", "image:0=A", "--watch"});
  ASSERT_TRUE(player.waitFor("watching", 0)) << player.process().output();
  EXPECT_TRUE(isAll(player.picture(), {0, 0, 255}));

  // Frame 0 again, with buffers made again: the new version's first frame shows.
  size_t mark = player.mark();
  folder.write("a.glsl", keeper("1.0, 0.0, 0.0"));
  ASSERT_TRUE(player.waitFor("[PlayerApp:notice] reloaded", mark)) << player.process().output();
  EXPECT_TRUE(isAll(player.picture(), {255, 0, 0}));

  // A broken pass: its error, and every pass as it was under the band.
  mark = player.mark();
  folder.write("a.glsl", kBroken);
  ASSERT_TRUE(player.waitFor("the last good version goes on", mark)) << player.process().output();
  EXPECT_NE(player.process().output().find("a.glsl:3: error: syntax error", mark),
            std::string::npos)
      << player.process().output().substr(mark);
  const Picture broken = player.picture();
  ASSERT_EQ(broken.width, 1280);
  EXPECT_EQ(rgbAt(broken, 640, 360), (RGB{255, 0, 0}));
  EXPECT_EQ(rgbAt(broken, 1279, 719), (RGB{255, 0, 0}));
  const ChildResult result = player.stop();
  EXPECT_TRUE(result.exited) << result.output;
}

TEST(LedglowLive, TwoHundredSavesInABurstKeepItRunningAndReleaseEveryProgram) {
  TempFolder folder("ledglow_live_burst");
  // Broken from the start: the background, with the band over it.
  const std::string shader = folder.write("burst.frag", kBroken);
  LivePlayer player(folder, {shader, "--watch", "--log-level", "verbose"});  // programs counted
  ASSERT_TRUE(player.waitFor("watching " + shader + " for saves", 0));
  EXPECT_NE(player.process().output().find(shader + ":3: error: syntax error"), std::string::npos);
  const Picture start = player.picture();
  ASSERT_EQ(start.width, 1280);
  const RGB background = {200, 200, 200};
  EXPECT_NE(rgbAt(start, 1279, 0), background);
  EXPECT_EQ(rgbAt(start, 1279, 100), background);
  for (int i = 1; i <= 200; i++) {
    // Good and broken saves mixed, as an editor's autosave would write them.
    folder.write("burst.frag", i % 7 == 0 ? std::string(kBroken) : solid({i, 0, 0}));
  }
  const Picture last = player.pictureWhen([](const Picture& p) { return isAll(p, {200, 0, 0}); });
  EXPECT_TRUE(isAll(last, {200, 0, 0})) << "the last save is the one shown";
  const ChildResult result = player.stop();
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  expectProgramsReleased(result);
}

TEST(LedglowLive, APictureShowsInEachDialectTheRightWayUpWithItsSize) {
  TempFolder folder("ledglow_live_texture");
  ASSERT_TRUE(writeQuadrantsPicture(folder / "quadrants.png"));
  // 5x3, one colour: a size that is not a power of two fills the texture all the same.
  ofPixels odd;
  odd.allocate(5, 3, 3);
  for (size_t i = 0; i < odd.size(); i += 3) {
    odd[i] = 200;
    odd[i + 1] = 100;
    odd[i + 2] = 50;
  }
  ASSERT_TRUE(ofSaveImage(odd, folder / "odd.png"));

  // What each picture shows where it fills the screen: its corners, and its size as a colour.
  struct Shown {
    RGB topLeft, topRight, bottomLeft, bottomRight, size;
  };
  const Shown quadrantsShown = {kQuadrantColours[0][0],
                                kQuadrantColours[0][1],
                                kQuadrantColours[1][0],
                                kQuadrantColours[1][1],
                                {4, 2, 0}};
  const RGB oddColour = {200, 100, 50};
  const Shown oddShown = {oddColour, oddColour, oddColour, oddColour, {5, 3, 0}};
  // glslViewer's texture and its size, for both pictures.
  const char* const kViewerTextured =
      "uniform sampler2D u_tex0;\n"
      "uniform vec2 u_tex0Resolution;\n"
      "uniform vec2 u_resolution;\n"
      "void main() {\n"
      "  gl_FragColor = texture2D(u_tex0, gl_FragCoord.xy / u_resolution);\n"
      "  if (gl_FragCoord.y < 8.0) gl_FragColor = vec4(u_tex0Resolution / 255.0, 0.0, 1.0);\n"
      "}\n";
  struct Case {
    const char* dialect;
    const char* source;
    const char* texture;
    bool stripAtTop;  // the 8 rows that show the picture's size as a colour
    Shown shown;
  };
  const Case cases[] = {
      {"shadertoy",
       "void mainImage(out vec4 c, in vec2 p) {\n"
       "  vec2 uv = p / iResolution.xy;\n"
       "  c = texture2D(iChannel0, uv) + texture2D(iChannel1, uv);  // channel 1 is empty\n"
       "  if (p.y < 8.0) c = vec4(iChannelResolution[0].xy / 255.0, 0.0, 1.0);\n"
       "}\n",
       "iChannel0=quadrants.png", false, quadrantsShown},
      {"glslviewer", kViewerTextured, "u_tex0=quadrants.png", false, quadrantsShown},
      {"ledglow",
       "uniform sampler2D photo;\n"
       "uniform vec2 photoResolution;\n"
       "uniform vec2 resolution;\n"
       "void main() {\n"
       "  gl_FragColor = texture2D(photo, gl_FragCoord.xy / resolution);\n"
       "  if (gl_FragCoord.y < 8.0) gl_FragColor = vec4(photoResolution / 255.0, 0.0, 1.0);\n"
       "}\n",
       "photo=quadrants.png", true, quadrantsShown},
      {"glslviewer", kViewerTextured, "u_tex0=odd.png", false, oddShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialect) + " " + c.texture);
    const std::string shader = folder.write("textured.frag", c.source);
    const std::string snapshot = folder / "textured.png";
    ChildProcess child(ledglowBinary(),
                       {shader, "--dialect", c.dialect, "--texture", c.texture, "--frames", "3",
                        "--snapshot", snapshot},
                       offscreenEnvironment(), folder.path());
    const ChildResult result = child.finish(120);
    ASSERT_TRUE(result.exited) << result.output;
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const Picture picture = loadPng(snapshot);
    ASSERT_EQ(picture.width, 1280);
    EXPECT_EQ(rgbAt(picture, 320, 180), c.shown.topLeft);
    EXPECT_EQ(rgbAt(picture, 960, 180), c.shown.topRight);
    EXPECT_EQ(rgbAt(picture, 320, 540), c.shown.bottomLeft);
    EXPECT_EQ(rgbAt(picture, 960, 540), c.shown.bottomRight);
    EXPECT_EQ(rgbAt(picture, 640, c.stripAtTop ? 3 : 716), c.shown.size);
  }
}

TEST(LedglowLive, EachUniformLineGivesThePictureOrAMessageAndRandomBytesLeaveItDrawing) {
  TempFolder folder("ledglow_live_uniforms");
  const std::string shader = folder.write(
      "fed.frag",
      "uniform vec3 u_color;\n"
      "uniform float u_level;  // declared, never used: the compiler drops it\n"
      "uniform int u_count;\n"
      "uniform float u_time;\n"
      "void main() {\n"
      "  gl_FragColor = vec4(u_color * (u_count >= 0 ? 1.0 : 0.5) + u_time * 0.0, 1.0);\n"
      "}\n");
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  ofUniqueFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  LivePlayer player(folder, {shader, "--uniforms", "-"}, readEnd.get());
  readEnd.reset();
  ASSERT_TRUE(player.waitFor("uniforms: reading standard input", 0)) << player.process().output();
  auto send = [&](const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = write(writeEnd.get(), bytes.data() + done, bytes.size() - done);
      ASSERT_GT(wrote, 0);
      done += static_cast<size_t>(wrote);
    }
  };

  struct Case {
    std::string line;
    RGB picture;          // what shows after it (the colour before, for a refused line)
    std::string message;  // empty: none expected
  };
  const std::vector<Case> cases = {
      {"u_color,1,0,0", {255, 0, 0}, ""},
      {"u_color,0,1", {255, 0, 0}, "u_color: vec3 in " + shader + ", 3 values, not 2; not set"},
      {"u_color , 0 , 0 , 1\r", {0, 0, 255}, ""},
      {"u_color,abc,0,0", {0, 0, 255}, "\"u_color,abc,0,0\" rejected: value 1 is not a number"},
      {"u_color,nan,0,0", {0, 0, 255}, "\"u_color,nan,0,0\" rejected: value 1 is not a finite"},
      {"u_color,1,1,1,1,1", {0, 0, 255}, "rejected: more than 4 values"},
      {"u_level,0.5", {0, 0, 255}, shader + " does not use a uniform u_level"},
      {"u_count,1", {0, 0, 255}, "u_count: int in " + shader + "; only float and vec2..vec4"},
      {"u_time,100", {0, 0, 255}, "u_time is set every frame by the glslviewer dialect; not set"},
      {std::string("\x01\x02\xff binary\0", 11),
       {0, 0, 255},
       "\"\\x01\\x02\\xff binary\\x00\" rejected: not text"},
      {std::string(1024 * 1024, 'x'),
       {0, 0, 255},
       "rejected: longer than 1024 bytes; dropped up to its newline"},
      {"u_color,0,1,0", {0, 255, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    const size_t mark = player.mark();
    send(c.line + "\n");
    if (!c.message.empty()) {
      ASSERT_TRUE(player.waitFor(c.message, mark)) << player.process().output().substr(mark);
    }
    const Picture picture =
        player.pictureWhen([&](const Picture& p) { return isAll(p, c.picture); });
    EXPECT_TRUE(isAll(picture, c.picture));
  }

  // 10 MB of random bytes, then a good line: it went on reading, and drawing.
  std::thread writer([&] {
    std::mt19937 random(10);
    std::string chunk(64 * 1024, '\0');
    for (int i = 0; i < 160; i++) {
      for (char& byte : chunk) byte = static_cast<char>(random());
      send(chunk);
    }
    send("\nu_color,1,1,1\n");
  });
  const Picture white = player.pictureWhen([](const Picture& p) {
    return isAll(p, {255, 255, 255});
  });
  writer.join();
  EXPECT_TRUE(isAll(white, {255, 255, 255}));
  writeEnd.reset();
  ASSERT_TRUE(player.waitFor("uniforms: end of standard input; the values given stay", 0));
  const ChildResult result = player.stop();
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_LT(result.lines().size(), 400u) << "bad lines beyond the first ones are only counted";
}

TEST(LedglowLive, MistakesInTheLiveOptionsAreOneLineAndStatus2BeforeAnythingOpens) {
  TempFolder folder("ledglow_live_cli");
  folder.write("show.frag", solid({0, 0, 0}));
  folder.write("broken.png", "\x89PNG\r\n\x1a\nnot really a picture");
  folder.write("notes.txt", "these are words\n");
  folder.write("empty.png", "");
  struct Case {
    std::vector<std::string> args;
    // The first line, or its start with a trailing '*'; "*piece*": the image reader's own
    // error line names the file (after a warning of its codec, perhaps).
    std::string first;
  };
  const std::vector<Case> cases = {
      {{"--watch"}, "ledglow: --watch needs a fragment shader"},
      {{"--uniforms", "-"}, "ledglow: --uniforms needs a fragment shader"},
      {{"--texture", "a=b.png"}, "ledglow: --texture needs a fragment shader"},
      {{"--check", "--watch", "show.frag"}, "ledglow: --check excludes --watch"},
      {{"show.frag", "--texture", "picture.png"},
       "ledglow: --texture: picture.png is not NAME=FILE (a sampler, '=', a picture file)"},
      {{"show.frag", "--texture", "iChannel0="},
       "ledglow: --texture: iChannel0= is not NAME=FILE*"},
      {{"show.frag", "--texture", "9x=a.png"},
       "ledglow: --texture: '9x' in 9x=a.png is not a sampler name"},
      {{"show.frag", "--texture", "t=a.png", "--texture", "t=b.png"},
       "ledglow: --texture: t is given twice"},
      {{"show.frag", "--texture", "a=1", "--texture", "b=1", "--texture", "c=1", "--texture", "d=1",
        "--texture", "e=1", "--texture", "f=1", "--texture", "g=1", "--texture", "h=1"},
       "ledglow: --texture: at most 7 pictures"},
      {{"show.frag", "--texture", "t=a.png:filter=cubic"},
       "ledglow: --texture: 'filter=cubic' in t=a.png:filter=cubic is not filter=nearest, "
       "filter=linear or filter=mipmap"},
      {{"show.frag", "--texture", "t=a.png:vflip=maybe"},
       "ledglow: --texture: 'vflip=maybe' in t=a.png:vflip=maybe is not vflip, vflip=on or "
       "vflip=off"},
      {{"show.frag", "--texture", "t=a.png:wrap=clamp:wrap=repeat"},
       "ledglow: --texture: wrap is given twice in t=a.png:wrap=clamp:wrap=repeat"},
      {{"show.frag", "--texture", "t=:wrap=clamp"},
       "ledglow: --texture: t=:wrap=clamp is not NAME=FILE*"},
      {{"show.frag", "--texture", "t=missing.png"},
       "ledglow: missing.png: No such file or directory"},
      {{"show.frag", "--texture", "t=missing.png:wrap=repeat"},
       "ledglow: missing.png: No such file or directory"},
      {{"show.frag", "--texture", "t=."}, "ledglow: .: is a folder, not a picture"},
      {{"show.frag", "--texture", "t=empty.png"}, "ledglow: empty.png: is empty"},
      {{"show.frag", "--texture", "t=/dev/zero"}, "ledglow: /dev/zero: is not a regular file"},
      {{"show.frag", "--texture", "t=broken.png"}, "*broken.png*"},
      {{"show.frag", "--texture", "t=notes.txt"}, "*notes.txt*"},
      {{"show.frag", "--uniforms", "missing"},
       "ledglow: --uniforms missing: No such file or directory"},
      {{"show.frag", "--uniforms", "."},
       "ledglow: --uniforms .: is a folder, not a file of values"},
  };
  for (const Case& c : cases) {
    std::string all;
    for (const std::string& arg : c.args) all += arg + " ";
    SCOPED_TRACE(all);
    ChildProcess child(ledglowBinary(), c.args, offscreenEnvironment(), folder.path());
    const ChildResult result = child.finish(60);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 2) << result.output;
    const std::vector<std::string> lines = result.lines();
    ASSERT_FALSE(lines.empty());
    const std::string& first = lines.front();
    if (c.first.front() == '*') {
      int errors = 0;
      for (const std::string& line : lines) {
        if (line.find(":error]") == std::string::npos) continue;
        errors++;
        EXPECT_NE(line.find(c.first.substr(1, c.first.size() - 2)), std::string::npos) << line;
      }
      EXPECT_EQ(errors, 1) << result.output;
      EXPECT_LE(lines.size(), 2u) << result.output;
    } else if (c.first.back() == '*') {
      EXPECT_EQ(first.rfind(c.first.substr(0, c.first.size() - 1), 0), 0u) << first;
    } else {
      EXPECT_EQ(first, c.first);
    }
    EXPECT_LT(lineContaining(result, "setting EGL Display"), 0) << "nothing may open";
  }
}
