// NotifySocket: the service manager's end of a notification socket, owned by a test. A unix
// datagram socket bound in a folder of its own; give a program environment() and read what it
// tells (READY=1, WATCHDOG=1, STATUS=...) one datagram at a time.
#pragma once

#include <string>
#include <vector>

#include "TempFolder.h"
#include "ofUniqueFd.h"

class NotifySocket {
 public:
  NotifySocket();

  bool ok() const { return static_cast<bool>(socketFd); }
  const std::string& path() const { return socketPath; }
  // "NOTIFY_SOCKET=<path>", for a child's environment.
  std::string environment() const { return "NOTIFY_SOCKET=" + socketPath; }

  // The next datagram, or "" when none came within `seconds`.
  std::string receive(double seconds);
  // Receives until a datagram has `line` as one of its lines and returns that datagram, or ""
  // after `seconds`.
  std::string receiveWith(const std::string& line, double seconds);
  // Every datagram that arrives within `seconds`.
  std::vector<std::string> receiveDuring(double seconds);
  // Throws away every datagram already queued.
  void drain();

 private:
  TempFolder folder;
  std::string socketPath;
  ofUniqueFd socketFd;
};

// Whether `message` has `line` as one of its newline-separated lines.
bool hasLine(const std::string& message, const std::string& line);
