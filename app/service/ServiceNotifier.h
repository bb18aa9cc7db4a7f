// ServiceNotifier: tells systemd how the display is doing when it runs as a Type=notify service,
// through the datagram socket named in NOTIFY_SOCKET (the documented protocol, written by hand:
// one unix datagram per message). Without NOTIFY_SOCKET it does nothing at all.
//   READY=1      in the update pass of the first frame, once that frame was presented; or as
//                soon as the window waits for its screen instead (a display not connected yet),
//                so that the start does not time out;
//   WATCHDOG=1   from the frame loop, every second, or every half of WATCHDOG_USEC when that is
//                longer, and at that pace while the window waits for its screen: a frame loop
//                that stops stops the pings, and systemd kills and restarts the service (only
//                when WATCHDOG_USEC is set and WATCHDOG_PID, if set, is this process);
//                the first frame after a wait gets 60 s, as a start does (WATCHDOG_USEC=,
//                given back once it is presented): a mode to set, shaders drawn the first time;
//   STATUS=      the rate of frames completed since the last message (countFrames(): the frame
//                loop's record), with every ping (or alone at the same pace without a watchdog);
//                another room's figures follow it ("Drawing at 60.0 fps; LEDs: 44 frames sent
//                (44.0 a second), 0 packets dropped", reportAlso()); while the window waits, why
//                ("waiting for a display on /dev/dri/card0"), at once when that begins or changes;
//   STOPPING=1   when the orderly exit begins: made before the window, its exit listener runs
//                before the window gives the screen and the console back.
// A listener on the core update, waiting and exit events for its lifetime: per frame one clock
// reading and a compare; a message at most once a second (and when the state changes), formatted
// in a fixed buffer, sent without waiting.
// Limits: a failed send is logged once and drawing goes on; "vsock:" addresses are not known; an
// exit that does not run the exit listeners (a stuck main thread ended by the signal watcher, a
// crash) sends no STOPPING=1.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdint>

#include "FrameFigures.h"
#include "ofEventArgs.h"
#include "ofFramesInFlight.h"
#include "ofUniqueFd.h"

class ServiceNotifier {
 public:
  // Reads NOTIFY_SOCKET, WATCHDOG_USEC and WATCHDOG_PID; a bad value is one log line.
  ServiceNotifier();
  ~ServiceNotifier();

  // The frames whose rate the status gives: the frame loop's record of completed frames.
  void countFrames(const ofFrameCompletion& completion) { completed = &completion; }

  // Figures that follow the rate in the status; null: none. They outlive the notifier.
  void reportAlso(const FrameFigures* figures) { also = figures; }

  bool active() const { return static_cast<bool>(socketFd); }
  bool watchdogOn() const { return watchdog; }
  uint64_t periodMicros() const { return period; }

  ServiceNotifier(const ServiceNotifier&) = delete;
  ServiceNotifier& operator=(const ServiceNotifier&) = delete;

 private:
  bool openSocket(const char* name);
  void readWatchdog();
  void update(ofEventArgs& args);
  void waiting(ofWaitingEventArgs& args);
  void exit(ofEventArgs& args);
  void setWatchdogTime(uint64_t micros, const char* status);
  void send(const char* message, size_t length);

  ofUniqueFd socketFd;  // -1 when systemd is not told anything
  sockaddr_un address{};
  socklen_t addressLength = 0;
  bool watchdog = false;
  uint64_t watchdogMicros = 0;  // WATCHDOG_USEC as given
  uint64_t period = 1000000;    // µs between messages after READY=1
  bool ready = false;
  bool sendFailureLogged = false;
  const ofFrameCompletion* completed;
  uint64_t periodStart = 0;      // µs, when the last message was sent
  int periodStartFrame = 0;      // frames completed then
  char waitingFor[128] = "";     // the reason last told while the window waits; "" while it draws
  int firstFrameAfterWait = -1;  // the frames presented as a wait ended, until one more is
  const FrameFigures* also = nullptr;
  FrameFigures::Mark alsoMark;
};
