// PlayerApp: the user's own shader, full screen. Every frame it draws one rectangle over the
// whole window straight to the screen through the shader (no framebuffer in between; a
// ShaderPass), with the uniforms of the shader's dialect; a multipass shader draws its buffers
// first, each through its own pass (PassChain). A shader that fails draws nothing: the
// background shows, or with --strict the program ends with status 1. The pointer reaches the
// shader only with --mouse, in the dialect's own coordinates (Shadertoy's iMouse follows its
// click rules; GLSL sandbox's mouse is the middle until the pointer moves), and the arrow cursor
// is drawn only then. Shaders in GLSL ES 3.00 run where the context has it.
//
// Opt-in, given before it runs: --watch builds each saved version beside the running program
// at the start of a frame and swaps to it when it links ("reloaded show.frag"); one that does
// not leaves the last good program drawing under an error band, until a good save; the passes
// of a multipass shader are built and swapped together, and the frame count (iFrame) starts
// again from 0 with the buffers cleared. --texture binds pictures to samplers; --uniforms sets
// values that come from outside while it runs; --canvas shows one part of a canvas (a video
// wall: the shader's size, coordinates and pointer are the canvas's); --clock and --time set the
// shader's time (ShaderClock).
#pragma once

#include <memory>
#include <vector>

#include "DialectUniforms.h"
#include "ErrorBand.h"
#include "PassChain.h"
#include "PassPlan.h"
#include "PlayerInputs.h"
#include "PlayerTextures.h"
#include "ShaderClock.h"
#include "ShaderWatch.h"
#include "UniformFeed.h"
#include "ofBaseApp.h"

class PlayerApp : public ofBaseApp {
 public:
  // `recipe`: how `plan` was made, for the versions --watch reads. `es300Context`: the context
  // compiles GLSL ES 3.00 too.
  PlayerApp(PassPlan plan, PassPlan::Recipe recipe, bool strict, bool followMouse,
            bool es300Context);

  // The player of what was read, set up as the command line's rooms say (--strict, --mouse,
  // --watch, the pictures and the feed).
  static PlayerApp* make(PlayerInputs inputs, const ShaderSettings& shader,
                         const PlayerSettings& player, const LiveSettings& live,
                         bool es300Context);

  void watchFiles(std::unique_ptr<ShaderWatch> shaderWatch);
  // Every picture the passes sample (read for the plan).
  void useTextures(PlayerTextures pictures);
  void feedUniforms(std::unique_ptr<UniformFeed> uniformFeed);
  // The canvas the picture is part of (the plan was made for one); the shaders' time.
  void placeOnCanvas(const CanvasView& view) { canvas = view; }
  void useClock(const ShaderClock& shaderClock) { clock = shaderClock; }

  void setup() override;
  void update() override;
  void draw() override;
  void exit() override;

  void mouseMoved(int x, int y) override;
  void mouseDragged(int x, int y, int button) override;
  void mousePressed(int x, int y, int button) override;
  void mouseReleased(int x, int y, int button) override;
  void keyPressed(int key) override;
  void keyReleased(int key) override;

  // For tests: the passes.
  const PassChain& getChain() const { return chain; }

 private:
  ofShaderDialect dialect() const { return plan.screenPass().shader.getDialect(); }
  void useBlending() const;
  void takeNewVersion();
  bool buildAndSwap(PassPlan saved, std::string& report);
  void logLivePrograms() const;
  void fillFrame(DialectUniforms::Frame& frame);
  void pointerFor(DialectUniforms::Frame& frame) const;

  PassPlan plan;
  PassPlan::Recipe recipe;
  bool strict;
  bool followMouse;
  bool es300Context;
  PassChain chain;
  bool linked = false;
  int frameOrigin = 0;  // the frame the running programs took over in: their frame 0
  PlayerTextures textures;
  CanvasView canvas;
  ShaderClock clock;
  std::vector<UniformLine::Value> arrived;  // the feed's values, taken each frame
  ErrorBand band;
  // Shadertoy's pointer: where it was while held, where it was clicked, held now, clicked on
  // this frame (the frame number of the click).
  float heldX = 0, heldY = 0, clickX = 0, clickY = 0;
  bool held = false;
  int clickFrame = -1;
  bool pointerMoved = false;  // GLSL sandbox's mouse is the middle until then
  // Last: their threads stop before the rest goes.
  std::unique_ptr<ShaderWatch> watch;
  std::unique_ptr<UniformFeed> feed;
};
