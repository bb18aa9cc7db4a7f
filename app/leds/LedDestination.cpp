/*
 * Keeps one output's UDP socket and the addresses its datagrams go to, and sends each frame's
 * datagrams in batches with sendmmsg. The constructor fills the per-universe multicast groups
 * once; open resolves any other host, makes and sets up the socket, and send calls it again
 * whenever there is no socket and retryAt has passed. goDown drops the socket and schedules the
 * next try. state, downReason, retryAt and lastRefusal are shared by these calls and decide which
 * warnings and notices are logged, so each change is reported once.
 */
#include "LedDestination.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ofLog.h"

namespace {

bool isMulticast(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return IN_MULTICAST(ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr));
  }
  return address.ss_family == AF_INET6 &&
         IN6_IS_ADDR_MULTICAST(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
}

// The address and port as text for log lines; ports are held in network order, hence ntohs.
std::string addressText(const sockaddr_storage& address) {
  char host[INET6_ADDRSTRLEN] = "";
  const void* raw =
      address.ss_family == AF_INET
          ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in&>(address).sin_addr)
          : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
  inet_ntop(address.ss_family, raw, host, sizeof(host));
  const uint16_t port = address.ss_family == AF_INET
                            ? reinterpret_cast<const sockaddr_in&>(address).sin_port
                            : reinterpret_cast<const sockaddr_in6&>(address).sin6_port;
  return std::string(host) + " port " + std::to_string(ntohs(port));
}

// sACN's multicast group of a universe: 239.255.{U / 256}.{U % 256}.
sockaddr_storage universeGroup(int universe, int port) {
  sockaddr_storage storage{};
  auto& group = reinterpret_cast<sockaddr_in&>(storage);
  group.sin_family = AF_INET;
  group.sin_port = htons(static_cast<uint16_t>(port));
  // The universe fills the low 16 bits: universe 300 gives 239.255.1.44.
  group.sin_addr.s_addr = htonl((239u << 24) | (255u << 16) | static_cast<uint32_t>(universe));
  return storage;
}

}  // namespace

LedDestination::LedDestination(const LedOutput& output, int packets, const std::string& interface,
                               size_t largestBatch)
    : output(output), interface(interface), messages(largestBatch), pieces(largestBatch) {
  if (output.perUniverseMulticast()) {
    // This order, data universes first and the sync last, is the one a datagram's destination
    // index is read against in send.
    for (int u = 0; u < packets; u++)
      addresses.push_back(universeGroup(output.universe + u, output.port));
    if (output.syncUniverse != 0)
      addresses.push_back(universeGroup(output.syncUniverse, output.port));
    // Every group is IPv4, so one length fits every entry.
    addressLength = sizeof(sockaddr_in);
  }
}

void LedDestination::goDown(const std::string& why, double now) {
  socket.reset();
  retryAt = now + kRetrySeconds;
  // A retry that fails for the same reason stays silent; the first failure or a new reason is
  // logged.
  if (state != State::Down || why != downReason) {
    ofLogWarning("LedSender") << output.url << ": " << why << "; trying again every "
                              << kRetrySeconds << " s, the display goes on";
  }
  downReason = why;
  state = State::Down;
}

bool LedDestination::open(double now) {
  // Per-universe groups were filled by the constructor; any other host is resolved here on every
  // try, so a name that only resolves later is picked up.
  if (!output.perUniverseMulticast()) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int failure =
        getaddrinfo(output.host.c_str(), std::to_string(output.port).c_str(), &hints, &found);
    if (failure != 0 || found == nullptr) {
      goDown(output.host + " does not resolve (" +
                 (failure == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(failure)) + ")",
             now);
      return false;
    }
    addresses.assign(1, sockaddr_storage{});
    // Only the first address found is used.
    std::memcpy(&addresses[0], found->ai_addr, found->ai_addrlen);
    addressLength = found->ai_addrlen;
    freeaddrinfo(found);
  }
  const int family = addresses[0].ss_family;
  ofUniqueFd made(::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!made) {
    goDown(std::string("no socket: ") + std::strerror(errno), now);
    return false;
  }
  if (isMulticast(addresses[0])) {
    // An empty interface leaves index 0, which sets no interface and leaves the choice to the
    // system.
    const unsigned index = interface.empty() ? 0 : if_nametoindex(interface.c_str());
    bool set = true;
    if (family == AF_INET) {
      const int hops = output.ttl;
      set = setsockopt(made.get(), IPPROTO_IP, IP_MULTICAST_TTL, &hops, sizeof(hops)) == 0;
      if (set && index != 0) {
        ip_mreqn request{};
        request.imr_ifindex = static_cast<int>(index);
        set = setsockopt(made.get(), IPPROTO_IP, IP_MULTICAST_IF, &request, sizeof(request)) == 0;
      }
    } else {
      const int hops = output.ttl;
      set = setsockopt(made.get(), IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof(hops)) == 0 &&
            (index == 0 ||
             setsockopt(made.get(), IPPROTO_IPV6, IPV6_MULTICAST_IF, &index, sizeof(index)) == 0);
    }
    if (!set) {
      goDown(std::string("cannot send multicast") + (interface.empty() ? "" : " on " + interface) +
                 ": " + std::strerror(errno),
             now);
      return false;
    }
  }
  // One address: connected, so that nothing listening there is heard of (ECONNREFUSED).
  if (addresses.size() == 1 &&
      connect(made.get(), reinterpret_cast<const sockaddr*>(&addresses[0]), addressLength) != 0) {
    goDown(addressText(addresses[0]) + ": " + std::strerror(errno), now);
    return false;
  }
  socket = std::move(made);
  const std::string to = output.perUniverseMulticast() ? "each universe's multicast group, port " +
                                                             std::to_string(output.port)
                                                       : addressText(addresses[0]);
  // Coming back from Down is reported as working again; the first open is reported plainly.
  if (state == State::Down) {
    ofLogNotice("LedSender") << output.url << ": works again, sending to " << to;
  } else {
    ofLogNotice("LedSender") << output.url << ": sending to " << to;
  }
  state = State::Sending;
  downReason.clear();
  return true;
}

LedDestination::Result LedDestination::send(const std::vector<LedDatagram>& datagrams, double now) {
  Result result;
  // At most largestBatch datagrams are prepared; any beyond that are counted as dropped at the
  // end.
  const size_t count = std::min(datagrams.size(), messages.size());
  // Without a socket, a try is made only once retryAt has passed; until then, or when the try
  // fails, the whole frame is dropped.
  if (!socket && (now < retryAt || !open(now))) {
    result.dropped = static_cast<int>(datagrams.size());
    return result;
  }
  for (size_t i = 0; i < count; i++) {
    pieces[i].iov_base = const_cast<uint8_t*>(datagrams[i].data);
    pieces[i].iov_len = datagrams[i].size;
    msghdr& header = messages[i].msg_hdr;
    header = msghdr{};
    header.msg_iov = &pieces[i];
    header.msg_iovlen = 1;
    // A connected socket already has its one address; with several, each message names the group
    // at its datagram's destination index.
    if (addresses.size() > 1) {
      header.msg_name = &addresses[static_cast<size_t>(datagrams[i].destination)];
      header.msg_namelen = addressLength;
    }
  }
  bool refused = false;
  size_t from = 0;
  // sendmmsg may send only part of the batch, so the loop goes on from the first message not yet
  // sent.
  while (from < count) {
    const int sent = sendmmsg(socket.get(), &messages[from], static_cast<unsigned>(count - from),
                              MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      result.sent += sent;
      from += static_cast<size_t>(sent);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == ECONNREFUSED) {  // the one datagram that met the refusal is lost
      refused = true;
      result.dropped++;
      from++;
      continue;
    }
    // Any other error drops what is left of the frame.
    result.dropped += static_cast<int>(count - from);
    // EAGAIN, EWOULDBLOCK and ENOBUFS mean a full buffer, not a broken socket, so the socket is
    // kept for the next frame.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS) {
      goDown(addressText(addresses[0]) + ": " + std::strerror(errno), now);
      return result;
    }
    break;  // the socket's buffer is full: the rest of this frame is dropped
  }
  result.dropped += static_cast<int>(datagrams.size() - count);
  if (refused) {
    if (state != State::Refused) {
      ofLogWarning("LedSender") << output.url << ": nothing receives at "
                                << addressText(addresses[0])
                                << " (connection refused); sending goes on";
    }
    state = State::Refused;
    lastRefusal = now;
  } else if (state == State::Refused && now - lastRefusal >= kQuietSeconds) {
    ofLogNotice("LedSender") << output.url << ": " << addressText(addresses[0])
                             << " receives again";
    state = State::Sending;
  }
  return result;
}
