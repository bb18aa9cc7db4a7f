// ShaderCheck: --check. Compiles and links the user's shaders (or the LED display's) on an
// off-screen GL context, without opening a display, and says whether they work: the compiler's
// errors with the user's file and line, then "show.frag: ok" or "show.frag: failed".
#pragma once

#include "UserShader.h"

class ShaderCheck {
 public:
  // 0 when the program links, 1 when it does not or no GL context can be had.
  static int run(const UserShader& userShader);
};
