#include "ServiceNotifier.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>

#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofLog.h"

namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;
constexpr uint64_t kShortestPeriod = kMicrosPerSecond;  // at most one message a second
// The watchdog's time for the first frame after a wait: it may set a mode and draw shaders for
// the first time (a software rasteriser compiles them then), which a start may take too.
constexpr uint64_t kFirstFrameWatchdogMicros = 60 * kMicrosPerSecond;

const ofFrameCompletion noFrames;

// A steady clock: the wall clock of a Pi without a battery jumps when the network sets it.
uint64_t nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A whole positive number, or 0 for anything else (empty, signs, trailing text, overflow).
uint64_t positiveNumber(const char* text) {
  if (text == nullptr || *text < '0' || *text > '9') return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  return (errno != 0 || *end != '\0') ? 0 : value;
}

}  // namespace

ServiceNotifier::ServiceNotifier() : completed(&noFrames) {
  const char* name = std::getenv("NOTIFY_SOCKET");
  if (name == nullptr || *name == '\0' || !openSocket(name)) return;
  readWatchdog();
  ofAddListener(ofEvents().update, this, &ServiceNotifier::update);
  ofAddListener(ofEvents().waiting, this, &ServiceNotifier::waiting);
  ofAddListener(ofEvents().exit, this, &ServiceNotifier::exit);
  ofLogNotice("ServiceNotifier") << "telling systemd through " << name
                                 << ": READY=1 after the first frame, "
                                 << (watchdog ? "WATCHDOG=1 and " : "") << "STATUS= every "
                                 << std::fixed << std::setprecision(1)
                                 << static_cast<double>(period) / kMicrosPerSecond << " s";
}

ServiceNotifier::~ServiceNotifier() {
  if (!active()) return;
  ofRemoveListener(ofEvents().update, this, &ServiceNotifier::update);
  ofRemoveListener(ofEvents().waiting, this, &ServiceNotifier::waiting);
  ofRemoveListener(ofEvents().exit, this, &ServiceNotifier::exit);
}

// NOTIFY_SOCKET is an absolute path, or an abstract name written with a leading "@".
bool ServiceNotifier::openSocket(const char* name) {
  const size_t length = std::strlen(name);
  if (name[0] != '/' && name[0] != '@') {
    ofLogError("ServiceNotifier") << "NOTIFY_SOCKET " << name
                                  << ": not an absolute path or an abstract name (@name); "
                                     "systemd is not told anything";
    return false;
  }
  if (length >= sizeof(address.sun_path)) {
    ofLogError("ServiceNotifier") << "NOTIFY_SOCKET is " << length << " bytes long, more than a "
                                  << "socket address holds (" << sizeof(address.sun_path) - 1
                                  << "); systemd is not told anything";
    return false;
  }
  ofUniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd) {
    ofLogError("ServiceNotifier") << "cannot make a socket for NOTIFY_SOCKET: "
                                  << std::strerror(errno) << "; systemd is not told anything";
    return false;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name, length);
  if (name[0] == '@') address.sun_path[0] = '\0';  // abstract: no terminating zero counts
  addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
  socketFd = std::move(fd);
  return true;
}

// WATCHDOG_USEC asks for pings; WATCHDOG_PID, when set, names the process that owes them (a
// child started from the service inherits the variables, and must not ping for it).
void ServiceNotifier::readWatchdog() {
  const char* usecText = std::getenv("WATCHDOG_USEC");
  if (usecText == nullptr) return;
  const char* pidText = std::getenv("WATCHDOG_PID");
  if (pidText != nullptr && positiveNumber(pidText) != static_cast<uint64_t>(getpid())) {
    ofLogVerbose("ServiceNotifier") << "WATCHDOG_PID " << pidText << " is not this process: "
                                    << "no watchdog pings from here";
    return;
  }
  const uint64_t usec = positiveNumber(usecText);
  if (usec == 0) {
    ofLogWarning("ServiceNotifier") << "WATCHDOG_USEC " << usecText << ": not a positive number "
                                    << "of microseconds; no watchdog pings";
    return;
  }
  watchdog = true;
  watchdogMicros = usec;
  period = std::max(kShortestPeriod, usec / 2);
  if (usec < 2 * kShortestPeriod) {
    ofLogWarning("ServiceNotifier")
        << "WATCHDOG_USEC " << usec << ": pings go at most once a "
        << "second, too seldom for this; set WatchdogSec= to 2 s or more";
  }
}

// In the update pass of frame N, N frames have been presented.
void ServiceNotifier::update(ofEventArgs&) {
  const int presented = ofGetFrameNum();
  const uint64_t now = nowMicros();
  if (waitingFor[0] != '\0') {
    // The wait is over. Until its frame is presented, the watchdog gets a start's time.
    setWatchdogTime(std::max(watchdogMicros, kFirstFrameWatchdogMicros), "Starting to draw");
    waitingFor[0] = '\0';
    firstFrameAfterWait = presented;
    return;
  }
  if (presented < 1) return;
  if (!ready) {
    static const char kReady[] = "READY=1\nSTATUS=First frame presented";
    send(kReady, sizeof(kReady) - 1);
    ofLogVerbose("ServiceNotifier") << "READY=1: the first frame was presented";
    ready = true;
  } else if (firstFrameAfterWait >= 0) {
    if (presented == firstFrameAfterWait) return;
    // Drawing again: said at once, and the next rate counts from here, not from the wait.
    setWatchdogTime(watchdogMicros, "Drawing");
    firstFrameAfterWait = -1;
  } else {
    if (now - periodStart < period) return;
    const double seconds = static_cast<double>(now - periodStart) / kMicrosPerSecond;
    char message[256];
    int length = std::snprintf(message, sizeof(message), "%sSTATUS=Drawing at %.1f fps",
                               watchdog ? "WATCHDOG=1\n" : "",
                               (completed->frames - periodStartFrame) / seconds);
    char figures[160];
    if (also != nullptr && also->describe(figures, sizeof(figures), alsoMark) > 0) {
      length += std::snprintf(message + length, sizeof(message) - static_cast<size_t>(length),
                              "; %s", figures);
    }
    send(message, std::min(static_cast<size_t>(length), sizeof(message) - 1));
  }
  periodStart = now;
  periodStartFrame = completed->frames;
}

// A ping that sets the watchdog's time (systemd takes WATCHDOG_USEC= from the service), with a
// status; the status alone without a watchdog.
void ServiceNotifier::setWatchdogTime(uint64_t micros, const char* status) {
  char message[96];
  const int length = watchdog ? std::snprintf(message, sizeof(message),
                                              "WATCHDOG=1\nWATCHDOG_USEC=%llu\nSTATUS=%s",
                                              static_cast<unsigned long long>(micros), status)
                              : std::snprintf(message, sizeof(message), "STATUS=%s", status);
  send(message, static_cast<size_t>(length));
}

// Several times a second while the window waits for its screen: said at once when the reason is
// new, then with the pings.
void ServiceNotifier::waiting(ofWaitingEventArgs& args) {
  const uint64_t now = nowMicros();
  const bool told = ready && std::strncmp(waitingFor, args.reason, sizeof(waitingFor) - 1) == 0;
  if (told && now - periodStart < period) return;
  char message[sizeof(waitingFor) + 32];
  const int length =
      std::snprintf(message, sizeof(message), "%s%sSTATUS=%s", ready ? "" : "READY=1\n",
                    watchdog ? "WATCHDOG=1\n" : "", args.reason);
  send(message, std::min(static_cast<size_t>(length), sizeof(message) - 1));
  if (!ready) ofLogVerbose("ServiceNotifier") << "READY=1: " << args.reason;
  ready = true;
  std::snprintf(waitingFor, sizeof(waitingFor), "%s", args.reason);
  periodStart = now;
}

// Before the window's exit listener: the screen and the console are still the program's.
void ServiceNotifier::exit(ofEventArgs&) {
  static const char kStopping[] = "STOPPING=1\nSTATUS=Stopping";
  send(kStopping, sizeof(kStopping) - 1);
  ofLogVerbose("ServiceNotifier") << "STOPPING=1: the program ends";
}

// Never waits: a service manager that does not read its socket must not stall the frames.
void ServiceNotifier::send(const char* message, size_t length) {
  const ssize_t sent = ::sendto(socketFd.get(), message, length, MSG_DONTWAIT | MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), addressLength);
  if (sent >= 0 || sendFailureLogged) return;
  sendFailureLogged = true;
  ofLogError("ServiceNotifier") << "cannot send to NOTIFY_SOCKET: " << std::strerror(errno)
                                << "; drawing goes on (further failures are not logged)";
}
