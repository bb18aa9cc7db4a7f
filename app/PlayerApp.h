// PlayerApp: the user's own shader, full screen. Every frame it draws one rectangle over the
// whole window straight to the screen through the shader (no framebuffer in between), with the
// uniforms of the shader's dialect. A shader that fails draws nothing: the background shows,
// or with --strict the program ends with status 1. The pointer reaches the shader only with
// --mouse, in the dialect's own coordinates (Shadertoy's iMouse follows its click rules), and
// the arrow cursor is drawn only then.
#pragma once

#include "DialectUniforms.h"
#include "UserShader.h"
#include "ofBaseApp.h"
#include "ofShader.h"

class PlayerApp : public ofBaseApp {
 public:
  PlayerApp(UserShader userShader, bool strict, bool followMouse);

  void setup() override;
  void draw() override;

  void mouseDragged(int x, int y, int button) override;
  void mousePressed(int x, int y, int button) override;
  void mouseReleased(int x, int y, int button) override;

 private:
  void fillFrame(DialectUniforms::Frame& frame) const;
  void pointerFor(DialectUniforms::Frame& frame) const;

  UserShader userShader;
  bool strict;
  bool followMouse;
  ofShader shader;
  bool linked = false;
  DialectUniforms uniforms;
  // Shadertoy's pointer: where it was while held, where it was clicked, held now, clicked on
  // this frame (the frame number of the click).
  float heldX = 0, heldY = 0, clickX = 0, clickY = 0;
  bool held = false;
  int clickFrame = -1;
};
