/*
 * Configures and runs olad for a test. The constructor writes the configuration folder, with the
 * other plugins off, E1.31 and Art-Net on loopback, and input ports patched to universes. start()
 * launches olad through a shell that sends its output to a log file, then polls that file until
 * E1.31 reports started. dmx() and waitFor() run the Python client against the chosen RPC port to
 * read universes back. The destructor sends SIGTERM and waits up to 10 s, but only when start()
 * made a process.
 */
#include "OlaDaemon.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "ofUniqueFd.h"

namespace {

// Every plugin of Debian's olad but the two the tests use, so that none looks for hardware.
const char* const kOtherPlugins[] = {
    "dummy",   "espnet",           "ftdidmx", "gpio",     "karate",   "kinet",   "milinst",
    "opendmx", "openpixelcontrol", "osc",     "pathport", "renard",   "sandnet", "shownet",
    "spi",     "stageprofi",       "uartdmx", "usbdmx",   "usbserial"};
// These are the plugin numbers used in the keys of ola-port.conf below.
constexpr int kArtNetPlugin = 2;
constexpr int kE131Plugin = 11;
constexpr uid_t kNobody = 65534;
const char* const kOlad = "/usr/bin/olad";

// A TCP port nothing listens on now.
int freePort() {
  // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. The probe is
  // closed on return, leaving the port to olad; any failure returns 0.
  ofUniqueFd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (!probe || bind(probe.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

}  // namespace

std::string OlaDaemon::missing() {
  // Checked in order: olad, then the Python interpreter and the client module; the first missing
  // one is reported.
  if (access(kOlad, X_OK) != 0) {
    return "olad (Debian's ola) is not installed";
  }
  if (access(python(), X_OK) != 0 ||
      access("/usr/lib/python3/dist-packages/ola/ClientWrapper.py", R_OK) != 0) {
    return "OLA's Python client (Debian's ola-python) is not installed";
  }
  return "";
}

const char* OlaDaemon::python() { return "/usr/bin/python3"; }

OlaDaemon::OlaDaemon(std::vector<int> sacnUniverses, std::vector<int> artNetUniverses)
    : sacn(std::move(sacnUniverses)),
      artNet(std::move(artNetUniverses)),
      port(freePort()),
      logPath(logFolder / "olad.log") {
  for (const char* plugin : kOtherPlugins) {
    folder.write(std::string("ola-") + plugin + ".conf", "enabled = false\n");
  }
  folder.write("ola-e131.conf",
               "enabled = true\nip = 127.0.0.1\ninput_ports = 8\noutput_ports = 0\n"
               "ignore_preview = true\nprepend_hostname = false\n");
  folder.write("ola-artnet.conf",
               "enabled = true\nip = 127.0.0.1\nuse_loopback = true\noutput_ports = 0\n"
               "net = 0\nsubnet = 0\n");
  std::ostringstream ports;
  for (size_t i = 0; i < sacn.size(); i++) {
    // Port i takes the i-th universe: sacnUniverses {1, 5} writes "11-1-I-0 = 1" and "11-1-I-1 =
    // 5".
    ports << kE131Plugin << "-1-I-" << i << " = " << sacn[i] << "\n";
  }
  for (size_t i = 0; i < artNet.size(); i++) {
    ports << kArtNetPlugin << "-1-I-" << i << " = " << artNet[i] << "\n";
  }
  folder.write("ola-port.conf", ports.str());
}

OlaDaemon::~OlaDaemon() {
  if (!process) return;
  process->signal(SIGTERM);
  process->finish(10);
}

bool OlaDaemon::start(double seconds) {
  std::vector<std::string> command = {kOlad,
                                      "-c",
                                      folder.path(),
                                      "-l",
                                      "3",
                                      "--no-http",
                                      "--no-register-with-dns-sd",
                                      "-r",
                                      std::to_string(port)};
  if (geteuid() == 0) {
    // olad will not run as root: it runs as nobody, who owns its folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      // Any chown failure abandons start before a process exists.
      if (chown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
    }
    if (chown(folder.path().c_str(), kNobody, kNobody) != 0) return false;
    command.insert(command.begin(),
                   {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  // Its log goes to a file: olad says a line for every sync packet, which would fill a pipe
  // that the test reads only now and then, and olad would stop there.
  command.insert(command.begin(), {"-c", "exec \"$0\" \"$@\" >\"" + logPath + "\" 2>&1"});
  // As argv of /bin/sh, "-c" and the script come first. The next element (olad, or setpriv when
  // root) is therefore $0 and the rest are "$@"; exec replaces the shell with it, both output
  // streams going to logPath.
  process = std::make_unique<ChildProcess>("/bin/sh", command);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (log().find("Started E1.31") == std::string::npos) {
    // Anything on the pipe is the shell's: it could not start olad.
    if (std::chrono::steady_clock::now() > until || process->waitForOutput("\n", 0.05)) {
      process->signal(SIGTERM);
      process->finish(10);
      return false;
    }
  }
  return true;
}

std::vector<std::string> OlaDaemon::clientArguments(const std::vector<std::string>& more) const {
  std::vector<std::string> arguments = {LEDGLOW_SOURCE_DIR "/tests/support/ola_dmx.py",
                                        std::to_string(port)};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

std::vector<uint8_t> OlaDaemon::dmx(int universe) const {
  ChildProcess client(python(), clientArguments({"fetch", std::to_string(universe)}));
  const ChildResult result = client.finish(20);
  std::vector<uint8_t> values;
  std::istringstream line(result.output);
  int shown = -1;
  std::string list;
  // The client's output must begin with the universe asked for; otherwise that output goes to
  // stderr and an empty vector is returned.
  if (!(line >> shown) || shown != universe) {
    std::fprintf(stderr, "ola_dmx.py: %s\n", result.output.c_str());
    return values;
  }
  std::getline(line, list);
  std::istringstream numbers(list);
  std::string number;
  // The rest of the line is split at commas and blank pieces are skipped: for universe 3, "3 10,
  // 20,30" gives {10, 20, 30}.
  while (std::getline(numbers, number, ',')) {
    if (number.find_first_not_of(' ') != std::string::npos) {
      values.push_back(static_cast<uint8_t>(std::atoi(number.c_str())));
    }
  }
  return values;
}

bool OlaDaemon::waitFor(int universe, const std::vector<uint8_t>& expected, int tolerance,
                        double seconds, std::vector<uint8_t>& last) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    last = dmx(universe);
    // Lengths must match, and each value may then differ by at most tolerance: expected 100 with
    // tolerance 2 accepts 98 to 102.
    bool near = last.size() == expected.size();
    for (size_t i = 0; near && i < last.size(); i++) {
      near = std::abs(static_cast<int>(last[i]) - static_cast<int>(expected[i])) <= tolerance;
    }
    if (near) return true;
    // The deadline is checked after a fetch, so at least one fetch happens even with seconds 0.
    // Each round spawns a client and then sleeps 100 ms.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::string OlaDaemon::log() const {
  std::ifstream file(logPath);
  // The whole file is read on each call; a file not yet created reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
