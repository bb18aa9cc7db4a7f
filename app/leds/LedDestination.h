// LedDestination: where one output's datagrams go, and how that is going. Its host is resolved
// (getaddrinfo) and its non-blocking UDP socket made on the LED sender's thread, never in the
// frame loop; with one address the socket is connected, so that a host with nothing listening
// (ICMP port unreachable) is heard of, while sACN sent to each universe's own multicast group
// names the group in each datagram. Multicast goes out with the output's time to live, on
// --led-interface's interface when one is named.
// What goes wrong is said once, and the display goes on:
//   - a name that does not resolve (yet), a network that is not up (yet), a host that cannot be
//     reached: one warning, a new try every kRetrySeconds, and a notice once it works;
//   - nothing listening at the address: one warning; sending goes on every frame, so that a
//     receiver that starts gets the next frame; a notice once a second has passed without a
//     refusal;
//   - a full socket buffer: the rest of that frame's datagrams are dropped and counted; nothing
//     queues.
// Used on the LED sender's thread only; nothing allocates per frame but the log lines.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "LedOutput.h"
#include "LedPackets.h"
#include "ofUniqueFd.h"

class LedDestination {
 public:
  static constexpr double kRetrySeconds = 5;
  static constexpr double kQuietSeconds = 1;  // without a refusal, before it counts as received

  // For `output`, whose frames are `packets` data packets (and a sync); `interface`: the one
  // multicast goes out on, "" for the system's choice; at most `largestBatch` datagrams a call.
  LedDestination(const LedOutput& output, int packets, const std::string& interface,
                 size_t largestBatch);

  struct Result {
    int sent = 0;
    int dropped = 0;
  };
  // Sends the datagrams, after making the socket if it has none and a try is due (`now`:
  // seconds of the monotonic clock). Nothing sent (all dropped) while it cannot be.
  Result send(const std::vector<LedDatagram>& datagrams, double now);
  // Whether the last frames got out without a failure (an output that fails is counted).
  bool working() const { return state == State::Sending; }

 private:
  enum class State { Starting, Sending, Refused, Down };

  bool open(double now);
  void goDown(const std::string& why, double now);

  const LedOutput output;
  const std::string interface;
  std::vector<sockaddr_storage> addresses;  // one, or each universe's group and the sync's
  socklen_t addressLength = 0;
  ofUniqueFd socket;
  State state = State::Starting;
  std::string downReason;   // said when it went down; a try that fails the same way is silent
  double retryAt = 0;       // when Down: the next try
  double lastRefusal = -1;  // when Refused: the last refusal
  std::vector<mmsghdr> messages;
  std::vector<iovec> pieces;
};
