#include "LedSender.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <mutex>
#include <system_error>
#include <thread>

#include "LedColours.h"
#include "LedDestination.h"
#include "LedPackets.h"
#include "ofLog.h"
#include "ofUniqueFd.h"
#include "ofUtils.h"

namespace {

// One output of a group: its packer and where its datagrams go.
struct Output {
  std::unique_ptr<LedPackets> packets;
  std::unique_ptr<LedDestination> destination;
  bool working = true;
};

// A group's LEDs as the controllers get them.
struct Group {
  size_t first = 0;  // of the map's LEDs
  size_t count = 0;
  LedColours::Order order;
  size_t channelsAt = 0;  // in the frame's channels
  std::vector<Output> outputs;
};

}  // namespace

// What the thread and its owner share; kept alive by both, so that a thread left behind at the
// end uses nothing freed.
struct LedSender::Shared {
  explicit Shared(const LedSettings& settings)
      : colours(settings.gamma, settings.brightness), limit(settings.limit) {
    period = 1.0 / settings.rate;
    const size_t leds = settings.map.leds.size();
    for (std::vector<uint8_t>& buffer : buffers) buffer.assign(leds * 4, 0);
    const SacnSource source = SacnSource::here();
    size_t channelBytes = 0;
    for (const PixelMap::Group& mapped : settings.map.groups) {
      Group group;
      group.first = mapped.first;
      group.count = mapped.count;
      LedColours::parseOrder(mapped.order.empty() ? settings.order : mapped.order, group.order);
      group.channelsAt = channelBytes;
      channelBytes += mapped.count * static_cast<size_t>(group.order.channels);
      for (const LedOutput& output : mapped.outputs) {
        Output made;
        made.packets = LedPackets::make(output, mapped.count, group.order.channels, source);
        const int packets = output.packetsPerFrame(mapped.count, group.order.channels);
        // The largest batch: a frame with its sync, or sACN's end (three rounds of packets).
        const size_t batch =
            std::max<size_t>(static_cast<size_t>(packets) + 1, 3 * static_cast<size_t>(packets));
        made.destination =
            std::make_unique<LedDestination>(output, packets, settings.interface, batch);
        group.outputs.push_back(std::move(made));
        figures.outputs++;
      }
      groups.push_back(std::move(group));
    }
    channels.assign(channelBytes, 0);
  }

  void run();
  bool takeNewest();
  void convert();
  void sendFrame(double now);
  void sendEnd();
  void sayWhatWasSent(double seconds);

  // The hand-over: the frame loop fills buffers[filling], publish() swaps it with
  // buffers[newest]; the thread swaps that with buffers[sending] when `fresh`.
  std::vector<uint8_t> buffers[3];
  int filling = 0, newest = 1, sending = 2;
  bool fresh = false;
  std::mutex handOver;
  ofUniqueFd published{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  ofUniqueFd stopping{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};

  LedColours colours;
  LedPowerLimit limit;
  double period = 1.0 / LedSettings::kDefaultRate;
  std::vector<Group> groups;
  std::vector<uint8_t> channels;  // the frame's, every group's in turn
  Figures figures;
  double firstSent = 0;

  std::mutex ending;
  std::condition_variable ended;
  bool finished = false;
};

void LedSender::Shared::run() {
  double nextAllowed = 0;  // a frame may be sent from then on
  double lastSent = -1;    // -1: nothing sent yet
  bool waiting = false;    // a frame was published and not sent yet
  for (;;) {
    const double now = ofGetMonotonicSeconds();
    double until = -1;  // when something is due; -1: nothing but a new frame or the end
    if (waiting) until = nextAllowed;
    if (lastSent >= 0) {
      const double resend = lastSent + kResendSeconds;
      until = until < 0 ? resend : std::min(until, resend);
    }
    const int timeout =
        until < 0 ? -1 : static_cast<int>(std::ceil(std::max(0.0, until - now) * 1000));
    pollfd watched[2] = {{stopping.get(), POLLIN, 0}, {published.get(), POLLIN, 0}};
    const int ready = poll(watched, 2, timeout);
    if (ready < 0 && errno != EINTR) {
      ofLogError("LedSender") << "poll: " << std::strerror(errno)
                              << "; the LEDs get no more frames";
      break;
    }
    if (ready > 0 && watched[0].revents != 0) break;
    if (ready > 0 && watched[1].revents != 0) {
      eventfd_t count = 0;
      eventfd_read(published.get(), &count);
      waiting = true;
    }
    const double at = ofGetMonotonicSeconds();
    if (waiting && at >= nextAllowed) {
      waiting = false;
      if (!takeNewest()) continue;
      convert();
      if (lastSent < 0) firstSent = at;
      sendFrame(at);
      // The turns keep to the rate on average: a turn taken late (a busy machine wakes this
      // thread late) shortens the next wait. One more than a turn late (no frame came) starts
      // the count again, so that frames never go out in a burst.
      nextAllowed += period;
      if (nextAllowed < at - period) nextAllowed = at;
      lastSent = at;
    } else if (lastSent >= 0 && at >= lastSent + kResendSeconds) {
      sendFrame(at);
      lastSent = at;
    }
  }
  if (lastSent >= 0) {
    sendEnd();
    sayWhatWasSent(ofGetMonotonicSeconds() - firstSent);
  }
}

// At the end, what went out and what it cost this thread.
void LedSender::Shared::sayWhatWasSent(double seconds) {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  const int64_t frames = figures.framesSent, packets = figures.packetsSent;
  const double perFrame = frames > 0 ? (cpu.tv_sec + cpu.tv_nsec * 1e-9) * 1000 / frames : 0;
  ofLogNotice("LedSender") << frames << " frames sent in " << std::fixed << std::setprecision(1)
                           << seconds << " s (" << frames / std::max(seconds, 1e-3)
                           << " a second), " << packets << " packets (" << std::setprecision(0)
                           << packets / std::max(seconds, 1e-3) << " a second), "
                           << figures.packetsDropped << " dropped; " << std::setprecision(3)
                           << perFrame << " ms of this thread's CPU time a frame";
}

bool LedSender::Shared::takeNewest() {
  std::lock_guard<std::mutex> hold(handOver);
  if (!fresh) return false;
  std::swap(newest, sending);
  fresh = false;
  return true;
}

void LedSender::Shared::convert() {
  const uint8_t* rgba = buffers[sending].data();
  for (const Group& group : groups) {
    colours.convert(rgba + group.first * 4, group.count, group.order,
                    channels.data() + group.channelsAt);
  }
  limit.apply(channels.data(), channels.size(), ofGetMonotonicSeconds());
}

void LedSender::Shared::sendFrame(double now) {
  int64_t sent = 0, dropped = 0;
  int failing = 0;
  for (Group& group : groups) {
    for (Output& output : group.outputs) {
      const LedDestination::Result result =
          output.destination->send(output.packets->frame(channels.data() + group.channelsAt), now);
      sent += result.sent;
      dropped += result.dropped;
      failing += output.destination->working() ? 0 : 1;
    }
  }
  figures.packetsSent += sent;
  figures.packetsDropped += dropped;
  figures.outputsFailing = failing;
  figures.framesSent++;
}

void LedSender::Shared::sendEnd() {
  const double now = ofGetMonotonicSeconds();
  for (Group& group : groups) {
    for (Output& output : group.outputs) {
      const std::vector<LedDatagram>& end = output.packets->end();
      if (!end.empty()) output.destination->send(end, now);
    }
  }
}

LedSender::LedSender(const LedSettings& settings) : shared(std::make_shared<Shared>(settings)) {}

LedSender::~LedSender() { stop(); }

bool LedSender::start() {
  if (!shared->published || !shared->stopping) {
    ofLogError("LedSender") << "cannot make the sender's events: " << std::strerror(errno)
                            << "; the LEDs get nothing";
    return false;
  }
  // Everything but the faults a thread raises itself: a signal for the process must find the
  // main thread, whose handlers and frame loop expect it.
  sigset_t blocked, previous;
  sigfillset(&blocked);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  bool started = true;
  try {
    std::thread([state = shared] {
      state->run();
      std::lock_guard<std::mutex> hold(state->ending);
      state->finished = true;
      state->ended.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    ofLogError("LedSender") << "cannot start the sender's thread: " << e.what()
                            << "; the LEDs get nothing";
    started = false;
    shared->finished = true;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  running = started;
  return started;
}

uint8_t* LedSender::frameToFill() { return shared->buffers[shared->filling].data(); }

void LedSender::publish() {
  {
    std::lock_guard<std::mutex> hold(shared->handOver);
    std::swap(shared->filling, shared->newest);
    shared->fresh = true;
  }
  eventfd_write(shared->published.get(), 1);
}

void LedSender::stop() {
  if (!running) return;
  running = false;
  eventfd_write(shared->stopping.get(), 1);
  std::unique_lock<std::mutex> hold(shared->ending);
  const bool finished = shared->ended.wait_for(hold, std::chrono::duration<double>(kStopSeconds),
                                               [this] { return shared->finished; });
  if (!finished) {
    ofLogWarning("LedSender") << "the LED sender did not end within " << kStopSeconds
                              << " s (a host name still being looked up?); the program ends "
                                 "without waiting for it";
  }
}

const LedSender::Figures& LedSender::figures() const { return shared->figures; }
