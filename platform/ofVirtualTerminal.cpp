#include "ofVirtualTerminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ofLog.h"
#include "ofSignalHandler.h"

namespace {
const char* const module = "ofVirtualTerminal";

// What the kernel sends when the user switches away from the terminal and back (VT_PROCESS).
const int kReleaseSignal = SIGRTMIN + 1;
const int kAcquireSignal = SIGRTMIN + 2;

// Both signals are the terminal's from its first opening to the end of the process: false when
// one of them is taken, and then switching is left to the kernel.
bool watchSwitchSignals() {
  static const bool watching =
      ofWatchSignal(kReleaseSignal, module) && ofWatchSignal(kAcquireSignal, module);
  return watching;
}

// Whether the terminal open on `fd` is the one on the screen: a display started on another
// one (openvt without switching, a service on tty1 while someone works on tty2) waits for it.
bool isActive(int fd) {
  struct stat status;
  vt_stat state;
  if (fstat(fd, &status) != 0 || ioctl(fd, VT_GETSTATE, &state) != 0) return true;
  return minor(status.st_rdev) == state.v_active;
}
}  // namespace

bool ofVirtualTerminal::open() {
  close();
  ofUniqueFd candidate(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3));
  Saved found;
  // Only a virtual terminal answers these; a pseudo-terminal, a pipe or a file does not.
  if (!candidate || ioctl(candidate.get(), KDGKBMODE, &found.keyboardMode) != 0 ||
      ioctl(candidate.get(), KDGETMODE, &found.displayMode) != 0 ||
      ioctl(candidate.get(), VT_GETMODE, &found.switching) != 0) {
    return false;
  }
  found.fd = candidate.get();
  saved = found;
  terminal = std::move(candidate);
  emergency = ofEmergencyRestore(restore, &saved);

  vt_mode switching = {};
  switching.mode = VT_PROCESS;
  switching.relsig = static_cast<short>(kReleaseSignal);
  switching.acqsig = static_cast<short>(kAcquireSignal);
  const bool watching = watchSwitchSignals();
  const bool handled = watching && ioctl(terminal.get(), VT_SETMODE, &switching) == 0;
  const bool muted = ioctl(terminal.get(), KDSKBMODE, K_OFF) == 0;
  const bool graphics = ioctl(terminal.get(), KDSETMODE, KD_GRAPHICS) == 0;
  if (handled && muted && graphics) {
    ofLogNotice(module) << "the console's keyboard is muted and its text hidden while the "
                           "display runs; switching terminals gives the screen up and back";
  } else if (!watching && muted && graphics) {
    ofLogWarning(module) << "switching terminals is left to the kernel: the display keeps the "
                            "screen while another terminal is shown";
  } else {
    ofLogWarning(module) << "the console could not be fully taken (" << std::strerror(errno)
                         << "): keys may reach the shell behind the display";
  }
  shown = isActive(terminal.get());
  if (!shown) ofLogNotice(module) << "another terminal is on the screen: waiting to be switched to";
  return true;
}

void ofVirtualTerminal::restore(void* data) {
  const Saved& saved = *static_cast<const Saved*>(data);
  ioctl(saved.fd, KDSETMODE, saved.displayMode);
  ioctl(saved.fd, KDSKBMODE, saved.keyboardMode);
  ioctl(saved.fd, VT_SETMODE, &saved.switching);
}

void ofVirtualTerminal::close() {
  if (!terminal) return;
  emergency.reset();
  restore(&saved);
  terminal.reset();
  saved = Saved();
}

void ofVirtualTerminal::handleSwitches(ofNativeLayer& layer) {
  if (!terminal || !watchSwitchSignals()) return;
  if (ofSignalArrived(kReleaseSignal) && shown) {
    layer.suspend();
    shown = false;
    ioctl(terminal.get(), VT_RELDISP, 1);
    ofLogNotice(module) << "switched to another terminal: the screen is given up";
  }
  if (ofSignalArrived(kAcquireSignal) && !shown) {
    ioctl(terminal.get(), VT_RELDISP, VT_ACKACQ);
    shown = true;
    layer.resume();
    ofLogNotice(module) << "switched to this terminal: the screen is taken";
  }
}

void ofVirtualTerminal::switchTo(int number) {
  if (terminal && number > 0) ioctl(terminal.get(), VT_ACTIVATE, number);
}
