// DisplayOptions: the "Display" group of the command line: the size drawn, full screen, the
// console's card and connectors, the picture turned, and the key that ends the program; and what
// the window is asked for from them (the display layer's request). Without these options the
// display is 1280x720 on whichever layer runs here.
#pragma once

#include <string>

#include "ofAppEGLWindow.h"

class CommandLine;

struct DisplaySettings {
  // The size drawn (a mode of the console display, which then must have it), full screen in the
  // display's preferred mode, the console's card and connector, the picture turned clockwise.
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

  // The size drawn on the off-screen layer (LEDGLOW_DISPLAY=offscreen) when neither --mode nor
  // --fullscreen says: a room that knows a better one than 1280x720 for a run without a screen
  // gives it (the LED map: a few pixels a LED).
  void drawOffscreenAt(int pictureWidth, int pictureHeight);
};

void addDisplayOptions(CommandLine& line, DisplaySettings& display);

// The window's settings for `display`; `player`: the user's shader is played (the LED display
// keeps its OpenGL ES 2.0 context and its console lines).
ofAppEGLWindow::Settings windowSettings(const DisplaySettings& display, bool player,
                                        bool preferGLES3);

// The exit status for the window's choice of display layer, 0 when the program goes on. A display
// that was asked for, or that is there, must not end up invisible: a supervisor sees the status
// instead of a process that looks healthy; 2 is a mistake in what was asked for.
int exitStatusFor(ofNativeLayers::Outcome outcome);
