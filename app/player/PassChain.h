// PassChain: the user's shader on the GPU as the passes of a PassPlan: each pass's program with
// what it reads every frame (a ShaderPass, its pictures, the values from outside, the buffers and
// the keyboard on the samplers the plan names), the buffers they draw into (PassBuffer), and
// Shadertoy's keyboard (KeyboardTexture). Each frame draws the passes in order: a buffer's pass
// into the buffer at the buffer's size, then the screen's pass into whatever the frame is drawn
// into (the screen, or --rotate's turned frame). A pass reads each buffer as it was drawn last:
// its own as the frame before left it, one drawn earlier in the frame as it is now.
// On a canvas (--canvas) the buffers are the canvas's size, each drawn whole, so that a pass reads
// them at the canvas's coordinates as it would on one display showing all of it.
// The buffers follow the picture: made again, transparent black, when its size changes and
// whenever new programs take over. A plan of one pass draws exactly as its ShaderPass alone.
// A frame allocates nothing. Main (GL) thread only.
// Limits: OpenGL ES 2.0 samples a buffer whose sides are not powers of two clamped and without
// mipmaps (said once); a sampler past the GPU's texture units reads black (said once).
#pragma once

#include <string>
#include <vector>

#include "DialectUniforms.h"
#include "FedUniforms.h"
#include "KeyboardTexture.h"
#include "PassBuffer.h"
#include "PassPlan.h"
#include "PlayerTextures.h"
#include "ShaderPass.h"
#include "ofShader.h"

class PassChain {
 public:
  // Builds the program of each of `plan`'s passes, in order, into `programs`; false at the first
  // that does not link, with its report in `failure`.
  static bool build(const PassPlan& plan, bool es300Context, std::vector<ofShader>& programs,
                    std::string& failure);

  // `plan`'s programs (built and linked) take over; the ones before are released. Each pass
  // samples its pictures from `library` (every picture read, shared). False, nothing changed,
  // with `missing` naming a picture the library does not hold.
  bool use(const PassPlan& plan, std::vector<ofShader> programs, const PlayerTextures& library,
           bool es300Context, std::string& missing);
  // Programs that did not link: held, never drawn, so that the ones that replace them are not
  // extras.
  void hold(std::vector<ofShader> programs) { held = std::move(programs); }

  // Values from outside, for every pass.
  void take(const std::vector<UniformLine::Value>& values);
  void keyPressed(int key) { keyboard.press(key); }
  void keyReleased(int key) { keyboard.release(key); }

  // Draws the passes; `frame` holds the screen's values, which buffers get at their own size.
  void draw(const DialectUniforms::Frame& frame);

  // For tests: the texture of buffer `index`'s last frame, 0 when there is none.
  GLuint bufferTexture(size_t index) const;
  const KeyboardTexture& getKeyboard() const { return keyboard; }

 private:
  struct Input {
    GLint sampler = -1;
    int unit = 0;
    PassPlan::Source source = PassPlan::Source::Buffer;
    int buffer = 0;
    GLint wrap = 0, minFilter = 0, magFilter = 0;
    GLint resolution = -1;
    int resolutionValues = 0;
  };
  struct Pass {
    ShaderPass program;
    PlayerTextures pictures;
    FedUniforms fed;
    std::vector<Input> inputs;
    int target = -1;
    bool scalesPointer = false;  // its dialect's pointer is in pixels
  };
  struct Buffer {
    PassBuffer buffer;
    double scale = 1;
    bool mipmaps = false;  // a pass samples it through mipmaps
  };

  void locateInputs(Pass& pass, const PassPlan::Pass& planned, GLuint program, int firstUnit,
                    bool es300Context);
  void makeBuffers(int width, int height);
  void bindInputs(const Pass& pass) const;

  std::vector<Pass> passes;
  std::vector<Buffer> buffers;
  int buffersWidth = 0, buffersHeight = 0;  // the picture's (or canvas's) size they were made for
  bool es300 = false;
  bool formatChosen = false;
  PassBuffer::Format format;
  KeyboardTexture keyboard;
  bool keyboardRead = false;
  FedUniforms fedValues;  // every value that came, for the passes to come
  std::vector<ofShader> held;
};
