// PassPlan: the passes that draw the user's shader, in the order they are drawn each frame: the
// buffers, each into a framebuffer of its own, then the pass that draws on the screen. Each pass
// has its program, the buffers and the keyboard it reads (through which sampler, sampled how)
// and the pictures it samples. Made from what the user gave, at start and again from every
// version --watch reads:
// - a shader file: one pass. A glslViewer shader with `#ifdef BUFFER_0` (or DOUBLE_BUFFER_0, or
//   `#if defined(...)`, `#elif defined(...)`) blocks: one pass per buffer, compiled with that
//   name defined, in order (BUFFER_0.., then DOUBLE_BUFFER_0..), then the main pass; every pass
//   reads u_buffer0.. and u_doubleBuffer0.. (its own buffer as the last frame left it).
// - a Shadertoy export (a .json file, ShadertoyExport): Common prefixed to every pass, Buffers A
//   to D, the Image last; pictures from the site's /media/a/ found in --media DIR.
// - Shadertoy passes in files of their own: the Image's file, --buffer A=FILE.., each channel
//   wired with --channel PASS:N=SOURCE[:settings].
// --texture pictures are sampled by every pass (a channel wired for a pass takes precedence);
// --buffer-scale sizes the buffers as a fraction of the picture.
// Limits: kMaxBuffers buffers; scales from kMinScale to 1.
#pragma once

#include <string>
#include <vector>

#include "ShaderSource.h"
#include "ShadertoyExport.h"
#include "TextureSpec.h"
#include "UserShader.h"

struct PassPlan {
  static constexpr int kMaxBuffers = 8;
  static constexpr double kMinScale = 1.0 / 16;

  enum class Source { Buffer, Keyboard };
  struct Input {
    std::string sampler;  // "iChannel1", "u_buffer0"
    Source source = Source::Buffer;
    int buffer = 0;  // in buffers
    TextureSpec::Sampling sampling;
  };
  struct Pass {
    std::string name;  // "Buffer A", "BUFFER_0"; the screen's: "Image", or "" for a single pass
    UserShader shader;
    int target = -1;  // the buffer it draws into; -1: the screen
    std::vector<Input> inputs;
    std::vector<TextureSpec> pictures;
  };
  struct Buffer {
    std::string name;  // "A", "BUFFER_0"
    double scale = 1;  // of the picture's size
  };

  // What the command line says about the passes, the same for every version of the files.
  struct Recipe {
    UserShader::DialectChoice choice;   // --dialect, or the LED display's own shader
    std::vector<std::string> textures;  // --texture
    std::string media;                  // --media DIR
    std::vector<std::string> buffers;   // --buffer A=FILE, the files read in this order
    std::vector<std::string> channels;  // --channel PASS:N=SOURCE[:settings]
    std::vector<std::string> scales;    // --buffer-scale [NAME=]SCALE
    bool canvas = false;                // --canvas: the passes read the canvas's coordinates
  };

  std::string name;  // the file the user named
  std::vector<Buffer> buffers;
  std::vector<Pass> passes;

  bool usesKeyboard() const;
  // The pass that draws on the screen.
  const Pass& screenPass() const { return passes.back(); }

  // Whether `file` is read as a Shadertoy export.
  static bool isExport(const std::string& file);
  // The plan for the files as read: `fragment` (the shader, or the export's JSON), `vertex` (no
  // files: the built-in one), the --buffer files in the recipe's order. False with `problems`,
  // one line each, when the passes cannot be made; nothing GL is done.
  static bool make(const Recipe& recipe, const ShaderSource& fragment, const ShaderSource& vertex,
                   const std::vector<ShaderSource>& bufferFiles, PassPlan& plan,
                   std::vector<std::string>& problems);

  // Checks of the command line's own forms, for the option parser: "" or what is wrong.
  static std::string checkBuffer(const std::string& text);   // A=FILE
  static std::string checkChannel(const std::string& text);  // PASS:N=SOURCE[:settings]
  static std::string checkScale(const std::string& text);    // [NAME=]SCALE
};
