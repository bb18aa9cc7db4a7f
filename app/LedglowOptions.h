// LedglowOptions: the command line of ledglow, composed of the rooms' option groups (each room
// declares its own options beside its code: ShaderOptions, CheckOptions, PlayerOptions,
// LiveOptions, DisplayOptions, WallOptions, ServiceOptions, LedOptions). Without arguments the
// program is the LED display of its data folder; with a shader file it plays that shader instead.
// Every option is opt-in: none changes what the program does without it.
#pragma once

#include <ostream>

#include "CheckOptions.h"
#include "DisplayOptions.h"
#include "LedOptions.h"
#include "LiveOptions.h"
#include "PlayerOptions.h"
#include "ServiceOptions.h"
#include "ShaderOptions.h"
#include "WallOptions.h"

struct LedglowOptions {
  ShaderSettings shader;
  CheckSettings check;
  PlayerSettings player;
  LiveSettings live;
  DisplaySettings display;
  WallSettings wall;
  ServiceSettings service;
  LedSettings leds;

  // The canvas and the clock are the player's: the LED display given them is played by it.
  bool needsThePlayer() const { return shader.playsUserShader() || wall.given(); }

  // Parses the command line and the environment it reads. --help and --version print to `out`
  // and give 0; a mistake prints one line and a hint to `err` and gives 2; -1 means: run.
  static int parse(int argc, const char* const* argv, LedglowOptions& options, std::ostream& out,
                   std::ostream& err);
};
