// LogCapture: a logger channel for tests that keeps every line in memory, in the console layout
// ("[module:level] message"), while it is installed. Restores the console channel when it dies.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ofLog.h"

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();

  std::vector<std::string> lines() const;
  std::string text() const;  // all lines, each ended by "\n"
  bool contains(const std::string& fragment) const;
  void clear();

 private:
  class Channel;
  ofPtr<Channel> channel;
};
