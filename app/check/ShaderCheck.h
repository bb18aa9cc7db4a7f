// ShaderCheck: --check. With everything the command line names read already (the shaders with
// what they include, the pictures, the file of values), compiles and links the user's shaders
// (or the LED display's) on an off-screen GL context of the kind the display would give them,
// (every pass of a multipass one) without opening a display, uploads the pictures and checks the
// values against the program, and says whether it all works: the errors with the user's files and
// lines, then "show.frag: ok" or "show.frag: failed".
#pragma once

#include "LiveOptions.h"
#include "PassPlan.h"
#include "PlayerOptions.h"
#include "PlayerTextures.h"
#include "ShaderOptions.h"
#include "UniformFeed.h"

class ShaderCheck {
 public:
  // 0 when every pass's program links and the pictures and values suit it, 1 when not or when
  // no GL context can be had. `textures`: every picture the passes sample; `feed`: the opened
  // --uniforms source, or null; `onlyGLES2`: LEDGLOW_GLES=2.
  static int run(const PassPlan& plan, PlayerTextures& textures, UniformFeed* feed, bool onlyGLES2);
  // --check of what the command line names (the LED display's shader when it names none): read
  // it all, then run(); a file that cannot be used fails the check.
  static int run(const ShaderSettings& shader, const PlayerSettings& player,
                 const LiveSettings& live, bool onCanvas);
};
