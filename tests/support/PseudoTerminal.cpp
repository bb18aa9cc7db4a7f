/*
 * Opens a pseudo-terminal pair and keeps both ends until the object dies. The master end only
 * keeps the pair alive; echoOn and waitForEchoOff read the attributes of the terminal end, which a
 * program gets as standard input. settings asks stty about the same device by its path.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

PseudoTerminal::PseudoTerminal() {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // On any failure here `terminal` stays -1, so ok() is false and echoOn() finds no attributes.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
  path = ptsname(master);
  // Not O_CLOEXEC: a program started from the test gets it as its standard input.
  terminal = open(path.c_str(), O_RDWR | O_NOCTTY);
}

PseudoTerminal::~PseudoTerminal() {
  if (terminal >= 0) close(terminal);
  if (master >= 0) close(master);
}

bool PseudoTerminal::echoOn() const {
  termios attributes;
  return tcgetattr(terminal, &attributes) == 0 && (attributes.c_lflag & ECHO) != 0;
}

bool PseudoTerminal::waitForEchoOff(double seconds) const {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Polls every 20 ms. The result is read again after the loop, so echo switched off just at the
  // deadline still counts as success.
  while (echoOn() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return !echoOn();
}

std::string PseudoTerminal::settings() const {
  std::string output;
  // stderr is merged into the pipe, so an stty error comes back as the text. An empty string means
  // popen itself failed.
  FILE* stty = popen(("stty -a -F " + path + " 2>&1").c_str(), "r");
  if (stty == nullptr) return output;
  char chunk[512];
  for (size_t got; (got = fread(chunk, 1, sizeof(chunk), stty)) > 0;) output.append(chunk, got);
  pclose(stty);
  return output;
}
