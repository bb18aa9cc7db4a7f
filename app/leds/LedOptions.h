// LedOptions: the "LED fixtures" group of the command line: the pixel map (--leds), how each LED
// takes its colour from the picture (--led-sample), the colour the controllers get (--led-order,
// --led-gamma, --led-brightness, --led-limit) and where and how often it goes (--led-out,
// --led-rate, --led-interface). Nothing is sent without --leds; every --led-* option needs it,
// and the map needs an output. Every mistake is one line and status 2, before anything opens: a
// layout file's names the file and the line.
#pragma once

#include <string>
#include <vector>

#include "LedPowerLimit.h"
#include "PixelMap.h"

class CommandLine;

struct LedSettings {
  static constexpr double kDefaultRate = 44;  // the DMX refresh
  // Pixels a side of the map's smallest box when the picture is drawn for the LEDs alone.
  static constexpr int kPixelsPerBox = 4;

  PixelMap map;        // empty without --leds; each group with its outputs
  std::string layout;  // --leds as given
  bool area = true;    // each LED averages its box; false: the pixel under it
  std::string order = "rgb";
  double gamma = 2.2;
  double brightness = 1;
  LedPowerLimit limit;
  double rate = kDefaultRate;  // frames a second, at most
  std::string interface;       // the one multicast goes out on; "": the system's choice
  // The size the map is best drawn at where nothing else decides it (no screen): a few pixels a
  // side of its smallest box, from 16 to 2048; 0 without --leds.
  int pictureWidth = 0;
  int pictureHeight = 0;

  bool given() const { return !map.empty(); }
  // Bytes a LED of `group` takes: 3, or 4 for RGBW.
  int channelsOf(const PixelMap::Group& group) const;
};

void addLedOptions(CommandLine& line, LedSettings& leds);
