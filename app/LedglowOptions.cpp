#include "LedglowOptions.h"

#include <sys/stat.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <regex>

#include "CanvasView.h"
#include "PassPlan.h"
#include "PlayerTextures.h"
#include "ShaderClock.h"
#include "TextureSpec.h"
#include "ofFileUtils.h"
#include "ofKmsDisplay.h"
#include "ofLog.h"
#include "ofTextureBudget.h"

namespace {

const char* const kLogLevels[] = {"verbose", "notice", "warning", "error"};

std::string usageHint() { return "Run ledglow --help for the options."; }

// A CLI11 check by one of the passes' own.
CLI::Validator checkedBy(std::string (*check)(const std::string&)) {
  return CLI::Validator([check](std::string& text) { return check(text); }, "");
}

// A CLI11 check by a parser that says what is wrong with the text.
template <typename Value>
CLI::Validator parsedBy(bool (*parse)(const std::string&, Value&, std::string&)) {
  return CLI::Validator(
      [parse](std::string& text) {
        Value value;
        std::string problem;
        return parse(text, value, problem) ? std::string() : problem;
      },
      "");
}

// The first two of `values` that share the part before `separator`, or "".
std::string givenTwice(const std::vector<std::string>& values, char separator) {
  for (size_t i = 0; i < values.size(); i++) {
    const std::string key = values[i].substr(0, values[i].find(separator));
    for (size_t j = 0; j < i; j++) {
      if (values[j].substr(0, values[j].find(separator)) == key) return key;
    }
  }
  return "";
}

// WIDTHxHEIGHT[@HZ]: sides of 1 to 16384 pixels, a rate of 1 to 999 Hz (0 when not given).
bool parseMode(const std::string& text, int& width, int& height, int& rate) {
  static const std::regex pattern("([1-9][0-9]{0,4})x([1-9][0-9]{0,4})(@([1-9][0-9]{0,2}))?");
  std::smatch parts;
  if (!std::regex_match(text, parts, pattern)) return false;
  width = std::stoi(parts[1]);
  height = std::stoi(parts[2]);
  rate = parts[4].matched ? std::stoi(parts[4]) : 0;
  return width <= 16384 && height <= 16384;
}

// Why snapshots cannot go to `path`, or "": a mistake is status 2 now, not a picture lost at
// exit. A relative path is taken from the working directory, as the snapshot is.
std::string snapshotPathProblem(const std::string& path) {
  if (path.empty()) return "is empty: it names the PNG file to write";
  std::string problem;
  if (!ofFilePath::fitsSystemLimits(path, &problem)) return path + " " + problem;
  struct stat info;
  if (path.back() == '/' || (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
    return path + " is a folder, not a file";
  }
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  if (stat(folder.c_str(), &info) != 0) return "the folder " + folder + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  return "";
}

}  // namespace

int LedglowOptions::parse(int argc, const char* const* argv, LedglowOptions& options,
                          std::ostream& out, std::ostream& err) {
  CLI::App app(
      "ledglow: an animated GLSL display, full screen from the console.\n"
      "Without a shader file it shows the LED display of its data folder.",
      "ledglow");
  app.set_version_flag("--version", LEDGLOW_VERSION, "Print the version and exit");
  app.get_formatter()->column_width(26);

  std::string positionalShader;
  auto* positional =
      app.add_option("shader", positionalShader, "Fragment shader to show (same as --frag)")
          ->type_name("FILE");
  app.add_option("--frag", options.fragmentFile, "Fragment shader to show")
      ->type_name("FILE")
      ->excludes(positional);
  app.add_option("--vert", options.vertexFile,
                 "Vertex shader (default: one that passes the rectangle through)")
      ->type_name("FILE");
  app.add_option("--dialect", options.dialect,
                 "Uniforms, entry point and y direction of the shader (default: recognised from "
                 "the source)")
      ->type_name("NAME")
      ->check(CLI::IsMember({"glslsandbox", "shadertoy", "glslviewer", "ledglow"}));
  app.add_flag("--check", options.check,
               "Read everything the command line names, compile and link the shaders without a "
               "display, print the errors, exit 0 or 1");
  app.add_flag("--strict", options.strict,
               "A shader that fails at start ends the program with status 1");
  app.add_flag("--mouse", options.mouse, "The mouse uniforms follow the pointer");
  app.add_flag("--fps", options.fps, "Log the frame rate every 2 seconds");
  app.add_option("--frames", options.frames, "Draw N frames, then exit with status 0")
      ->type_name("N")
      ->check(CLI::Range(1, 1000000000));
  app.add_option("--snapshot", options.snapshot,
                 "Write the picture to this PNG file after the last frame and at exit")
      ->type_name("FILE")
      ->check(CLI::Validator(snapshotPathProblem, ""));
  app.add_option("--log-level", options.logLevel,
                 "verbose (the LED display's default), notice (the player's), warning or error; "
                 "also LEDGLOW_LOG")
      ->type_name("LEVEL")
      ->check(
          CLI::IsMember(std::vector<std::string>(std::begin(kLogLevels), std::end(kLogLevels))));
  auto* check = app.get_option("--check");
  app.add_flag("--watch", options.watch,
               "Rebuild the shader when its files are saved; errors show on the picture")
      ->excludes(check);
  app.add_option("--texture", options.textures,
                 "Picture for the sampler2D NAME (repeatable; iChannel0..3, u_tex0, ...), "
                 "sampled as the settings say: :wrap=repeat|clamp|mirror "
                 ":filter=nearest|linear|mipmap :vflip[=on|off] (default: the dialect's); up to " +
                     std::to_string(PlayerTextures::kMaxTextures) + ", each at most " +
                     std::to_string(ofTextureBudget::kMaxSide) + " pixels a side, all together " +
                     std::to_string(ofTextureBudget::kMaxPixels) + " pixels (" +
                     std::to_string(ofTextureBudget::kMaxMegabytes) + " MB as textures)")
      ->type_name("NAME=FILE[:SETTINGS]")
      ->allow_extra_args(false)  // one picture per --texture: a shader file may follow
      ->check(CLI::Validator(
          [](std::string& text) {
            TextureSpec spec;
            std::string problem;
            return TextureSpec::parse(text, spec, problem) ? std::string() : problem;
          },
          ""));
  app.add_option("--uniforms", options.uniforms,
                 "Lines name,v1[,v2[,v3[,v4]]] from a file, a FIFO or - (standard input)")
      ->type_name("FILE");
  app.add_option("--buffer", options.buffers,
                 "Shadertoy's Buffer A to D from a file of its own, drawn before the Image "
                 "(the shader file); repeatable")
      ->type_name("A=FILE")
      ->allow_extra_args(false)
      ->check(checkedBy(PassPlan::checkBuffer));
  app.add_option("--channel", options.channels,
                 "What iChannelN of a pass (image or A to D) reads: a buffer A to D, keyboard, "
                 "or a picture, with --texture's settings; repeatable")
      ->type_name("PASS:N=SOURCE")
      ->allow_extra_args(false)
      ->check(checkedBy(PassPlan::checkChannel));
  app.add_option("--media", options.media,
                 "The folder holding the pictures a Shadertoy export (.json) names")
      ->type_name("DIR");
  app.add_option("--buffer-scale", options.bufferScales,
                 "Buffers at this fraction of the picture's size (0.0625 to 1), or one buffer "
                 "with NAME=SCALE (A, BUFFER_0); repeatable")
      ->type_name("[NAME=]SCALE")
      ->allow_extra_args(false)
      ->check(checkedBy(PassPlan::checkScale));
  app.footer(
      "Environment: LEDGLOW_DISPLAY names the display layer (auto, videocore, x11, kms, "
      "offscreen); LEDGLOW_LOG the log level; LEDGLOW_SNAPSHOT a PNG written at exit and on "
      "SIGUSR1; LEDGLOW_GLES=2 keeps a shader to OpenGL ES 2.0 (GLSL ES 3.00 shaders are then "
      "refused), as on a Raspberry Pi 3 or older.");

  std::string mode;
  app.add_option("--mode", mode,
                 "The size drawn; on the console one of the display's modes (an error lists them)")
      ->type_name("WxH[@Hz]")
      ->check(CLI::Validator(
          [](std::string& text) {
            int width = 0, height = 0, rate = 0;
            return parseMode(text, width, height, rate)
                       ? std::string()
                       : "is not WIDTHxHEIGHT or WIDTHxHEIGHT@HZ (sides up to 16384)";
          },
          "", ""));
  auto* fullscreen = app.add_flag(
      "--fullscreen", options.fullscreen,
      "The display's preferred mode on the console, a window covering the screen in X11");
  app.get_option("--mode")->excludes(fullscreen);
  app.add_option("--device", options.device, "The console display's card (/dev/dri/cardN)")
      ->type_name("FILE");
  app.add_option("--connector", options.connector,
                 "The console display's connector, as the kernel names it (HDMI-A-1); two "
                 "(HDMI-A-1,HDMI-A-2): one picture across both, left to right")
      ->type_name("NAME[,NAME]");
  app.add_flag("--mirror", options.mirror, "With two connectors: each shows the whole picture");
  app.add_option("--exit-key", options.exitKey,
                 "esc (the default) ends the program; none: no key does (a kiosk), signals do")
      ->type_name("KEY")
      ->check(CLI::IsMember({"esc", "none"}));
  app.add_option("--rotate", options.rotation,
                 "Turn the picture clockwise on the screen; the shader sees the turned size")
      ->type_name("DEGREES")
      ->check(CLI::IsMember({0, 90, 180, 270}));
  // A video wall: each display shows its part of one canvas, at one time.
  std::string canvas, clock, frozenTime;
  app.add_option("--canvas", canvas,
                 "Show the part at (X, Y) of a canvas WxH: the shader's size, coordinates and "
                 "pointer are the canvas's (a video wall)")
      ->type_name("WxH+X+Y")
      ->check(parsedBy(&CanvasView::parse));
  app.add_option("--clock", clock,
                 "The shader's time: loop (from the start, the default), or wall: the "
                 "real-time clock minus EPOCH (seconds since 1970 or 2024-06-01T18:00:00Z; "
                 "midnight UTC by default) when the frame reaches the screen")
      ->type_name("loop|wall[:EPOCH]")
      ->check(parsedBy(&ShaderClock::parse));
  app.add_option("--time", frozenTime, "Keep the shader's time at T seconds (stills, tests)")
      ->type_name("T")
      ->check(parsedBy(&ShaderClock::parseSeconds));

  // One line and the hint; the values in it come from outside, their control bytes escaped.
  auto refuse = [&err](std::string problem) {
    ofEscapeControlBytes(problem);
    err << "ledglow: " << problem << "\n" << usageHint() << "\n";
    return 2;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      app.exit(e, out, err);  // --help, --version
      return 0;
    }
    return refuse(e.what());
  }
  if (!positionalShader.empty()) options.fragmentFile = positionalShader;
  std::string unused;
  if (!canvas.empty()) CanvasView::parse(canvas, options.canvas, unused);
  if (!clock.empty()) ShaderClock::parse(clock, options.clock, unused);
  double seconds = 0;
  if (!frozenTime.empty() && ShaderClock::parseSeconds(frozenTime, seconds, unused)) {
    options.clock.freeze(seconds);
  }
  options.modeGiven =
      !mode.empty() && parseMode(mode, options.width, options.height, options.refreshRate);
  std::vector<std::string> connectors;
  std::string connectorProblem;
  if (!ofKmsChoice::connectorNames(options.connector, connectors, connectorProblem)) {
    return refuse(connectorProblem);
  }
  if (options.mirror && connectors.size() != 2) return refuse("--mirror needs two connectors");
  if (!options.vertexFile.empty() && options.fragmentFile.empty()) {
    return refuse("--vert needs a fragment shader too");
  }
  for (const char* option : {"--watch", "--texture", "--uniforms", "--buffer", "--channel",
                             "--media", "--buffer-scale"}) {
    if (app.count(option) > 0 && options.fragmentFile.empty()) {
      return refuse(std::string(option) + " needs a fragment shader");
    }
  }
  if (options.textures.size() > static_cast<size_t>(PlayerTextures::kMaxTextures)) {
    return refuse("--texture: at most " + std::to_string(PlayerTextures::kMaxTextures) +
                  " pictures");
  }
  for (size_t i = 0; i < options.textures.size(); i++) {
    const std::string name = options.textures[i].substr(0, options.textures[i].find('='));
    for (size_t j = 0; j < i; j++) {
      if (options.textures[j].compare(0, name.size() + 1, name + "=") == 0) {
        return refuse("--texture: " + name + " is given twice");
      }
    }
  }
  const bool exported = PassPlan::isExport(options.fragmentFile);
  std::string twice;
  if (!(twice = givenTwice(options.buffers, '=')).empty() ||
      !(twice = givenTwice(options.channels, '=')).empty()) {
    err << "ledglow: " << twice << " is given twice\n" << usageHint() << "\n";
    return 2;
  }
  if (exported && !(options.buffers.empty() && options.channels.empty())) {
    err << "ledglow: " << options.fragmentFile << " holds its passes and their channels; "
        << "--buffer and --channel are for passes in files of their own\n"
        << usageHint() << "\n";
    return 2;
  }
  if (!options.media.empty() && !exported) {
    err << "ledglow: --media is for a Shadertoy export (a .json file)\n" << usageHint() << "\n";
    return 2;
  }
  if (!options.dialect.empty() && options.fragmentFile.empty()) {
    return refuse("--dialect needs a fragment shader");
  }
  const char* gles = std::getenv("LEDGLOW_GLES");
  if (gles != nullptr && *gles != '\0' && std::string(gles) != "3") {
    if (std::string(gles) != "2") {
      return refuse(
          "LEDGLOW_GLES=" + std::string(gles) +
          " is not 2 (OpenGL ES 2.0 only) or 3 (OpenGL ES 3 where the display offers it)");
    }
    options.onlyGLES2 = true;
  }
  const char* level = std::getenv("LEDGLOW_LOG");
  if (options.logLevel.empty() && level != nullptr && *level != '\0') {
    if (std::find(std::begin(kLogLevels), std::end(kLogLevels), std::string(level)) ==
        std::end(kLogLevels)) {
      return refuse("LEDGLOW_LOG=" + std::string(level) +
                    " is not a log level (verbose, notice, warning, error)");
    }
    options.logLevel = level;
  }
  if (options.logLevel.empty()) {
    // The LED display says everything, as it always did; the player its notices; --check only
    // what went wrong.
    options.logLevel = options.check ? "warning" : options.playsUserShader() ? "notice" : "verbose";
  }
  return -1;
}
