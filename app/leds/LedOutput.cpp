/*
 * Parses --led-out URLs into LedOutput values and works out how a frame of LEDs spreads over an
 * output's packets. parse matches a scheme prefix, which fixes the protocol and default port. It
 * then splits the host and optional port from the part before '?' and applies the query's
 * key=value pairs, each checked against the protocol and a range. Last, it derives the sACN sync
 * universe when none was given. pixelsPerPacket and packetsPerFrame give the packet split;
 * checkFits tests it against the universe ranges and describeFrame puts it into words.
 */
#include "LedOutput.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The highest numbers parse and checkFits accept: sACN universes and sync universes, and Art-Net
// port-addresses.
constexpr int kLastSacnUniverse = 63999;
constexpr int kLastPortAddress = 32767;

struct Scheme {
  const char* prefix;
  LedOutput::Protocol protocol;
  int port;
};
// No prefix is a prefix of another, so at most one entry matches in parse.
const Scheme kSchemes[] = {{"sacn://", LedOutput::Protocol::Sacn, 5568},
                           {"artnet://", LedOutput::Protocol::ArtNet, 6454},
                           {"ddp://", LedOutput::Protocol::Ddp, 4048}};

// Digits only, from `least` to `largest`.
bool parseNumber(const std::string& text, int least, int largest, int& value) {
  // The digit-only test rejects signs, blanks and empty text, which stoi would accept or throw on.
  // Six digits at most keeps stoi far below int overflow. "70000" passes the digit test but fails
  // a 1..65535 range.
  if (text.empty() || text.size() > 6 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  value = std::stoi(text);
  return value >= least && value <= largest;
}

// A character check only: letters, digits, '.', '-' and '_', at most 253 characters. Whether the
// name resolves is not tested here.
bool isHostName(const std::string& host) {
  return !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  });
}

// Hex digits, colons, dots for a dotted tail, and '%' for a zone suffix; like the host check, this
// tests characters only.
bool isIpv6Literal(const std::string& host) {
  return !host.empty() && host.size() <= 64 && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.' || c == '%';
  });
}

// For example, 1 gives "1 universe" and 3 gives "3 universes".
std::string plural(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Works on a local copy and writes `output` only on success, so refused text leaves the caller's
// value as it was.
bool LedOutput::parse(const std::string& text, LedOutput& output, std::string& problem) {
  LedOutput parsed;
  parsed.url = text;
  const Scheme* scheme = nullptr;
  for (const Scheme& candidate : kSchemes) {
    if (text.compare(0, std::char_traits<char>::length(candidate.prefix), candidate.prefix) == 0) {
      scheme = &candidate;
    }
  }
  if (scheme == nullptr) {
    problem = text + ": not an output (sacn://HOST, artnet://HOST or ddp://HOST)";
    return false;
  }
  parsed.protocol = scheme->protocol;
  parsed.port = scheme->port;
  // Art-Net port-addresses start at 0 and sACN universes at 1; DDP ignores the field.
  parsed.universe = parsed.protocol == Protocol::ArtNet ? 0 : 1;
  const size_t hostStart = std::char_traits<char>::length(scheme->prefix);
  // find gives npos when there is no '?'; min turns that into text.size(), so the authority runs
  // to the end of the text.
  const size_t queryStart = std::min(text.find('?'), text.size());
  std::string authority = text.substr(hostStart, queryStart - hostStart);
  if (!authority.empty() && authority.back() == '/') authority.pop_back();
  auto refuse = [&problem, &text](const std::string& why) {
    problem = text + ": " + why;
    return false;
  };

  // The host, then the port.
  std::string portText;
  // A bracketed address keeps its colons: "[fe80::1%eth0]:5568" gives the host "fe80::1%eth0" and
  // the port text "5568".
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return refuse("an IPv6 address without its closing ']'");
    parsed.host = authority.substr(1, close - 1);
    if (!isIpv6Literal(parsed.host)) return refuse("\"" + parsed.host + "\" is no IPv6 address");
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return refuse("text after the IPv6 address");
      portText = authority.substr(close + 2);
      if (portText.empty()) return refuse("an empty port");
    }
  } else {
    const size_t colon = authority.find(':');
    parsed.host = authority.substr(0, colon);
    if (colon != std::string::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty()) return refuse("an empty port");
    }
    if (parsed.host.empty()) return refuse("no host");
    if (!isHostName(parsed.host)) {
      return refuse("\"" + parsed.host + "\" is not a host name or address");
    }
  }
  // An absent port keeps the scheme's default from above.
  if (!portText.empty() && !parseNumber(portText, 1, 65535, parsed.port)) {
    return refuse("port \"" + portText + "\" is not 1..65535");
  }
  // An empty host is what perUniverseMulticast reads as sending each universe to its own group.
  // Only sACN turns the name into that.
  if (parsed.protocol == Protocol::Sacn && parsed.host == "multicast") parsed.host.clear();

  // The settings after '?'.
  bool syncGiven = false;
  const std::string query = queryStart < text.size() ? text.substr(queryStart + 1) : "";
  size_t from = 0;
  // The `from <= query.size()` bound turns a bare '?' or a trailing '&' into one empty pair. Its
  // empty key matches no setting, so it is refused. The loop ends once `from` passes the end.
  while (queryStart < text.size() && from <= query.size()) {
    const size_t end = std::min(query.find('&', from), query.size());
    const std::string pair = query.substr(from, end - from);
    from = end + 1;
    const size_t equals = pair.find('=');
    const std::string key = pair.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
    // The table is rebuilt for each pair because the universe range depends on the protocol. Each
    // `value` points into `parsed`, so a match writes straight into the result.
    struct Setting {
      const char* key;
      bool forSacn, forArtNet;
      int least, largest;
      int* value;
    };
    const Setting settings[] = {
        {"universe", true, true, parsed.protocol == Protocol::ArtNet ? 0 : 1,
         parsed.protocol == Protocol::ArtNet ? kLastPortAddress : kLastSacnUniverse,
         &parsed.universe},
        {"priority", true, false, 0, 200, &parsed.priority},
        {"sync", true, false, 0, kLastSacnUniverse, &parsed.syncUniverse},
        {"ttl", true, false, 1, 255, &parsed.ttl},
    };
    const Setting* setting = nullptr;
    for (const Setting& candidate : settings) {
      // DDP takes no settings: `applies` is false for every entry.
      const bool applies = parsed.protocol == Protocol::Sacn     ? candidate.forSacn
                           : parsed.protocol == Protocol::ArtNet ? candidate.forArtNet
                                                                 : false;
      // A key given twice is applied twice; the last value wins.
      if (key == candidate.key && applies) setting = &candidate;
    }
    if (setting == nullptr) {
      return refuse("\"" + key + "\" is not a setting of this protocol" +
                    (parsed.protocol == Protocol::Sacn     ? " (universe, priority, sync, ttl)"
                     : parsed.protocol == Protocol::ArtNet ? " (universe)"
                                                           : " (it has none)"));
    }
    // parseNumber may store an out-of-range value before refusing it. The refusal discards
    // `parsed`, so the stored value goes nowhere.
    if (!parseNumber(value, setting->least, setting->largest, *setting->value)) {
      return refuse(key + "=" + value + " is not " + std::to_string(setting->least) + ".." +
                    std::to_string(setting->largest));
    }
    // Counts even sync=0, which keeps the default from replacing it and so leaves synchronisation
    // off.
    if (setting->value == &parsed.syncUniverse) syncGiven = true;
  }
  if (parsed.protocol == Protocol::Sacn && !syncGiven) {
    // Uses the final universe, whatever the key order: universe 1 gives 1001. Universe 63500 would
    // give 64500 and is refused.
    parsed.syncUniverse = parsed.universe + 1000;
    if (parsed.syncUniverse > kLastSacnUniverse) {
      return refuse("the sync universe would be " + std::to_string(parsed.syncUniverse) +
                    ", past 63999: give one (?sync=S, or sync=0 for none)");
    }
  }
  output = parsed;
  return true;
}

// Integer division keeps pixels whole: a 1440-byte DDP payload holds 1440 / 4 = 360 RGBW pixels,
// and 512 slots hold 512 / 3 = 170 RGB pixels.
int LedOutput::pixelsPerPacket(int channels) const {
  return (protocol == Protocol::Ddp ? kDdpDataBytes : kSlots) / channels;
}

// Ceiling division: 500 RGB LEDs on sACN take (500 + 169) / 170 = 3 packets.
int LedOutput::packetsPerFrame(size_t leds, int channels) const {
  const size_t each = static_cast<size_t>(pixelsPerPacket(channels));
  return static_cast<int>((leds + each - 1) / each);
}

std::string LedOutput::checkFits(size_t leds, int channels) const {
  // The count limit holds for every protocol, DDP included: at most 170 × 170 = 28900 RGB LEDs.
  const size_t most = static_cast<size_t>(kMaxUniverses * (kSlots / channels));
  if (leds > most) {
    return url + ": " + std::to_string(leds) + " LEDs of " + std::to_string(channels) +
           " channels are more than " + std::to_string(kMaxUniverses) + " universes' worth (" +
           std::to_string(most) + ")";
  }
  // DDP has no universes, so only the count limit applies to it.
  if (protocol == Protocol::Ddp) return "";
  const int packets = packetsPerFrame(leds, channels);
  // Universe 63990 with 20 packets reaches 64009, past 63999, and is refused.
  const int last = universe + packets - 1;
  const int largest = protocol == Protocol::Sacn ? kLastSacnUniverse : kLastPortAddress;
  if (last > largest) {
    return url + ": " + std::to_string(packets) + " universes from " + std::to_string(universe) +
           " reach " + std::to_string(last) + ", past " + std::to_string(largest);
  }
  // A sync universe of 0 means no synchronisation and is skipped. Any other must lie outside the
  // data range: universe 1 with 3 packets refuses sync=2, while the default 1001 passes.
  if (syncUniverse != 0 && syncUniverse >= universe && syncUniverse <= last) {
    return url + ": the sync universe " + std::to_string(syncUniverse) +
           " is one of the data universes (" + std::to_string(universe) + "-" +
           std::to_string(last) + ")";
  }
  return "";
}

std::string LedOutput::describeFrame(size_t leds, int channels) const {
  const int packets = packetsPerFrame(leds, channels);
  const int each = pixelsPerPacket(channels);
  // The LEDs left for the last packet: 500 RGB LEDs in 3 packets of 170 leave 500 − 2 × 170 = 160,
  // which reads "170 LEDs each, the last 160".
  const size_t lastHolds = leds - static_cast<size_t>(packets - 1) * static_cast<size_t>(each);
  const std::string holding = (packets == 1 ? std::to_string(leds) + " LEDs"
                                            : std::to_string(each) + " LEDs each" +
                                                  (lastHolds != static_cast<size_t>(each)
                                                       ? ", the last " + std::to_string(lastHolds)
                                                       : std::string()));
  const std::string range =
      packets == 1 ? std::to_string(universe)
                   : std::to_string(universe) + "-" + std::to_string(universe + packets - 1);
  switch (protocol) {
    case Protocol::Sacn:
      return plural(packets, "universe", "universes") + " (" + range + ", " + holding + "), " +
             plural(packets, "data packet", "data packets") + " a frame" +
             (syncUniverse != 0
                  ? " and a sync packet (universe " + std::to_string(syncUniverse) + ")"
                  : "") +
             (host.empty() ? ", each universe to its multicast group" : "");
    case Protocol::ArtNet:
      return plural(packets, "universe", "universes") + " (port-address " + range + ", " + holding +
             "), " + plural(packets, "ArtDmx packet", "ArtDmx packets") + " a frame and an ArtSync";
    case Protocol::Ddp:
      return plural(packets, "packet", "packets") + " a frame (" + holding +
             "), the push flag on the last";
  }
  // Reached only with a value outside the three protocols.
  return "";
}
