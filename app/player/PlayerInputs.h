// PlayerInputs: everything the player (and --check) reads before anything opens: the user's
// shader files (or, for --check alone and for the LED display played by the player, the LED
// display's) with what they include, made into passes (PassPlan); every picture the passes
// sample, each read once; the source of --uniforms, opened. A mistake in any of them is a usage
// error, said in one line each on standard error.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LiveOptions.h"
#include "PassPlan.h"
#include "PlayerOptions.h"
#include "PlayerTextures.h"
#include "ShaderOptions.h"
#include "ShaderWatch.h"
#include "UniformFeed.h"

struct PlayerInputs {
  PassPlan plan;
  PassPlan::Recipe recipe;         // how the plan was made, for the versions --watch reads
  std::vector<std::string> files;  // every file read, for --watch
  PlayerTextures textures;
  std::unique_ptr<UniformFeed> feed;  // null without --uniforms

  // `onCanvas`: the passes read a canvas's coordinates (--canvas). False when something cannot
  // be used, said already.
  bool read(const ShaderSettings& shader, const PlayerSettings& player, const LiveSettings& live,
            bool onCanvas);
  // --watch: a watch of the files read (not started).
  std::unique_ptr<ShaderWatch> watch(const ShaderSettings& shader,
                                     const PlayerSettings& player) const;

 private:
  bool readShaders(const ShaderSettings& shader, const PlayerSettings& player, bool onCanvas);
  bool openPictures(const PlayerSettings& player);
};
