// Whole-program tests of the shader player: the command line (help, version, mistakes and bad
// files, each a clear line and status 2 before anything opens), the four dialects drawing a
// known picture the right way up, errors that name the user's file and line (and no link report
// after them), --check, --strict, --frames with --snapshot on the off-screen layer and under
// Xvfb (no error logged), --fps (in the player at the warning level too), the log levels.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"
#include "X11TestLock.h"

namespace {

// The picture's x across, the dialect's y up the screen (ledglow's: down), as red and green.
const char* const kShadertoyGradient =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "  fragColor = vec4(fragCoord / iResolution.xy, 0.0, 1.0);\n"
    "}\n";
const char* const kGlslViewerGradient =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "uniform vec2 u_resolution;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(gl_FragCoord.xy / u_resolution, 0.0, 1.0);\n"
    "}\n";
// GLSL sandbox's, and with --dialect ledglow the LED display's (y downward).
const char* const kSandboxGradient =
    "uniform vec2 resolution;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(gl_FragCoord.xy / resolution, 0.0, 1.0);\n"
    "}\n";

// Runs the program to its end (it must end by itself) and returns how.
ChildResult runToEnd(const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = offscreenEnvironment(),
                     const std::string& workingDirectory = "", double seconds = 120) {
  ChildProcess child(ledglowBinary(), args, environment, workingDirectory);
  return child.finish(seconds);
}

std::string firstLine(const ChildResult& result) {
  const std::vector<std::string> lines = result.lines();
  return lines.empty() ? "" : lines.front();
}

}  // namespace

TEST(LedglowPlayer, CommandLineMistakesAndBadFilesAreOneLineAndStatus2) {
  TempFolder folder("ledglow_player_cli");
  folder.write("empty.frag", "  \n\n");
  folder.write("binary.frag", std::string("\x7f"
                                          "ELF\x02\x01\x01\0\0\0",
                                          10));
  folder.write("good.frag", kShadertoyGradient);
  folder.write("include.frag", "#include \"lib.glsl\"\n#include \"include.frag\"\n");
  folder.write("lib.glsl", "// a library\n");
  mkdir((folder / "folder.frag").c_str(), 0755);
  {
    std::ofstream large(folder / "large.frag");
    const std::string line(1023, '/');
    for (int i = 0; i < 50 * 1024; i++) large << line << '\n';
  }
  const std::string unreadable = folder.write("unreadable.frag", kShadertoyGradient);
  chmod(unreadable.c_str(), 0);
  chmod(folder.path().c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string first;  // the first line written, or its start with a trailing '*'
    bool hint;          // a usage mistake ends with the hint to --help
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "ledglow: an animated GLSL display, full screen from the console.", false},
      {{"--version"}, 0, "1.1.0", false},
      {{"--bogus"}, 2, "ledglow: The following argument was not expected: --bogus", true},
      {{"--frames", "zero"}, 2, "ledglow: --frames: Value zero not in range 1 to 1000000000", true},
      {{"--frames", "0"}, 2, "ledglow: --frames: Value 0 not in range 1 to 1000000000", true},
      {{"--dialect", "hlsl", "good.frag"}, 2, "ledglow: --dialect: hlsl not in*", true},
      {{"--exit-key", "q"}, 2, "ledglow: --exit-key: q not in {esc,none}", true},
      {{"--vert", "good.frag"}, 2, "ledglow: --vert needs a fragment shader too", true},
      {{"good.frag", "--frag", "good.frag"}, 2, "ledglow: shader excludes --frag", true},
      {{"missing.frag"}, 2, "ledglow: missing.frag: No such file or directory", false},
      // A name that would retitle the terminal is shown with its control bytes escaped.
      {{"gone\x1b]0;x\x07.frag"},
       2,
       "ledglow: gone\\x1b]0;x\\x07.frag: No such file or directory",
       false},
      {{"folder.frag"}, 2, "ledglow: folder.frag: is not a regular file", false},
      {{"binary.frag"}, 2, "ledglow: binary.frag: is not a text file", false},
      {{"empty.frag"}, 2, "ledglow: empty.frag: is empty", false},
      {{"large.frag"}, 2, "ledglow: large.frag: is larger than the limit of 4194304 bytes", false},
      {{"/dev/zero"}, 2, "ledglow: /dev/zero: is not a regular file", false},
      {{"include.frag"},
       2,
       "ledglow: include.frag:2: #include \"include.frag\": an include loop (include.frag -> "
       "include.frag)",
       false},
      {{"good.frag", "--vert", "missing.vert"},
       2,
       "ledglow: missing.vert: No such file or directory",
       false},
  };
  for (const Case& c : cases) {
    const ChildResult result = runToEnd(c.args, offscreenEnvironment(), folder.path(), 30);
    SCOPED_TRACE(c.args.front() + "\n" + result.output);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, c.status);
    if (c.first.back() == '*') {
      EXPECT_EQ(firstLine(result).rfind(c.first.substr(0, c.first.size() - 1), 0), 0u);
    } else {
      EXPECT_EQ(firstLine(result), c.first);
    }
    EXPECT_EQ(result.has("Run ledglow --help for the options."), c.hint);
    EXPECT_LT(lineContaining(result, "setting EGL Display"), 0) << "nothing may open";
  }
  // Root reads any file: the permission case needs another user.
  const std::vector<std::string> asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                             ledglowBinary(), unreadable};
  const ChildResult result =
      getuid() == 0 ? ChildProcess("/usr/bin/setpriv", asNobody, offscreenEnvironment()).finish(30)
                    : runToEnd({unreadable});
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(firstLine(result), "ledglow: " + unreadable + ": Permission denied");
}

TEST(LedglowPlayer, EachDialectDrawsItsPictureTheRightWayUp) {
  struct Case {
    const char* dialect;
    const char* source;
    bool named;  // with --dialect; else recognised
    bool yUp;
  };
  const Case cases[] = {{"shadertoy", kShadertoyGradient, false, true},
                        {"glslviewer", kGlslViewerGradient, false, true},
                        {"glslsandbox", kSandboxGradient, false, true},
                        {"ledglow", kSandboxGradient, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialect);
    TempFolder folder("ledglow_player_dialect");
    const std::string shader = folder.write("gradient.frag", c.source);
    const std::string snapshot = folder / "gradient.png";
    std::vector<std::string> args = {shader, "--frames", "3", "--snapshot", snapshot};
    if (c.named) args.insert(args.end(), {"--dialect", c.dialect});
    const ChildResult result = runToEnd(args);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_GE(lineContaining(result, std::string("gradient.frag: ") + c.dialect + " dialect ("), 0)
        << result.output;
    const Picture picture = loadPng(snapshot);
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);
    const int top = c.yUp ? 255 : 0;
    expectPixelNear(picture, 0, 0, {0, top, 0});
    expectPixelNear(picture, 1279, 0, {255, top, 0});
    expectPixelNear(picture, 0, 719, {0, 255 - top, 0});
    expectPixelNear(picture, 1279, 719, {255, 255 - top, 0});
  }
}

TEST(LedglowPlayer, ABrokenShaderNamesTheFileAndLineCheckAndStrictSayItFailed) {
  TempFolder folder("ledglow_player_broken");
  struct Case {
    const char* name;
    std::string source;
    std::string line;
  };
  const Case cases[] = {
      {"toy.frag",
       "// Shadertoy\n\nvoid mainImage(out vec4 c, in vec2 p) {\n  c = vec4(1.0) +;\n}\n",
       "toy.frag:4: error: syntax error"},
      {"viewer.frag",
       "#ifdef GL_ES\nprecision mediump float;\n#endif\nuniform float u_time;\nvoid main() {\n"
       "  gl_FragColor = vec4(u_time)\n}\n",
       "viewer.frag:7: error: syntax error"},
      {"own.frag",
       "#version 100\nuniform float time;\nvoid main() {\n  gl_FragColor = vec4(tme);\n}\n",
       "own.frag:4: error: `tme' undeclared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shader = folder.write(c.name, c.source);
    const ChildResult check = runToEnd({"--check", shader});
    ASSERT_TRUE(check.exited) << check.output;
    EXPECT_EQ(check.exitStatus, 1);
    EXPECT_GE(lineContaining(check, c.line), 0) << check.output;
    EXPECT_TRUE(check.has(shader + ": failed")) << check.output;
    EXPECT_LT(lineContaining(check, "display layer"), 0) << "--check opens no display";

    const ChildResult strict = runToEnd({"--strict", shader});
    ASSERT_TRUE(strict.exited) << strict.output;
    EXPECT_EQ(strict.exitStatus, 1);
    EXPECT_GE(lineContaining(strict, c.line), 0) << strict.output;
    EXPECT_GE(lineContaining(strict, "the shader failed; ending the program (--strict)"), 0);
    // A shader that did not compile is not linked: the link would only add "Program failed to
    // link." and Mesa's "error: program lacks a fragment shader".
    for (const char* linkLine : {"failed to link", "program lacks"}) {
      EXPECT_LT(lineContaining(check, linkLine), 0) << check.output;
      EXPECT_LT(lineContaining(strict, linkLine), 0) << strict.output;
    }

    // Without --strict the display goes on, with the background only.
    const std::string snapshot = folder / "grey.png";
    const ChildResult lenient = runToEnd({shader, "--frames", "2", "--snapshot", snapshot});
    ASSERT_TRUE(lenient.exited) << lenient.output;
    EXPECT_EQ(lenient.exitStatus, 0);
    EXPECT_EQ(loadPng(snapshot).count(200, 200, 200), 1280 * 720);
  }
  const std::string good = folder.write("good.frag", kShadertoyGradient);
  const ChildResult check = runToEnd({"--check", good});
  ASSERT_TRUE(check.exited) << check.output;
  EXPECT_EQ(check.exitStatus, 0) << check.output;
  EXPECT_TRUE(check.has(good + ": ok")) << check.output;
  const std::string titled = folder.write("titled\x1b]0;x\x07.frag", kShadertoyGradient);
  const ChildResult escaped = runToEnd({"--check", titled});
  EXPECT_EQ(escaped.exitStatus, 0) << escaped.output;
  EXPECT_TRUE(escaped.has(folder / "titled\\x1b]0;x\\x07.frag: ok")) << escaped.output;
  // Without a file, --check checks the LED display's own shaders.
  const ChildResult leds = runToEnd({"--check"});
  EXPECT_EQ(leds.exitStatus, 0) << leds.output;
  EXPECT_TRUE(leds.has("LEDs.frag: ok")) << leds.output;
}

TEST(LedglowPlayer, FramesAndSnapshotUnderX11) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
  X11TestLock alone;
  TempFolder folder("ledglow_player_x11");
  const std::string shader = folder.write("gradient.frag", kShadertoyGradient);
  const std::string snapshot = folder / "x11.png";
  const ChildResult result =
      runToEnd({shader, "--frames", "5", "--snapshot", snapshot}, x11Environment());
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  // A good run under X11 logs no error: the X server drawing its own pointer is none.
  EXPECT_LT(lineContaining(result, ":error]"), 0) << result.output;
  const Picture picture = loadPng(snapshot);
  ASSERT_EQ(picture.width, 1280);
  expectPixelNear(picture, 0, 0, {0, 255, 0});
  expectPixelNear(picture, 1279, 719, {255, 0, 0});
}

TEST(LedglowPlayer, FpsReportsTheRateEveryTwoSecondsAndTheLedDisplayTakesTheOptionsToo) {
  TempFolder folder("ledglow_player_fps");
  const std::string snapshot = folder / "leds.png";
  ChildProcess child(ledglowBinary(), {"--fps", "--snapshot", snapshot, "--log-level", "notice"},
                     offscreenEnvironment());
  ASSERT_TRUE(child.waitForOutput("[ledglow:notice] Rendered ", 60)) << child.output();
  child.signal(SIGTERM);
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  const int report = lineContaining(result, "[ledglow:notice] Rendered ");
  const std::string line = result.lines()[static_cast<size_t>(report)];
  int frames = 0;
  float seconds = 0, rate = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "[ledglow:notice] Rendered %d frames in %f s (%f fps)",
                        &frames, &seconds, &rate),
            3)
      << line;
  EXPECT_GT(frames, 0);
  EXPECT_GE(seconds, 2.0f);
  // The line rounds the rate to a tenth and the time to a hundredth of a second: at 60 fps over
  // 2 s the time's rounding alone moves frames / seconds by 0.15.
  EXPECT_NEAR(rate, frames / seconds, 0.05f + 0.005f * frames / (seconds * seconds) + 0.01f);
  EXPECT_LT(lineContaining(result, "[verbose]"), 0) << "--log-level notice";
  expectLedPicture(loadPng(snapshot));

  // The player's rate is what --fps asks for: it shows at the warning level too, alone at
  // notice.
  const std::string shader = folder.write("good.frag", kShadertoyGradient);
  ChildProcess warned(ledglowBinary(), {shader, "--fps", "--log-level", "warning"},
                      offscreenEnvironment());
  EXPECT_TRUE(warned.waitForOutput("[ledglow:notice] Rendered ", 60)) << warned.output();
  warned.signal(SIGTERM);
  const ChildResult rateOnly = warned.finish(60);
  ASSERT_TRUE(rateOnly.exited) << rateOnly.output;
  EXPECT_EQ(lineContaining(rateOnly, ":notice]"),
            lineContaining(rateOnly, "[ledglow:notice] Rendered "))
      << rateOnly.output;
}

TEST(LedglowPlayer, LogLevelFromTheEnvironmentIsCheckedAndTheOptionWins) {
  const ChildResult loud = runToEnd({}, offscreenEnvironment({"LEDGLOW_LOG=loud"}), "", 30);
  ASSERT_TRUE(loud.exited) << loud.output;
  EXPECT_EQ(loud.exitStatus, 2);
  EXPECT_EQ(firstLine(loud),
            "ledglow: LEDGLOW_LOG=loud is not a log level (verbose, notice, warning, error)");

  TempFolder folder("ledglow_player_log");
  const std::string shader = folder.write("good.frag", kShadertoyGradient);
  const ChildResult quiet =
      runToEnd({shader, "--frames", "1"}, offscreenEnvironment({"LEDGLOW_LOG=error"}));
  ASSERT_TRUE(quiet.exited) << quiet.output;
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.output, "") << "nothing went wrong, so nothing is said";

  const ChildResult notice = runToEnd({"--frames", "1", "--log-level", "notice"},
                                      offscreenEnvironment({"LEDGLOW_LOG=error"}));
  EXPECT_GE(lineContaining(notice, "display layer: off-screen stand-in"), 0) << notice.output;
  EXPECT_LT(lineContaining(notice, "[verbose]"), 0) << notice.output;

  // Unless told, the player says its notices; the LED display says everything, as it did.
  const ChildResult player = runToEnd({shader, "--frames", "1"});
  EXPECT_GE(lineContaining(player, "good.frag: shadertoy dialect"), 0) << player.output;
  EXPECT_LT(lineContaining(player, ":verbose]"), 0) << player.output;
  EXPECT_LT(lineContaining(player, "[verbose]"), 0) << player.output;
  const ChildResult leds = runToEnd({"--frames", "1"});
  EXPECT_GE(lineContaining(leds, "[verbose] Program linked."), 0) << leds.output;
}
