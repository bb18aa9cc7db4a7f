// LedReceiver: a UDP receiver on 127.0.0.1 for tests of what the LEDs are sent: it keeps every
// datagram with the time it came (seconds of the monotonic clock), read on a thread of its own
// while it lives. On port 0 it takes a free port.
// Limits: at most kMaxDatagrams kept; later ones are counted only.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofUniqueFd.h"

class LedReceiver {
 public:
  static constexpr size_t kMaxDatagrams = 500000;

  struct Datagram {
    double seconds = 0;
    std::vector<uint8_t> bytes;
  };

  explicit LedReceiver(int port = 0);
  ~LedReceiver();

  bool ok() const { return static_cast<bool>(socket); }
  int port() const { return boundPort; }
  // What came so far.
  std::vector<Datagram> datagrams() const;
  size_t count() const;
  void clear();
  // Waits until at least `count` datagrams came; false after `seconds`.
  bool waitForCount(size_t count, double seconds) const;

  LedReceiver(const LedReceiver&) = delete;
  LedReceiver& operator=(const LedReceiver&) = delete;

 private:
  void receive();

  ofUniqueFd socket;
  ofUniqueFd stopEvent;
  int boundPort = 0;
  mutable std::mutex lock;
  std::vector<Datagram> received;
  std::thread reader;
};
