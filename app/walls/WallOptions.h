// WallOptions: the "Video walls" group of the command line: the part of a canvas this display
// shows (CanvasView) and the shaders' time (ShaderClock: the loop's, the wall clock's, or a frozen
// one). The LED display given any of them is played by the player.
#pragma once

#include "CanvasView.h"
#include "ShaderClock.h"

class CommandLine;
class PlayerApp;

struct WallSettings {
  CanvasView canvas;  // not given: all of the display's own picture
  ShaderClock clock;

  bool given() const { return canvas.given() || !clock.isLoop(); }
};

void addWallOptions(CommandLine& line, WallSettings& wall);

// Puts the player on the wall: the part of the canvas it draws (said in a line, with a warning
// when the size the display got, its own with --fullscreen or on a console without the size
// asked for, reaches beyond the canvas) and the clock of its shaders, timed by `frames`.
void putOnTheWall(PlayerApp& player, const WallSettings& wall, const ofFramesInFlight& frames);
