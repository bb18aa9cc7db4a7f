#include "LedglowOptions.h"

#include "CommandLine.h"

int LedglowOptions::parse(int argc, const char* const* argv, LedglowOptions& options,
                          std::ostream& out, std::ostream& err) {
  CommandLine line(
      "ledglow: an animated GLSL display, full screen from the console.\n"
      "Without a shader file it shows the LED display of its data folder.",
      LEDGLOW_VERSION);
  addShaderOptions(line, options.shader);
  addPlayerOptions(line, options.player, options.shader);
  addLiveOptions(line, options.live, options.shader);
  addCheckOptions(line, options.check, options.live);
  addDisplayOptions(line, options.display);
  addWallOptions(line, options.wall);
  // The LED display says everything, as it always did; the player its notices; --check only
  // what went wrong.
  addServiceOptions(line, options.service, [&options] {
    return options.check.requested            ? "warning"
           : options.shader.playsUserShader() ? "notice"
                                              : "verbose";
  });
  addLedOptions(line, options.leds);
  // Without a screen, the picture is drawn at the size the LED map suits.
  line.settleAfterParsing([&options] {
    options.display.drawOffscreenAt(options.leds.pictureWidth, options.leds.pictureHeight);
    return std::string();
  });
  return line.parse(argc, argv, out, err);
}
