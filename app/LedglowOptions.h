// LedglowOptions: the command line of ledglow, parsed with CLI11. Without arguments the program
// is the LED display of its data folder; with a shader file it plays that shader instead. Every
// option is opt-in: none changes what the program does without it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CanvasView.h"
#include "ShaderClock.h"

struct LedglowOptions {
  std::string fragmentFile;  // the user's shader; empty: the LED display
  std::string vertexFile;    // empty: a vertex shader that passes the rectangle through
  std::string dialect;       // glslsandbox, shadertoy, glslviewer, ledglow; empty: from the source
  bool check = false;        // compile and link, report, exit: no display
  bool strict = false;       // a shader that fails at start ends the program with status 1
  bool mouse = false;        // the mouse uniforms follow the pointer
  bool fps = false;          // log the frame rate every 2 s
  int frames = 0;            // draw this many frames, then exit; 0: until Esc or a signal
  std::string snapshot;      // write the picture here after the last frame and at exit
  // verbose, notice, warning or error: as given, else LEDGLOW_LOG, else verbose for the LED
  // display, notice for the player, warning for --check.
  std::string logLevel;
  // The display: the size drawn (a mode of the console display, which then must have it),
  // full screen in the display's preferred mode, the console's card and connector, the picture
  // turned clockwise.
  int width = 1280;
  int height = 720;
  int refreshRate = 0;  // with --mode WxH@Hz
  bool modeGiven = false;
  bool fullscreen = false;
  std::string device;
  std::string connector;  // one, or two for two displays
  bool mirror = false;    // two displays show the whole picture each instead of spanning them
  int rotation = 0;
  // The key that ends the program: esc, or none (a kiosk, where a keyboard must not end it;
  // signals still do).
  std::string exitKey = "esc";
  bool watch = false;                 // rebuild the shader when its files are saved
  std::vector<std::string> textures;  // NAME=FILE[:settings] (TextureSpec)
  std::string uniforms;  // a file, a FIFO or "-" (standard input) of name,v1[,v2..] lines
  // Multipass: Shadertoy's buffers in files of their own (A=FILE) and what each pass's channels
  // read (PASS:N=SOURCE[:settings]), the folder of a Shadertoy export's pictures, the buffers'
  // sizes as fractions of the picture ([NAME=]SCALE).
  std::vector<std::string> buffers;
  std::vector<std::string> channels;
  std::string media;
  std::vector<std::string> bufferScales;
  bool onlyGLES2 = false;  // LEDGLOW_GLES=2: no OpenGL ES 3 context for a shader
  // A video wall: the part of a canvas this display shows (not given: all of its own), the
  // shader's time (--clock, --time).
  CanvasView canvas;
  ShaderClock clock;

  bool playsUserShader() const { return !fragmentFile.empty(); }
  // The canvas and the clock are the player's: the LED display given them is played by it.
  bool needsThePlayer() const { return playsUserShader() || canvas.given() || !clock.isLoop(); }

  // Parses the command line, LEDGLOW_LOG and LEDGLOW_GLES. --help and --version print to `out` and
  // give 0; a mistake prints one line and a hint to `err` and gives 2; -1 means: run.
  static int parse(int argc, const char* const* argv, LedglowOptions& options, std::ostream& out,
                   std::ostream& err);
};
