// OlaDaemon: a real sACN and Art-Net receiver for tests: OLA's olad (Debian's ola), started by
// the test as an unprivileged process (as "nobody" when the test runs as root, which olad
// refuses) with a configuration folder of its own, every plugin off but E1.31 and Art-Net, both
// on 127.0.0.1, and their input ports patched to universes. What it received is read back through
// OLA's own Python client (ola_dmx.py, ola-python) on an RPC port of its own, so that runs never
// meet a system olad. Its log (level 3) is kept in a file.
// OLA's E1.31 input port patched to universe U receives sACN universe U; its Art-Net input port
// patched to universe U receives the port-address U % 16 (net and sub-net 0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"

class OlaDaemon {
 public:
  // Whether olad and OLA's Python client are installed here ("" when they are, else what lacks).
  static std::string missing();

  // Universes for the E1.31 input ports and the Art-Net ones (at most 8 and 4).
  OlaDaemon(std::vector<int> sacnUniverses, std::vector<int> artNetUniverses);
  ~OlaDaemon();

  // Starts olad and waits until both plugins run; false after `seconds`.
  bool start(double seconds = 30);
  bool running() const { return static_cast<bool>(process); }
  int rpcPort() const { return port; }
  // The DMX values universe U holds now (empty when none came).
  std::vector<uint8_t> dmx(int universe) const;
  // Waits until universe U holds `expected` (each value within `tolerance`); false after
  // `seconds`, with `last` what it held last.
  bool waitFor(int universe, const std::vector<uint8_t>& expected, int tolerance, double seconds,
               std::vector<uint8_t>& last) const;
  // What olad has said so far.
  std::string log() const;

  // The command line of the Python client, for a ChildProcess of the test's own.
  std::vector<std::string> clientArguments(const std::vector<std::string>& more) const;
  static const char* python();

  OlaDaemon(const OlaDaemon&) = delete;
  OlaDaemon& operator=(const OlaDaemon&) = delete;

 private:
  TempFolder folder{"ledglow_olad"};  // its configuration, olad's own
  TempFolder logFolder{"ledglow_olad_log"};
  std::vector<int> sacn;
  std::vector<int> artNet;
  int port = 0;  // chosen when made, so that a client may wait for olad before it starts
  std::string logPath;
  std::unique_ptr<ChildProcess> process;
};
