/*
 * Declares the Display group's options and settles them after parsing. --mode is checked by
 * parseMode while parsing and parsed again into the settings once every option is in, and the
 * connector list is checked against --mirror. windowSettings copies the settled values into the
 * window's request, drawOffscreenAt may replace the default size for the off-screen layer, and
 * exitStatusFor turns the layer outcome into a process status.
 */
#include "DisplayOptions.h"

#include <memory>
#include <vector>

#include "CommandLine.h"
#include "ofKmsDisplay.h"

namespace {

// WIDTHxHEIGHT[@HZ]: sides of 1 to 16384 pixels, a rate of 1 to 999 Hz (0 when not given).
bool parseMode(const std::string& text, int& width, int& height, int& rate) {
  // Digits with no leading zero, at most `most` of them, from `at`; advances `at`.
  auto number = [&text](size_t& at, size_t most, int& value) {
    const size_t from = at;
    while (at < text.size() && at - from < most && text[at] >= '0' && text[at] <= '9') at++;
    // No digits or a leading zero fail, so "0" and "08" are refused; the digit cap keeps stoi in
    // range.
    if (at == from || text[from] == '0') return false;
    value = std::stoi(text.substr(from, at - from));
    return true;
  };
  size_t at = 0;
  rate = 0;
  // e.g. "1920x1080@60" gives 1920, 1080 and 60; "1920x1080" ends here with a rate of 0.
  if (!number(at, 5, width) || at >= text.size() || text[at++] != 'x' || !number(at, 5, height)) {
    return false;
  }
  if (at < text.size() && (text[at++] != '@' || !number(at, 3, rate))) return false;
  // Trailing text such as "1920x1080p" fails; the rate needs no bound here, since three digits
  // already limit it.
  return at == text.size() && width <= 16384 && height <= 16384;
}

}  // namespace

void addDisplayOptions(CommandLine& line, DisplaySettings& display) {
  OptionGroup group = line.group("Display");
  // Shared so the settle callback, run after this function returns, still reads the text --mode
  // wrote.
  auto mode = std::make_shared<std::string>();
  group
      .option("--mode", *mode,
              "The size drawn; on the console one of the display's modes (an error lists them)")
      .typeName("WxH[@Hz]")
      .check([](const std::string& text) {
        int width = 0, height = 0, rate = 0;
        return parseMode(text, width, height, rate)
                   ? std::string()
                   : "is not WIDTHxHEIGHT or WIDTHxHEIGHT@HZ (sides up to 16384)";
      })
      .excludes(group.flag(
          "--fullscreen", display.fullscreen,
          "The display's preferred mode on the console, a window covering the screen in X11"));
  group.option("--device", display.device, "The console display's card (/dev/dri/cardN)")
      .typeName("FILE");
  group
      .option("--connector", display.connector,
              "The console display's connector, as the kernel names it (HDMI-A-1); two "
              "(HDMI-A-1,HDMI-A-2): one picture across both, left to right")
      .typeName("NAME[,NAME]");
  group.flag("--mirror", display.mirror, "With two connectors: each shows the whole picture");
  group
      .option("--rotate", display.rotation,
              "Turn the picture clockwise on the screen; the shader sees the turned size")
      .typeName("DEGREES")
      .oneOf({"0", "90", "180", "270"});
  group
      .option("--exit-key", display.exitKey,
              "esc (the default) ends the program; none: no key does (a kiosk), signals do")
      .typeName("KEY")
      .oneOf({"esc", "none"});
  line.describeEnvironment(
      "LEDGLOW_DISPLAY names the display layer (auto, videocore, x11, kms, offscreen)");

  // Runs after every option is read, so --mirror sees the connectors whatever their order on the
  // line.
  line.settleAfterParsing([&display, mode]() -> std::string {
    display.modeGiven =
        !mode->empty() && parseMode(*mode, display.width, display.height, display.refreshRate);
    std::vector<std::string> connectors;
    std::string problem;
    // A problem from connectorNames becomes the command line's error.
    if (!ofKmsChoice::connectorNames(display.connector, connectors, problem)) return problem;
    if (display.mirror && connectors.size() != 2) return "--mirror needs two connectors";
    return "";
  });
}

void DisplaySettings::drawOffscreenAt(int pictureWidth, int pictureHeight) {
  const char* layer = CommandLine::environment("LEDGLOW_DISPLAY");
  // e.g. with LEDGLOW_DISPLAY=offscreen, a 64x32 picture and neither --mode nor --fullscreen, the
  // size becomes 64x32 instead of 1280x720.
  if (modeGiven || fullscreen || pictureWidth <= 0 || pictureHeight <= 0 || layer == nullptr ||
      std::string(layer) != "offscreen") {
    return;
  }
  width = pictureWidth;
  height = pictureHeight;
}

ofAppEGLWindow::Settings windowSettings(const DisplaySettings& display, bool player,
                                        bool preferGLES3) {
  ofAppEGLWindow::Settings settings;
  settings.briefInputReport = player;
  settings.truthfulConsole = player;
  settings.exactMode = display.modeGiven;
  settings.refreshRate = display.refreshRate;
  settings.device = display.device;
  settings.connector = display.connector;
  settings.mirror = display.mirror;
  settings.rotation = display.rotation;
  settings.preferGLES3 = preferGLES3;
  return settings;
}

int exitStatusFor(ofNativeLayers::Outcome outcome) {
  // Gives 2 for a mistake in what was asked and 1 when the layer cannot run; Taken and NoneWorked
  // fall through to the final 0.
  switch (outcome) {
    case ofNativeLayers::Outcome::UnknownName:
    case ofNativeLayers::Outcome::InvalidRequest:
      return 2;
    case ofNativeLayers::Outcome::CannotRun:
      return 1;
    case ofNativeLayers::Outcome::Taken:
    case ofNativeLayers::Outcome::NoneWorked:  // said; the program waits for its end
      break;
  }
  return 0;
}
