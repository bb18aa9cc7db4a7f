// The command line of ledglow, parsed in-process: good command lines with the fields they give
// (the log level's default for the LED display, the player and --check among them), and
// mistakes, each status 2 with one line (values from outside escaped) and the hint to --help on
// the error stream and nothing on the other; LEDGLOW_LOG checked, and the option over it.
#include "LedglowOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"

namespace {

// The result of one parse: the status and both streams as text, kept together with the options
// they came with. The starting -3 is none of the statuses these tests expect (-1, 0, 2).
struct Parsed {
  int status = -3;
  LedglowOptions options;
  std::string out, err;
};

// Runs the parser in-process on "ledglow" followed by `args`. The pointers in argv point into
// `args`, which outlives the call, so they stay valid while LedglowOptions::parse reads them.
Parsed parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"ledglow"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  Parsed parsed;
  std::ostringstream out, err;
  parsed.status =
      LedglowOptions::parse(static_cast<int>(argv.size()), argv.data(), parsed.options, out, err);
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

// Only for SCOPED_TRACE, so a failure names its command line. For example {"--mode", "640"} gives
// "--mode 640 ", with the trailing space left in.
std::string joined(const std::vector<std::string>& args) {
  std::string all;
  for (const std::string& arg : args) all += arg + " ";
  return all;
}

}  // namespace

// Each command line that is accepted gives status -1, prints nothing on either stream, and leaves
// the fields its case checks.
TEST(LedglowOptionsTest, GoodCommandLinesGiveTheirFields) {
  // `expect` is a plain function pointer. The cases' lambdas capture nothing, so each converts to
  // one and the table can stay a const array.
  struct Case {
    std::vector<std::string> args;
    void (*expect)(const LedglowOptions&);
  };
  // The default log level depends on what runs: verbose with no arguments, notice for a shader,
  // warning for --check even when a shader is given, and --log-level over all of them.
  const Case cases[] = {
      {{},
       [](const LedglowOptions& o) {
         EXPECT_FALSE(o.shader.playsUserShader());
         EXPECT_EQ(o.service.logLevel,
                   "verbose");  // the LED display says everything, as it always did
         EXPECT_EQ(o.display.width, 1280);
         EXPECT_EQ(o.display.height, 720);
         EXPECT_FALSE(o.display.modeGiven);
         EXPECT_FALSE(o.display.fullscreen || o.check.requested || o.shader.strict ||
                      o.player.mouse || o.service.fps || o.live.watch);
         EXPECT_EQ(o.service.frames, 0);
         EXPECT_EQ(o.display.rotation, 0);
       }},
      {{"show.frag"},
       [](const LedglowOptions& o) {
         EXPECT_EQ(o.shader.fragmentFile, "show.frag");
         EXPECT_EQ(o.service.logLevel, "notice");  // the player's default
       }},
      {{"--check"},
       [](const LedglowOptions& o) {
         // --check with no shader is accepted here. Its default level, warning, is lower in
         // verbosity than the player's notice.
         EXPECT_TRUE(o.check.requested);
         EXPECT_EQ(o.service.logLevel, "warning");
       }},
      {{"--frag", "show.frag", "--vert", "show.vert", "--dialect", "glslviewer", "--check"},
       [](const LedglowOptions& o) {
         EXPECT_EQ(o.shader.fragmentFile, "show.frag");
         EXPECT_EQ(o.shader.vertexFile, "show.vert");
         EXPECT_EQ(o.shader.dialect, "glslviewer");
         // A shader together with --check still takes --check's warning rather than the player's
         // notice.
         EXPECT_EQ(o.service.logLevel, "warning");
       }},
      {{"show.frag", "--mode", "640x480@75", "--rotate", "270"},
       [](const LedglowOptions& o) {
         EXPECT_EQ(o.display.width, 640);
         EXPECT_EQ(o.display.height, 480);
         EXPECT_EQ(o.display.refreshRate, 75);
         EXPECT_TRUE(o.display.modeGiven);
         EXPECT_EQ(o.display.rotation, 270);
       }},
      {{"--mode", "16384x1"},
       [](const LedglowOptions& o) {
         // 16384 is the largest side accepted; 16385 is refused in the mistakes below. With no
         // "@HZ" the refresh rate stays 0.
         EXPECT_EQ(o.display.width, 16384);
         EXPECT_EQ(o.display.height, 1);
         EXPECT_EQ(o.display.refreshRate, 0);
       }},
      {{"--fullscreen", "--device", "/dev/dri/card1", "--connector", "HDMI-A-2"},
       [](const LedglowOptions& o) {
         EXPECT_TRUE(o.display.fullscreen);
         // --fullscreen on its own does not count as a mode given.
         EXPECT_FALSE(o.display.modeGiven);
         EXPECT_EQ(o.display.device, "/dev/dri/card1");
         EXPECT_EQ(o.display.connector, "HDMI-A-2");
         EXPECT_FALSE(o.display.mirror);
       }},
      // Two displays: one picture across them, or the whole picture on each.
      {{"--connector", "HDMI-A-1,HDMI-A-2"},
       [](const LedglowOptions& o) {
         EXPECT_EQ(o.display.connector, "HDMI-A-1,HDMI-A-2");
         EXPECT_FALSE(o.display.mirror);
       }},
      {{"--connector", "HDMI-A-2,HDMI-A-1", "--mirror"},
       [](const LedglowOptions& o) {
         EXPECT_EQ(o.display.connector, "HDMI-A-2,HDMI-A-1");
         EXPECT_TRUE(o.display.mirror);
       }},
      // One picture per --texture: the shader file after it is the shader.
      {{"--texture", "iChannel0=wall.png", "--texture", "u_tex0=b.jpg", "toy.frag", "--watch",
        "--uniforms", "-"},
       [](const LedglowOptions& o) {
         // The first argument that is not an option or an option's value is taken as the shader,
         // even after several --texture pairs.
         EXPECT_EQ(o.shader.fragmentFile, "toy.frag");
         EXPECT_EQ(o.player.textures,
                   (std::vector<std::string>{"iChannel0=wall.png", "u_tex0=b.jpg"}));
         EXPECT_TRUE(o.live.watch);
         EXPECT_EQ(o.live.uniforms, "-");
       }},
      // Shadertoy's passes in files of their own; an export's pictures; the buffers' sizes.
      {{"image.glsl", "--buffer", "A=a.glsl", "--channel", "A:0=A", "--channel",
        "image:1=noise.png:filter=nearest", "--buffer-scale", "0.5", "--buffer-scale", "A=0.25"},
       [](const LedglowOptions& o) {
         // Repeated options are collected as raw strings in the order they were given. Their parts
         // (pass, channel, scale) are not split here.
         EXPECT_EQ(o.player.buffers, (std::vector<std::string>{"A=a.glsl"}));
         EXPECT_EQ(o.player.channels,
                   (std::vector<std::string>{"A:0=A", "image:1=noise.png:filter=nearest"}));
         EXPECT_EQ(o.player.bufferScales, (std::vector<std::string>{"0.5", "A=0.25"}));
       }},
      {{"toy.json", "--media", "pictures"},
       [](const LedglowOptions& o) { EXPECT_EQ(o.player.media, "pictures"); }},
      // A video wall: the LED display on a canvas is the player's.
      {{"--canvas", "2560x720+1280+0", "--clock", "wall:1700000000", "--time", "-12.5"},
       [](const LedglowOptions& o) {
         // A canvas or a wall clock needs the player even though no user shader is named. The next
         // case shows that "--clock loop" alone does not.
         EXPECT_FALSE(o.shader.playsUserShader());
         EXPECT_TRUE(o.needsThePlayer());
         EXPECT_EQ(o.wall.canvas.width, 2560);
         EXPECT_EQ(o.wall.canvas.height, 720);
         EXPECT_EQ(o.wall.canvas.x, 1280);
         EXPECT_EQ(o.wall.canvas.y, 0);
         EXPECT_FALSE(o.wall.clock.isLoop());
       }},
      {{"--clock", "loop"},
       [](const LedglowOptions& o) {
         EXPECT_TRUE(o.wall.clock.isLoop());
         EXPECT_FALSE(o.needsThePlayer());
       }},
      {{"--fps", "--frames", "5", "--snapshot", "out.png", "--strict", "--mouse", "--log-level",
        "error"},
       [](const LedglowOptions& o) {
         EXPECT_TRUE(o.service.fps && o.shader.strict && o.player.mouse);
         EXPECT_EQ(o.service.frames, 5);
         EXPECT_EQ(o.service.snapshot, "out.png");
         EXPECT_EQ(o.service.logLevel, "error");
       }},
  };
  // LEDGLOW_LOG is unset for the whole loop, so the defaults checked above come from the options
  // alone and not from the caller's environment. The last test shows that this variable changes
  // the level.
  ScopedEnvironment noLevel("LEDGLOW_LOG", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    const Parsed parsed = parse(c.args);
    // -1 is what these tests treat as accepted: the program goes on. Any error text is streamed to
    // explain a failure.
    EXPECT_EQ(parsed.status, -1) << parsed.err;
    EXPECT_EQ(parsed.out + parsed.err, "");
    c.expect(parsed.options);
  }
}

// Each mistake gives status 2, nothing on stdout, and on stderr exactly its line followed by the
// --help hint.
TEST(LedglowOptionsTest, MistakesAreStatus2WithOneLineAndTheHint) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // Values from outside are escaped in the lines: an ESC byte comes out as the four characters
  // \x1b. Some worked limits: 8 --texture options are one past 7; "/tmp/" plus 256 n's and ".png"
  // has a last component of 256 + 4 = 260 characters, over 255; in --canvas 2560x720+2560+0 the
  // corner x equals the width, so it lies outside.
  const std::vector<Case> cases = {
      {{"--bogus"}, "ledglow: The following argument was not expected: --bogus"},
      {{"a.frag", "b.frag"}, "ledglow: The following argument was not expected: b.frag"},
      {{"--frames", "0"}, "ledglow: --frames: Value 0 not in range 1 to 1000000000"},
      {{"--frames", "many"}, "ledglow: --frames: Value many not in range 1 to 1000000000"},
      {{"--dialect", "hlsl", "a.frag"},
       "ledglow: --dialect: hlsl not in {glslsandbox,shadertoy,glslviewer,ledglow}"},
      {{"--dialect", "shadertoy"}, "ledglow: --dialect needs a fragment shader"},
      {{"--vert", "a.vert"}, "ledglow: --vert needs a fragment shader too"},
      {{"a.frag", "--frag", "a.frag"}, "ledglow: shader excludes --frag"},
      {{"--watch"}, "ledglow: --watch needs a fragment shader"},
      {{"--uniforms", "-"}, "ledglow: --uniforms needs a fragment shader"},
      {{"--check", "--watch", "a.frag"}, "ledglow: --check excludes --watch"},
      {{"a.frag", "--texture", "wall.png"},
       "ledglow: --texture: wall.png is not NAME=FILE (a sampler, '=', a picture file)"},
      {{"a.frag", "--texture", "2d=wall.png"},
       "ledglow: --texture: '2d' in 2d=wall.png is not a sampler name"},
      {{"a.frag", "--texture", std::string(64, 'n') + "=wall.png"},
       "ledglow: --texture: '" + std::string(64, 'n') + "' in " + std::string(64, 'n') +
           "=wall.png is not a sampler name"},
      {{"a.frag", "--texture", "t=a.png", "--texture", "t=b.png"},
       "ledglow: --texture: t is given twice"},
      {{"a.frag", "--texture", "a=1", "--texture", "b=1", "--texture", "c=1", "--texture", "d=1",
        "--texture", "e=1", "--texture", "f=1", "--texture", "g=1", "--texture", "h=1"},
       "ledglow: --texture: at most 7 pictures"},
      {{"--mode", "640"},
       "ledglow: --mode: is not WIDTHxHEIGHT or WIDTHxHEIGHT@HZ (sides up to 16384)"},
      {{"--mode", "16385x100"},
       "ledglow: --mode: is not WIDTHxHEIGHT or WIDTHxHEIGHT@HZ (sides up to 16384)"},
      {{"--mode", "640x480@0"},
       "ledglow: --mode: is not WIDTHxHEIGHT or WIDTHxHEIGHT@HZ (sides up to 16384)"},
      {{"--mode", "640x480", "--fullscreen"}, "ledglow: --mode excludes --fullscreen"},
      {{"--rotate", "45"}, "ledglow: --rotate: 45 not in {0,90,180,270}"},
      {{"--canvas", "2560x720"}, "ledglow: --canvas: is not WIDTHxHEIGHT+X+Y"},
      {{"--canvas", "99999x720+0+0"}, "ledglow: --canvas: has a side beyond 65535 pixels"},
      {{"--canvas", "2560x720+2560+0"},
       "ledglow: --canvas: puts the display's corner (2560, 0) outside the canvas"},
      {{"--clock", "sundial"}, "ledglow: --clock: is not loop, wall or wall:EPOCH"},
      {{"--clock", "wall:2024-02-30T00:00:00Z"},
       "ledglow: --clock: EPOCH 2024-02-30T00:00:00Z is neither seconds since 1970 nor a UTC "
       "time such as 2024-06-01T18:00:00Z"},
      {{"--clock", "wall:99999999999999"},
       "ledglow: --clock: EPOCH 99999999999999 is neither seconds since 1970 nor a UTC time "
       "such as 2024-06-01T18:00:00Z"},
      {{"--time", "1e3"},
       "ledglow: --time: is not a number of seconds from -1000000000 to 1000000000"},
      {{"--time", "nan"},
       "ledglow: --time: is not a number of seconds from -1000000000 to 1000000000"},
      {{"--connector", "HDMI-A-1,HDMI-A-2,DSI-1"},
       "ledglow: --connector HDMI-A-1,HDMI-A-2,DSI-1: at most two connectors"},
      {{"--connector", "HDMI-A-1,"}, "ledglow: --connector HDMI-A-1,: an empty connector name"},
      {{"--connector", ",HDMI-A-1"}, "ledglow: --connector ,HDMI-A-1: an empty connector name"},
      {{"--connector", "HDMI-A-1,HDMI-A-1"},
       "ledglow: --connector HDMI-A-1,HDMI-A-1: HDMI-A-1 is named twice"},
      {{"--mirror"}, "ledglow: --mirror needs two connectors"},
      {{"--connector", "HDMI-A-1", "--mirror"}, "ledglow: --mirror needs two connectors"},
      {{"a.glsl", "--buffer", "E=e.glsl"},
       "ledglow: --buffer: E=e.glsl is not A=FILE (a buffer A to D, '=', its shader file)"},
      {{"a.glsl", "--buffer", "A=x.glsl", "--buffer", "A=y.glsl"}, "ledglow: A is given twice"},
      {{"a.glsl", "--channel", "image:4=A"},
       "ledglow: --channel: image:4=A is not PASS:N=SOURCE (PASS image or A to D, N 0 to 3)"},
      {{"a.glsl", "--buffer-scale", "0"},
       "ledglow: --buffer-scale: 0 is not [BUFFER=]SCALE with SCALE from 0.0625 to 1"},
      {{"a.json", "--buffer", "A=a.glsl"},
       "ledglow: a.json holds its passes and their channels; --buffer and --channel are for "
       "passes in files of their own"},
      {{"a\x1b[2J.json", "--channel", "A:0=A"},
       "ledglow: a\\x1b[2J.json holds its passes and their channels; --buffer and --channel are "
       "for passes in files of their own"},
      {{"a.glsl", "--media", "pictures"},
       "ledglow: --media is for a Shadertoy export (a .json file)"},
      {{"--buffer", "A=a.glsl"}, "ledglow: --buffer needs a fragment shader"},
      {{"--log-level", "loud"}, "ledglow: --log-level: loud not in {verbose,notice,warning,error}"},
      {{"--bogus\x1b]0;x\x07"},
       "ledglow: The following argument was not expected: --bogus\\x1b]0;x\\x07"},
      {{"--snapshot", ""}, "ledglow: --snapshot: is empty: it names the PNG file to write"},
      {{"--snapshot", "/tmp"}, "ledglow: --snapshot: /tmp is a folder, not a file"},
      {{"--snapshot", "pictures/"}, "ledglow: --snapshot: pictures/ is a folder, not a file"},
      {{"--snapshot", "/no-such-folder/snap.png"},
       "ledglow: --snapshot: the folder /no-such-folder: No such file or directory"},
      {{"--snapshot", "/dev/null/snap.png"}, "ledglow: --snapshot: /dev/null is not a folder"},
      {{"--snapshot", "/tmp/" + std::string(256, 'n') + ".png"},
       "ledglow: --snapshot: /tmp/" + std::string(256, 'n') +
           ".png has a component of 260 characters; NAME_MAX allows 255"},
      {{"--snapshot", "/no\x1b[2J/snap.png"},
       "ledglow: --snapshot: the folder /no\\x1b[2J: No such file or directory"},
  };
  // Unset here as well, so the env-only LEDGLOW_LOG=loud error cannot be added to these cases'
  // output.
  ScopedEnvironment noLevel("LEDGLOW_LOG", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    const Parsed parsed = parse(c.args);
    EXPECT_EQ(parsed.status, 2);
    // Comparing the whole stream, and not just searching it, proves there is exactly one line
    // before the hint.
    EXPECT_EQ(parsed.err, c.line + "\nRun ledglow --help for the options.\n");
    EXPECT_EQ(parsed.out, "");
  }
}

// When --log-level is given, the environment variable is not read at all, so even an invalid value
// there is ignored. Otherwise a valid LEDGLOW_LOG replaces the mode's default.
TEST(LedglowOptionsTest, TheLogLevelComesFromTheOptionThenTheEnvironment) {
  struct Case {
    const char* environment;  // LEDGLOW_LOG; null: unset
    std::vector<std::string> args;
    int status;
    std::string level;  // with status -1; else the error line
  };
  const Case cases[] = {
      {"warning", {}, -1, "warning"},
      {"warning", {"a.frag"}, -1, "warning"},
      {"error", {"--log-level", "notice"}, -1, "notice"},
      {"", {"a.frag"}, -1, "notice"},  // empty: as unset
      {"loud",
       {},
       2,
       "ledglow: LEDGLOW_LOG=loud is not a log level (verbose, notice, warning, error)"},
      {"loud", {"--log-level", "error"}, -1, "error"},  // not read when the option is given
      {"\x1b]0;x\x07",
       {},
       2,
       "ledglow: LEDGLOW_LOG=\\x1b]0;x\\x07 is not a log level (verbose, notice, warning, "
       "error)"},
  };
  for (const Case& c : cases) {
    // Every case sets LEDGLOW_LOG to some string, so it can be put in the trace in front of the
    // arguments.
    SCOPED_TRACE(std::string(c.environment) + " " + joined(c.args));
    // Declared inside the loop body, so each case gets its own ScopedEnvironment and the previous
    // case's value does not carry over.
    ScopedEnvironment level("LEDGLOW_LOG", c.environment);
    const Parsed parsed = parse(c.args);
    EXPECT_EQ(parsed.status, c.status);
    // Only accepted command lines have a level to check. For a refused one, `level` holds the
    // expected error line instead.
    if (c.status == -1) {
      EXPECT_EQ(parsed.options.service.logLevel, c.level);
    } else {
      EXPECT_EQ(parsed.err, c.level + "\nRun ledglow --help for the options.\n");
    }
  }
}

// --help and --version print on stdout and give status 0, which sets them apart from both accepted
// runs (-1) and mistakes (2).
TEST(LedglowOptionsTest, HelpAndVersionPrintToTheOutputAndGiveZero) {
  const Parsed help = parse({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // rfind with position 0 can only match at the very start, so this checks that the help begins
  // with this line.
  EXPECT_EQ(help.out.rfind("ledglow: an animated GLSL display, full screen from the console.", 0),
            0u)
      << help.out;
  for (const char* option : {"--frag", "--check", "--texture", "--uniforms", "--mode", "--rotate",
                             "--canvas", "--clock", "--time", "--log-level", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // Each room's options under its heading, in the order the rooms are composed.
  size_t previous = 0;
  // Each heading must be found after the one before it. The first must come after position 0,
  // which its leading newline allows.
  for (const char* heading : {"\nShader:\n", "\nPlayer:\n", "\nLive:\n", "\nDisplay:\n",
                              "\nVideo walls:\n", "\nService:\n"}) {
    const size_t at = help.out.find(heading);
    EXPECT_NE(at, std::string::npos) << heading;
    EXPECT_GT(at, previous) << heading;
    // A missing heading keeps the last position found, so one failure does not also break the
    // ordering check on the headings after it.
    previous = at == std::string::npos ? previous : at;
  }
  // find gives the first mention of --mode, so its first appearance must fall between the Display
  // and Video walls headings.
  EXPECT_LT(help.out.find("--mode"), help.out.find("\nVideo walls:\n"));
  EXPECT_GT(help.out.find("--mode"), help.out.find("\nDisplay:\n"));
  // The pictures' limits, as they are checked.
  for (const char* figure : {"up to 7", "8192 pixels a side", "67108864 pixels", "256 MB"}) {
    EXPECT_NE(help.out.find(figure), std::string::npos) << figure << "\n" << help.out;
  }
  // A shader after --version does not stop the version from being printed with status 0.
  const Parsed version = parse({"--version", "show.frag"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_FALSE(version.out.empty());
  // The only newline is the last character, so the version is exactly one line.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << "one line: " << version.out;
}
