// TextureSpec: one --texture NAME=FILE[:wrap=repeat|clamp|mirror][:filter=nearest|linear|mipmap]
// [:vflip[=on|off]]: the sampler, the picture file and how the shader samples it. A setting not
// given takes the dialect's default (Shadertoy, as its site: repeat, mipmap, vflip; glslViewer
// and GLSL sandbox: clamp, linear, vflip; ledglow: clamp, linear, no vflip). vflip puts the
// picture's top row at t = 1, upright for coordinates with y growing upward.
// The settings are read from the end, so a file name may hold ':' itself.
#pragma once

#include <string>

#include "ShaderDialect.h"

struct TextureSpec {
  enum class Wrap { Repeat, Clamp, Mirror };
  enum class Filter { Nearest, Linear, Mipmap };
  struct Sampling {
    Wrap wrap = Wrap::Clamp;
    Filter filter = Filter::Linear;
    bool vflip = true;
    bool operator==(const Sampling& other) const {
      return wrap == other.wrap && filter == other.filter && vflip == other.vflip;
    }
  };

  std::string name;  // the sampler
  std::string file;  // as the user gave it
  bool wrapGiven = false;
  bool filterGiven = false;
  bool vflipGiven = false;
  Sampling given;  // the settings given; the others are the dialect's

  // The settings for a shader of `dialect`.
  Sampling samplingFor(ofShaderDialect dialect) const;
  static Sampling defaultsFor(ofShaderDialect dialect);
  // "repeat, mipmap, vflip", for messages.
  static std::string describe(const Sampling& sampling);

  // Parses `text`; false with `problem` set (a phrase naming the part at fault) when it is not a
  // texture spec.
  static bool parse(const std::string& text, TextureSpec& spec, std::string& problem);
};
