// ShadertoyExport: a Shadertoy shader as the site exports it in JSON: the form its API returns
// ({"Shader": {...}}) and the site's own (the shader object, or a list that holds one). Its
// `renderpass` list holds the passes: each has a `type` (common, buffer, image), its `code`, its
// `inputs` (a `channel` 0..3, a type as `ctype` or `type`, a source as `src` or `filepath`, and
// `sampler` settings) and its `outputs` (the buffer it writes). Read with nlohmann-json, every
// value checked for its type before it is used.
// What ledglow cannot play (sound and cubemap passes; video, webcam, music, microphone, cubemap
// and volume inputs) is refused with one line each that names the pass and the type, as is
// every other mistake; nothing is played then.
// Limits: the text is at most what the caller read (ShaderFile's 4 MB); at most kMaxDepth levels
// of nesting and kMaxValues values, so that memory stays within a few times the text; one Common,
// one Image, Buffers A to D once each.
#pragma once

#include <string>
#include <vector>

#include "TextureSpec.h"

struct ShadertoyExport {
  static constexpr int kMaxDepth = 32;
  static constexpr int kMaxValues = 20000;
  static constexpr int kBuffers = 4;  // A to D

  struct Input {
    enum class Kind { Buffer, Keyboard, Picture };
    int channel = 0;  // iChannel0..3
    Kind kind = Kind::Buffer;
    int buffer = 0;    // 0..3: Buffer A..D
    std::string path;  // a picture's, as the export gives it ("/media/a/....jpg")
    TextureSpec::Sampling sampling;
    bool srgb = false;
  };
  struct Pass {
    std::string name;  // "Image", "Buffer A"
    int buffer = -1;   // 0..3: Buffer A..D; -1: the Image
    std::string code;
    std::vector<Input> inputs;
  };

  std::string common;        // the Common pass's code, or empty
  std::vector<Pass> passes;  // the buffers there are, A to D, then the Image

  // "A" for buffer 0.
  static std::string letterOf(int buffer) {
    return std::string(1, static_cast<char>('A' + buffer));
  }

  // Parses `text`, called `name` in messages. False with `problems` (one line each, naming
  // `name` and the pass at fault) when it cannot be played.
  static bool parse(const std::string& name, const std::string& text, ShadertoyExport& shader,
                    std::vector<std::string>& problems);
};
