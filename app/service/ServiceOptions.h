// ServiceOptions: the "Service" group of the command line: what a display running unattended
// reports and leaves behind: the frame rate (--fps, FrameWatch), a number of frames to draw,
// snapshots, and the log level (--log-level, else LEDGLOW_LOG, else the default of what runs).
#pragma once

#include <functional>
#include <string>

#include "ofLog.h"

class CommandLine;

struct ServiceSettings {
  bool fps = false;      // log the frame rate every 2 s
  int frames = 0;        // draw this many frames, then exit; 0: until Esc or a signal
  std::string snapshot;  // write the picture here after the last frame and at exit
  std::string logLevel;  // verbose, notice, warning or error

  ofLogLevel level() const;
};

// `defaultLevel` gives the level when neither the option nor LEDGLOW_LOG does, once the rest of
// the line is settled.
void addServiceOptions(CommandLine& line, ServiceSettings& service,
                       std::function<std::string()> defaultLevel);
