// ofScreenSnapshot: pictures of what the display shows, for checking a headless or console
// display from outside. LEDGLOW_SNAPSHOT=<file.png> turns it on: the display layer writes a
// picture at exit and after the frame that follows a SIGUSR1. Nothing is written otherwise.
#pragma once

#include <string>

#include "ofPixels.h"

class ofScreenSnapshot {
 public:
  // A path given by the program (--snapshot), taken instead of LEDGLOW_SNAPSHOT; call before
  // the display is set up.
  static void setPath(const std::string& path);
  // Reads the path (or LEDGLOW_SNAPSHOT) and watches SIGUSR1 for requests; false when
  // snapshots are off.
  static bool enable();
  static bool enabled();
  static bool requested();  // SIGUSR1 arrived since the last call

  // The current GL read buffer (context current), or a picture made by the display layer.
  static bool writeFromGL(int width, int height);
  static bool write(const ofPixels& picture);
};
