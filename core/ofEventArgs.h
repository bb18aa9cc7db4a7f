// The argument records that carry window, keyboard and mouse happenings to the application
// and to event listeners. Plain values; the window's input queues store the key and mouse ones.
#pragma once

#include <string>
#include <vector>

#include "ofVec3f.h"

struct ofEventArgs {};

struct ofKeyEventArgs : public ofEventArgs {
  enum Type { Pressed = 0, Released = 1 };
  int type = Pressed;
  int key = 0;  // 27 is Esc; see the native input reader for the rest of the codes
};

struct ofMouseEventArgs : public ofEventArgs {
  enum Type { Pressed = 0, Moved = 1, Released = 2, Dragged = 3 };
  float x = 0;
  float y = 0;
  int type = Pressed;
  int button = 0;  // native input: mask of held buttons (1 left, 2 middle, 4 right); X11: number
};

struct ofResizeEventArgs : public ofEventArgs {
  int width = 0;
  int height = 0;
};

struct ofEntryEventArgs : public ofEventArgs {
  int state = 0;
};

// Why the window draws nothing for now though it runs: its display was unplugged, another
// terminal has the screen. A fixed text of the window's or the layer's, for listeners that report
// the program's state (the service status).
struct ofWaitingEventArgs : public ofEventArgs {
  const char* reason = "";
};

struct ofMessage : public ofEventArgs {
  explicit ofMessage(std::string text) : message(std::move(text)) {}
  std::string message;
};

struct ofDragInfo {
  std::vector<std::string> files;
  ofPoint position;
};
