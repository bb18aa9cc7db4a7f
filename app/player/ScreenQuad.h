// ScreenQuad: the rectangle over the whole picture that the player draws its shader on, with the
// vertex attributes the user's vertex shaders expect: `position` in pixels through the renderer's
// matrices (ledglow's own), and glslViewer's `a_position` (clip space, -1..1) and `a_texcoord`
// (0..1 over the picture, y as the dialect's gl_FragCoord; on a canvas, over the canvas). Each is
// fed when the program has it.
// The vertices live in the object: a frame allocates nothing.
#pragma once

#include <GLES2/gl2.h>

#include "CanvasView.h"

class ScreenQuad {
 public:
  // A newly linked program: its attributes, and whether its dialect's y grows downward.
  void locate(GLuint program, bool yDown);
  // On a canvas: a_texcoord spans it, through the map of the picture's part of it
  // (CanvasView::unitsFrom).
  void mapTexcoords(const CanvasView::Mapping& units);
  // Draws with the program in use, over a picture of width x height pixels.
  void draw(float width, float height);

 private:
  GLint position = -1;
  GLint clipPosition = -1;
  GLint texcoord = -1;
  float positions[4 * 3] = {};
  float clipPositions[4 * 4] = {};
  float texcoords[4 * 2] = {};
};
