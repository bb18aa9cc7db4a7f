/*
 * Queries and drives a Linux virtual console, /dev/ttyN, through its ioctls. Each query opens the
 * device afresh; O_NOCTTY keeps that open from making it anyone's controlling terminal. Modes
 * compares and prints the keyboard, display and switching modes for test assertions. show asks for
 * the console and then polls until it is the active one, within a bound. becomeControllingTerminal
 * starts a new session on a given terminal and makes that terminal standard input.
 */
#include "GuestTerminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

bool GuestTerminal::Modes::operator==(const Modes& other) const {
  return keyboard == other.keyboard && display == other.display && switching == other.switching;
}

std::ostream& operator<<(std::ostream& out, const GuestTerminal::Modes& modes) {
  return out << "keyboard " << modes.keyboard << " display " << modes.display << " switching "
             << modes.switching;
}

GuestTerminal::GuestTerminal(int number)
    : number(number), devicePath("/dev/tty" + std::to_string(number)) {}

ofUniqueFd GuestTerminal::openDevice() const {
  return ofUniqueFd(open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
}

bool GuestTerminal::exists() const { return static_cast<bool>(openDevice()); }

GuestTerminal::Modes GuestTerminal::modes() const {
  const ofUniqueFd fd = openDevice();
  Modes modes;
  vt_mode switching = {};
  ioctl(fd.get(), KDGKBMODE, &modes.keyboard);
  ioctl(fd.get(), KDGETMODE, &modes.display);
  // Only the `mode` field of vt_mode is kept, and only when the call succeeds.
  if (ioctl(fd.get(), VT_GETMODE, &switching) == 0) modes.switching = switching.mode;
  return modes;
}

bool GuestTerminal::isShown() const {
  vt_stat state = {};
  // v_active is the active console's number. A failed open makes the ioctl fail, which gives
  // false.
  return ioctl(openDevice().get(), VT_GETSTATE, &state) == 0 && state.v_active == number;
}

bool GuestTerminal::show(double seconds) const {
  // VT_ACTIVATE only asks for the switch, so the switch is polled for.
  return ioctl(openDevice().get(), VT_ACTIVATE, number) == 0 && waitUntilShown(seconds);
}

// Not VT_WAITACTIVE: it waits without a limit.
bool GuestTerminal::waitUntilShown(double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Checked every 20 ms. A console already shown returns true even with a bound of 0.
  while (!isShown()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int GuestTerminal::pendingInput() const {
  int pending = -1;
  // `pending` stays -1 when the open or the ioctl fails.
  ioctl(openDevice().get(), FIONREAD, &pending);
  return pending;
}

void GuestTerminal::discardInput() const { tcflush(openDevice().get(), TCIFLUSH); }

bool GuestTerminal::becomeControllingTerminal(const std::string& path) {
  // setsid fails in a process-group leader, so this is meant for a process such as a forked child.
  if (setsid() < 0) return false;
  const int terminal = open(path.c_str(), O_RDWR);
  if (terminal < 0) return false;
  // Root takes it even when another session has it.
  if (ioctl(terminal, TIOCSCTTY, 1) != 0 || dup2(terminal, STDIN_FILENO) < 0) return false;
  // After dup2 the terminal is standard input, so the first descriptor is no longer needed.
  close(terminal);
  return true;
}
