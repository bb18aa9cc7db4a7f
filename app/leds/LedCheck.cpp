/*
 * Prints, for --check, each LED group of the settings and each of its outputs, looking up every
 * output's host on the spot with getaddrinfo. run walks the groups in order, asks resolve for each
 * output's address and writes the frame description from describeFrame beside it. An output whose
 * host fails goes to `err` instead and makes the result 1, but the walk goes on, so every failing
 * host is listed.
 */
#include "LedCheck.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cerrno>
#include <cstring>

#include "ofLog.h"

namespace {

// The address `output` sends to, or "" with `problem` when its host does not resolve.
std::string resolve(const LedOutput& output, std::string& problem) {
  // sACN sent to each universe's own group has no single host to look up; this text is non-empty,
  // so run counts the output as resolved.
  if (output.perUniverseMulticast()) return "each universe's multicast group";
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  // No service is asked for: only the host matters here, and only the first address found is
  // shown.
  const int failure = getaddrinfo(output.host.c_str(), nullptr, &hints, &found);
  if (failure != 0 || found == nullptr) {
    problem = output.url + ": " + output.host + " does not resolve (" +
              (failure == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(failure)) + ")";
    return "";
  }
  char host[INET6_ADDRSTRLEN] = "";
  getnameinfo(found->ai_addr, found->ai_addrlen, host, sizeof(host), nullptr, 0, NI_NUMERICHOST);
  freeaddrinfo(found);
  return host;
}

}  // namespace

int LedCheck::run(const LedSettings& leds, std::ostream& out, std::ostream& err) {
  if (!leds.given()) return 0;
  bool works = true;
  for (const PixelMap::Group& group : leds.map.groups) {
    const int channels = leds.channelsOf(group);
    std::string name = group.name;
    // Names and URLs come from the options or the layout file, so control bytes are escaped before
    // they reach the terminal.
    ofEscapeControlBytes(name);
    // A group without its own order is sent in the settings' order.
    out << name << ": " << group.count << " LEDs of " << channels << " channels ("
        << (group.order.empty() ? leds.order : group.order) << "), sampled by "
        << (leds.area ? "area" : "point") << std::endl;
    for (const LedOutput& output : group.outputs) {
      std::string problem;
      const std::string address = resolve(output, problem);
      std::string url = output.url;
      ofEscapeControlBytes(url);
      if (address.empty()) {
        ofEscapeControlBytes(problem);
        err << "  " << problem << std::endl;
        works = false;
        continue;
      }
      out << "  " << url << " (" << address << "): " << output.describeFrame(group.count, channels)
          << std::endl;
    }
  }
  out << "without a screen the picture is drawn at " << leds.pictureWidth << "x"
      << leds.pictureHeight << std::endl;
  if (works) {
    out << "LEDs: ok" << std::endl;
  } else {
    err << "LEDs: failed" << std::endl;
  }
  return works ? 0 : 1;
}
