#include "ofKmsDisplay.h"

#include <EGL/eglext.h>
#include <dirent.h>
#include <drm_fourcc.h>
#include <fcntl.h>
#include <gbm.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xf86drm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "ofLog.h"

namespace {

const char* module = "ofKmsDisplay";

// A flip takes one refresh; far longer means the driver sends no events, and a frame loop
// that waited for ever would never see Esc or a signal again.
constexpr int flipTimeoutMillis = 1000;
// While a display is waited for before the start, how long each wait for a hotplug event lasts
// before the caller is called again (signals, the service's watchdog).
constexpr int waitSliceMillis = 100;
// Hotplug events read at once at most; a queue that overflowed is answered as one event.
constexpr int hotplugEventsAtOnce = 64;

int isCardEntry(const dirent* entry) { return std::strncmp(entry->d_name, "card", 4) == 0; }

// The framebuffer object of a buffer lives as long as the buffer: GBM calls this when the
// surface destroys it.
struct Framebuffer {
  int fd;
  uint32_t id;
};

void destroyFramebuffer(gbm_bo*, void* data) {
  auto* framebuffer = static_cast<Framebuffer*>(data);
  drmModeRmFB(framebuffer->fd, framebuffer->id);
  delete framebuffer;
}

std::string modeName(const drmModeModeInfo& mode) {
  return std::to_string(mode.hdisplay) + "x" + std::to_string(mode.vdisplay) + "@" +
         std::to_string(mode.vrefresh);
}

// The kernel's name of a connector: its type and its number, "HDMI-A-1".
std::string connectorName(const drmModeConnector& connector) {
  const char* typeName = drmModeGetConnectorTypeName(connector.connector_type);
  return std::string(typeName ? typeName : "unknown") + "-" +
         std::to_string(connector.connector_type_id);
}

// The "card*" devices of a folder, in version order (card2 before card10).
std::vector<std::string> cardsIn(const std::string& folder) {
  std::vector<std::string> cards;
  dirent** entries = nullptr;
  const int count = scandir(folder.c_str(), &entries, isCardEntry, versionsort);
  for (int i = 0; i < count; i++) {
    cards.push_back(folder + "/" + entries[i]->d_name);
    free(entries[i]);
  }
  if (count >= 0) free(entries);
  return cards;
}

// The display's best mode of that size: at `rate` when it is not 0, else the highest rate of
// the size (the kernel lists the modes best first). Null when it has none.
const drmModeModeInfo* modeOfSize(const drmModeConnector& connector, int width, int height,
                                  int rate) {
  for (int m = 0; m < connector.count_modes; m++) {
    const drmModeModeInfo& candidate = connector.modes[m];
    if (candidate.hdisplay == width && candidate.vdisplay == height &&
        (rate == 0 || static_cast<int>(candidate.vrefresh) == rate)) {
      return &candidate;
    }
  }
  return nullptr;
}

bool showsSomething(const drmModeConnector& connector) {
  return connector.connection == DRM_MODE_CONNECTED && connector.count_modes > 0;
}

std::string listed(const std::vector<std::string>& items, const char* whenNone) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text.empty() ? whenNone : text;
}

// Its modes, each size and rate once, best first.
std::vector<std::string> modeNames(const drmModeConnector& connector) {
  std::vector<std::string> modes;
  for (int m = 0; m < connector.count_modes; m++) {
    const std::string each = modeName(connector.modes[m]);
    if (std::find(modes.begin(), modes.end(), each) == modes.end()) modes.push_back(each);
  }
  return modes;
}

// "HDMI-A-1<where> is not connected", or for two "HDMI-A-1 and HDMI-A-2<where> are not both
// connected".
std::string notConnected(const std::string& connector, const std::string& where) {
  const size_t comma = connector.find(',');
  if (comma == std::string::npos) return connector + where + " is not connected";
  return connector.substr(0, comma) + " and " + connector.substr(comma + 1) + where +
         " are not both connected";
}

}  // namespace

bool ofKmsChoice::connectorNames(const std::string& connector, std::vector<std::string>& names,
                                 std::string& problem) {
  names.clear();
  if (connector.empty()) return true;
  for (size_t from = 0;;) {
    const size_t comma = connector.find(',', from);
    names.push_back(connector.substr(from, comma == std::string::npos ? comma : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (names.size() > 2) {
    problem = "--connector " + connector + ": at most two connectors";
  } else if (std::find(names.begin(), names.end(), "") != names.end()) {
    problem = "--connector " + connector + ": an empty connector name";
  } else if (names.size() == 2 && names[0] == names[1]) {
    problem = "--connector " + connector + ": " + names[0] + " is named twice";
  } else {
    return true;
  }
  names.clear();
  return false;
}

ofKmsDisplay::~ofKmsDisplay() { closeDevice(); }

// ---------------------------------------------------------------------------------------------
// Device, connector, mode, CRTC

bool ofKmsDisplay::open(int requestedWidth, int requestedHeight, const std::string& deviceFolder,
                        const ofKmsChoice& choice) {
  closeDevice();
  failure.clear();
  remedy.clear();
  badRequest = false;
  cardWithoutDisplay.clear();
  std::vector<std::string> cards = cardsIn(deviceFolder);
  if (!choice.device.empty()) {
    if (std::find(cards.begin(), cards.end(), choice.device) == cards.end() &&
        access(choice.device.c_str(), F_OK) != 0) {
      failure = choice.device + ": no such card; cards: " + listed(cards, "none");
      badRequest = true;
      return false;
    }
    cards = {choice.device};
  }
  if (cards.empty()) {
    failure = "no DRM device in " + deviceFolder;
    return false;
  }
  for (const std::string& card : cards) {
    if (openDevice(card, requestedWidth, requestedHeight, choice)) {
      remedy.clear();
      return true;
    }
    if (badRequest) return false;
  }
  // A card that works and has no display yet is waited on, unless a card could not be used for
  // a reason the user can mend.
  if (choice.whileWaiting && remedy.empty() && !cardWithoutDisplay.empty()) {
    return waitForDisplay(cardWithoutDisplay, requestedWidth, requestedHeight, choice);
  }
  return false;
}

ofUniqueHandle<drmModeRes, drmModeFreeResources> ofKmsDisplay::openCard(const std::string& path,
                                                                        std::string& why,
                                                                        const char*& whatToDo) {
  ofUniqueHandle<drmModeRes, drmModeFreeResources> resources;
  fd.reset(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd) {
    const bool denied = errno == EACCES || errno == EPERM;
    why = std::strerror(errno);
    if (denied) whatToDo = "add the user to the video group (and log in again), or run as root";
    return resources;
  }
  resources.reset(drmModeGetResources(fd.get()));
  if (!resources) {
    why = "not a mode-setting device";
    return resources;
  }
  // Only the card's master may set modes: a display server or another console program
  // running on it has that.
  if (!drmIsMaster(fd.get()) && drmSetMaster(fd.get()) != 0) {
    why = "another program drives this display";
    whatToDo =
        "stop the desktop or the other program that shows on it, or run in the desktop's X "
        "session with DISPLAY set";
    resources.reset();
  }
  return resources;
}

bool ofKmsDisplay::openDevice(const std::string& path, int requestedWidth, int requestedHeight,
                              const ofKmsChoice& choice) {
  auto passOver = [&](const std::string& why, const char* whatToDo) {
    failure += (failure.empty() ? "" : "; ") + path + ": " + why;
    if (whatToDo != nullptr && remedy.empty()) remedy = path + ": " + why + "; " + whatToDo;
    closeDevice();
    return false;
  };
  std::string why;
  const char* whatToDo = nullptr;
  ofUniqueHandle<drmModeRes, drmModeFreeResources> resources = openCard(path, why, whatToDo);
  if (!resources) return passOver(why, whatToDo);
  devicePath = path;
  if (takeDisplay(resources.get(), requestedWidth, requestedHeight, choice)) return true;
  if (badRequest) {
    closeDevice();
    return false;
  }
  if (cardWithoutDisplay.empty()) cardWithoutDisplay = path;
  return passOver(
      choice.connector.empty() ? "no connected display" : notConnected(choice.connector, ""),
      nullptr);
}

bool ofKmsDisplay::takeDisplay(drmModeRes* resources, int requestedWidth, int requestedHeight,
                               const ofKmsChoice& choice) {
  if (!chooseConnectorAndMode(resources, requestedWidth, requestedHeight, choice)) return false;
  const drmModeModeInfo& mode = outputs[0].getMode();
  const bool spanned = outputCount == 2 && !choice.mirror;
  surfaceWidth = mode.hdisplay * (spanned ? 2 : 1);
  surfaceHeight = mode.vdisplay;
  if (outputCount == 2) outputs[1].setScanoutX(spanned ? mode.hdisplay : 0);
  std::fill(std::begin(unplugged), std::end(unplugged), false);
  uint64_t monotonic = 0;
  monotonicFlipTimes =
      drmGetCap(fd.get(), DRM_CAP_TIMESTAMP_MONOTONIC, &monotonic) == 0 && monotonic != 0;
  namedConnector = choice.connector;
  refreshRate = choice.refreshRate;
  waitingReason = "waiting for a display on " + devicePath;
  state = Screen::Shown;
  // A display unplugged later is then waited for; without udev it goes unnoticed.
  watchHotplug();
  return true;
}

bool ofKmsDisplay::waitForDisplay(const std::string& path, int requestedWidth, int requestedHeight,
                                  const ofKmsChoice& choice) {
  std::string why;
  const char* whatToDo = nullptr;
  ofUniqueHandle<drmModeRes, drmModeFreeResources> resources = openCard(path, why, whatToDo);
  devicePath = path;
  // Watched before the card is looked at again: a display connected in between is not missed.
  if (!resources || !watchHotplug()) {
    failure = path + ": " +
              (resources ? "no connected display, and hotplug events cannot be watched" : why);
    closeDevice();
    return false;
  }
  waitingReason = "waiting for a display on " + path;
  ofLogNotice(module) << (choice.connector.empty()
                              ? "no display is connected to " + path + ": waiting for one"
                              : notConnected(choice.connector, " on " + path) +
                                    ": waiting for a display there");
  for (bool look = true;; look = hotplugEventArrived(waitSliceMillis)) {
    if (look) {
      resources.reset(drmModeGetResources(fd.get()));
      if (resources && takeDisplay(resources.get(), requestedWidth, requestedHeight, choice)) {
        return true;
      }
      if (badRequest) {
        closeDevice();
        return false;
      }
    }
    choice.whileWaiting(waitingReason.c_str());
  }
}

bool ofKmsDisplay::chooseConnectorAndMode(drmModeRes* resources, int requestedWidth,
                                          int requestedHeight, const ofKmsChoice& choice) {
  std::vector<std::string> names;
  if (!ofKmsChoice::connectorNames(choice.connector, names, failure)) {
    badRequest = true;
    return false;
  }
  outputCount = 0;
  using Connector = ofUniqueHandle<drmModeConnector, drmModeFreeConnector>;
  Connector named[kMaxOutputs];         // the connectors named, in the order named
  std::vector<std::string> connectors;  // for a message, when one asked for is not there
  for (int i = 0; i < resources->count_connectors; i++) {
    Connector connector(drmModeGetConnector(fd.get(), resources->connectors[i]));
    if (!connector) continue;
    const std::string name = connectorName(*connector);
    const bool connected = connector->connection == DRM_MODE_CONNECTED;
    connectors.push_back(name + (connected ? " (connected)" : " (not connected)"));
    const auto position = std::find(names.begin(), names.end(), name);
    if (position != names.end()) {
      named[position - names.begin()] = std::move(connector);
    } else if (names.empty() && showsSomething(*connector) &&
               outputs[0].take(fd.get(), *resources, *connector, name, 0)) {
      outputCount = 1;
      return chooseMode(*connector, name, requestedWidth, requestedHeight, choice);
    }
  }
  for (size_t n = 0; n < names.size(); n++) {
    if (!named[n]) {
      failure = "no connector " + names[n] + "; connectors: " + listed(connectors, "none");
      badRequest = true;
      return false;
    }
  }
  for (size_t n = 0; n < names.size(); n++) {
    const uint32_t takenCrtc = n == 0 ? 0 : outputs[0].getCrtcId();
    if (!showsSomething(*named[n]) ||
        !outputs[n].take(fd.get(), *resources, *named[n], names[n], takenCrtc)) {
      return false;
    }
  }
  outputCount = static_cast<int>(names.size());
  return outputCount > 0 &&
         chooseMode(*named[0], names[0], requestedWidth, requestedHeight, choice) &&
         (outputCount == 1 || chooseMatchingMode(*named[1], names[1]));
}

bool ofKmsDisplay::chooseMode(const drmModeConnector& connector, const std::string& name,
                              int requestedWidth, int requestedHeight, const ofKmsChoice& choice) {
  const drmModeModeInfo* exact =
      modeOfSize(connector, requestedWidth, requestedHeight, choice.refreshRate);
  const drmModeModeInfo* preferred = &connector.modes[0];
  for (int m = connector.count_modes - 1; m >= 0; m--) {
    if (connector.modes[m].type & DRM_MODE_TYPE_PREFERRED) preferred = &connector.modes[m];
  }
  const std::string asked = std::to_string(requestedWidth) + "x" + std::to_string(requestedHeight) +
                            (choice.refreshRate ? "@" + std::to_string(choice.refreshRate) : "");
  if (choice.preferred) {
    outputs[0].setMode(*preferred);
    ofLogNotice(module) << "display " << name << ": its preferred mode " << modeName(*preferred)
                        << ", full screen";
  } else if (exact) {
    outputs[0].setMode(*exact);
    ofLogNotice(module) << "display " << name << ": mode " << modeName(*exact);
  } else if (choice.exactMode) {
    failure = "display " + name + " has no " + asked +
              " mode; its modes: " + listed(modeNames(connector), "");
    badRequest = true;
    return false;
  } else {
    outputs[0].setMode(*preferred);
    ofLogNotice(module) << "display " << name << " has no " << asked << " mode: its preferred mode "
                        << modeName(*preferred) << ", full screen";
  }
  return true;
}

// The second display shows a mode of the first one's size: at its rate when it has it.
bool ofKmsDisplay::chooseMatchingMode(const drmModeConnector& connector, const std::string& name) {
  const drmModeModeInfo& first = outputs[0].getMode();
  const drmModeModeInfo* match =
      modeOfSize(connector, first.hdisplay, first.vdisplay, static_cast<int>(first.vrefresh));
  if (match == nullptr) match = modeOfSize(connector, first.hdisplay, first.vdisplay, 0);
  if (match == nullptr) {
    failure = "display " + name + " has no " + std::to_string(first.hdisplay) + "x" +
              std::to_string(first.vdisplay) + " mode like " + outputs[0].getName() +
              "'s; its modes: " + listed(modeNames(connector), "");
    badRequest = true;
    return false;
  }
  outputs[1].setMode(*match);
  ofLogNotice(module) << "display " << name << ": mode " << modeName(*match);
  return true;
}

// ---------------------------------------------------------------------------------------------
// EGL on GBM

EGLDisplay ofKmsDisplay::getEGLDisplay() {
  if (!device) device.reset(gbm_create_device(fd.get()));
  if (!device) {
    ofLogError(module) << "gbm_create_device failed on " << devicePath;
    return EGL_NO_DISPLAY;
  }
  return eglGetPlatformDisplay(EGL_PLATFORM_GBM_KHR, device.get(), nullptr);
}

bool ofKmsDisplay::chooseConfig(EGLDisplay display, const EGLint* attributes, EGLConfig* config) {
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, nullptr, 0, &count) || count < 1) return false;
  std::vector<EGLConfig> configs(static_cast<size_t>(count));
  eglChooseConfig(display, attributes, configs.data(), count, &count);
  // The surface is made in the configuration's own format, and only these two scan out
  // everywhere; the alpha of the second is ignored by the display.
  for (EGLConfig candidate : configs) {
    EGLint visual = 0;
    eglGetConfigAttrib(display, candidate, EGL_NATIVE_VISUAL_ID, &visual);
    if (visual == GBM_FORMAT_XRGB8888 || visual == GBM_FORMAT_ARGB8888) {
      *config = candidate;
      surfaceFormat = static_cast<uint32_t>(visual);
      return true;
    }
  }
  return false;
}

EGLSurface ofKmsDisplay::createSurface(EGLDisplay display, EGLConfig config) {
  surface.reset(gbm_surface_create(device.get(), surfaceWidth, surfaceHeight, surfaceFormat,
                                   GBM_BO_USE_SCANOUT | GBM_BO_USE_RENDERING));
  if (!surface) {
    ofLogError(module) << "gbm_surface_create failed for " << surfaceWidth << "x" << surfaceHeight;
    return EGL_NO_SURFACE;
  }
  return eglCreatePlatformWindowSurface(display, config, surface.get(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Presenting

uint32_t ofKmsDisplay::framebufferFor(gbm_bo* bo) {
  if (auto* framebuffer = static_cast<Framebuffer*>(gbm_bo_get_user_data(bo))) {
    return framebuffer->id;
  }
  // Scanned out without alpha whatever the surface format: both have the same layout.
  const uint32_t handles[4] = {gbm_bo_get_handle(bo).u32};
  const uint32_t pitches[4] = {gbm_bo_get_stride(bo)};
  const uint32_t offsets[4] = {0};
  uint32_t id = 0;
  if (drmModeAddFB2(fd.get(), gbm_bo_get_width(bo), gbm_bo_get_height(bo), DRM_FORMAT_XRGB8888,
                    handles, pitches, offsets, &id, 0) != 0) {
    return 0;
  }
  gbm_bo_set_user_data(bo, new Framebuffer{fd.get(), id}, destroyFramebuffer);
  return id;
}

bool ofKmsDisplay::present() {
  if (hotplugEventArrived(0)) answerHotplug();
  if (suspended || state != Screen::Shown) {
    // Another program has the screen, or no display is there: the frame goes back unseen.
    if (gbm_bo* bo = gbm_surface_lock_front_buffer(surface.get())) {
      gbm_surface_release_buffer(surface.get(), bo);
    }
    return true;
  }
  auto failed = [this](const char* what, gbm_bo* bo) {
    const int error = errno;
    if (bo != nullptr) gbm_surface_release_buffer(surface.get(), bo);
    // Once: a display taken by another program fails every frame until it comes back.
    if (!presentFailureLogged) {
      ofLogError(module) << what << ": " << std::strerror(error);
      presentFailureLogged = true;
    }
    return false;
  };
  gbm_bo* bo = gbm_surface_lock_front_buffer(surface.get());
  if (bo == nullptr) return failed("no front buffer after the swap", nullptr);
  // Without vertical sync a frame that comes while the last flip is still pending is dropped.
  if (flipPending != nullptr && !waitForFlip(verticalSync ? flipTimeoutMillis : 0)) {
    gbm_surface_release_buffer(surface.get(), bo);
    return true;
  }
  const uint32_t framebuffer = framebufferFor(bo);
  if (framebuffer == 0) return failed("drmModeAddFB2 failed", bo);

  // A display that refused the frame is asked again with the next one, with its mode set anew;
  // the buffer stays on the others' screens until a later frame replaces it there.
  if (!modeSet) {
    int shown = 0;
    while (shown < outputCount && outputs[shown].show(framebuffer)) shown++;
    if (shown == 0) return failed("drmModeSetCrtc failed", bo);
    if (shown < outputCount) failed("drmModeSetCrtc failed", nullptr);
    modeSet = shown == outputCount;
    lastFlipShowsLastFrame = false;  // no event tells when a mode set reached the screen
    if (onScreen != nullptr) gbm_surface_release_buffer(surface.get(), onScreen);
    onScreen = bo;
    if (!modeSet) return false;
  } else {
    int flipping = 0;
    while (flipping < outputCount && outputs[flipping].flip(framebuffer)) flipping++;
    if (flipping == 0) return failed("drmModePageFlip failed", bo);
    flipPending = bo;
    lastFlipShowsLastFrame = false;
    if (flipping < outputCount) {
      modeSet = false;
      return failed("drmModePageFlip failed", nullptr);
    }
    if (verticalSync) waitForFlip(flipTimeoutMillis);
  }
  framesPresented++;
  return true;
}

void ofKmsDisplay::onPageFlip(int, unsigned int frame, unsigned int seconds,
                              unsigned int microseconds, void* output) {
  static_cast<ofKmsOutput*>(output)->flipped(frame, seconds, microseconds);
}

// The frame flipped to is on every display: the buffer it replaced goes back to the surface.
// `timed`: the flip events came, and say when.
void ofKmsDisplay::flipDone(bool timed) {
  if (onScreen != nullptr) gbm_surface_release_buffer(surface.get(), onScreen);
  onScreen = flipPending;
  flipPending = nullptr;
  lastFlipShowsLastFrame = timed;
}

bool ofKmsDisplay::lastFrameShown(double& seconds, int64_t& refresh) const {
  if (!monotonicFlipTimes || !lastFlipShowsLastFrame) return false;
  seconds = outputs[0].getFlipSeconds();
  refresh = outputs[0].getFlipRefresh();
  return true;
}

bool ofKmsDisplay::waitForFlip(int timeoutMillis) {
  drmEventContext events = {};
  events.version = 2;
  events.page_flip_handler = onPageFlip;
  while (flipPending != nullptr) {
    pollfd waiting = {fd.get(), POLLIN, 0};
    const int ready = poll(&waiting, 1, timeoutMillis);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      if (timeoutMillis > 0) {
        ofLogWarning(module) << "no page flip event after " << timeoutMillis << " ms";
      }
      return false;
    }
    if (drmHandleEvent(fd.get(), &events) != 0) return false;
    if (std::none_of(outputs, outputs + outputCount,
                     [](const ofKmsOutput& output) { return output.isFlipping(); })) {
      flipDone(true);
    }
  }
  return true;
}

// A flip whose event does not come (the CRTC went dark with its display) is taken as done: the
// buffer it showed stays the one on the screen.
void ofKmsDisplay::settleFlip() {
  if (flipPending == nullptr || waitForFlip(flipTimeoutMillis)) return;
  for (int i = 0; i < outputCount; i++) outputs[i].giveUpFlip();
  flipDone(false);
}

// ---------------------------------------------------------------------------------------------
// Displays that come and go

bool ofKmsDisplay::watchHotplug() {
  if (hotplug) return true;
  struct stat card;
  if (fstat(fd.get(), &card) != 0) return false;
  cardNumber = card.st_rdev;
  udevContext.reset(udev_new());
  if (udevContext) hotplug.reset(udev_monitor_new_from_netlink(udevContext.get(), "udev"));
  if (!hotplug ||
      udev_monitor_filter_add_match_subsystem_devtype(hotplug.get(), "drm", "drm_minor") < 0 ||
      udev_monitor_enable_receiving(hotplug.get()) < 0) {
    hotplug.reset();
    udevContext.reset();
    return false;
  }
  return true;
}

// Reads the queued events, waiting up to `millis` for the first: whether one was about this
// card (or some were lost, which may have been).
bool ofKmsDisplay::hotplugEventArrived(int millis) {
  if (!hotplug) return false;
  pollfd waiting = {udev_monitor_get_fd(hotplug.get()), POLLIN, 0};
  bool ours = false;
  for (int read = 0; read < hotplugEventsAtOnce; read++) {
    if (poll(&waiting, 1, read == 0 ? millis : 0) <= 0) return ours;
    ofUniqueHandle<udev_device, udev_device_unref> device(
        udev_monitor_receive_device(hotplug.get()));
    if (!device || udev_device_get_devnum(device.get()) == cardNumber) ours = true;
  }
  return true;
}

void ofKmsDisplay::awaitDisplay(int millis) {
  if (hotplugEventArrived(millis)) answerHotplug();
}

// The connectors as they are now: those shown on connected again (their modes of the surface's
// size set with the next frame), one gone (no frame shown until it is back), or one replaced by a
// display the surface does not fit.
void ofKmsDisplay::answerHotplug() {
  if (suspended || state == Screen::Lost) return;  // resume() looks again
  ofUniqueHandle<drmModeRes, drmModeFreeResources> resources(drmModeGetResources(fd.get()));
  if (!resources) return;
  struct Seen {
    bool connected = false;
    drmModeModeInfo fitting = {};
    bool fits = false;
    std::vector<std::string> modes;
  };
  Seen seen[kMaxOutputs];
  std::string elsewhere;  // a connected display on another connector
  for (int i = 0; i < resources->count_connectors; i++) {
    ofUniqueHandle<drmModeConnector, drmModeFreeConnector> connector(
        drmModeGetConnector(fd.get(), resources->connectors[i]));
    if (!connector || !showsSomething(*connector)) continue;
    const auto shownOn = std::find_if(outputs, outputs + outputCount, [&](const ofKmsOutput& each) {
      return each.getConnectorId() == connector->connector_id;
    });
    if (shownOn == outputs + outputCount) {
      if (elsewhere.empty()) elsewhere = connectorName(*connector);
      continue;
    }
    Seen& output = seen[shownOn - outputs];
    const drmModeModeInfo& mode = shownOn->getMode();
    const drmModeModeInfo* fit = modeOfSize(*connector, mode.hdisplay, mode.vdisplay, refreshRate);
    if (fit == nullptr) fit = modeOfSize(*connector, mode.hdisplay, mode.vdisplay, 0);
    output.connected = true;
    output.fits = fit != nullptr;
    if (fit != nullptr) output.fitting = *fit;
    output.modes = modeNames(*connector);
  }
  for (int k = 0; k < outputCount; k++) {
    if (!seen[k].connected || seen[k].fits) continue;
    const drmModeModeInfo& mode = outputs[k].getMode();
    state = Screen::Lost;
    ofLogError(module) << "display " << outputs[k].getName() << " has no " << mode.hdisplay << "x"
                       << mode.vdisplay << " mode, the size the picture was made at (its modes: "
                       << listed(seen[k].modes, "") << "): ending, so that a new start fits it";
    return;
  }
  if (!seen[0].connected && namedConnector.empty() && !elsewhere.empty()) {
    state = Screen::Lost;
    ofLogError(module) << "display " << outputs[0].getName()
                       << " was disconnected and one is connected to " << elsewhere
                       << ": ending, so that a new start shows on it";
    return;
  }
  if (std::any_of(seen, seen + outputCount, [](const Seen& each) { return !each.connected; })) {
    if (state == Screen::Shown) settleFlip();
    state = Screen::Waiting;
    for (int k = 0; k < outputCount; k++) {
      if (seen[k].connected || unplugged[k]) continue;
      unplugged[k] = true;
      ofLogNotice(module) << "display " << outputs[k].getName()
                          << " was disconnected: no frame is shown until a display is connected "
                          << "to " << devicePath;
    }
    return;
  }
  bool changed = false;
  for (int k = 0; k < outputCount; k++) {
    const drmModeModeInfo& mode = outputs[k].getMode();
    const drmModeModeInfo& fitting = seen[k].fitting;
    if (!unplugged[k] && fitting.clock == mode.clock && fitting.vrefresh == mode.vrefresh) continue;
    outputs[k].setMode(fitting);
    unplugged[k] = false;
    changed = true;
    ofLogNotice(module) << "display " << outputs[k].getName() << " connected: mode "
                        << modeName(fitting);
  }
  if (state == Screen::Shown && !changed) return;  // still there as it was
  modeSet = false;                                 // set with the next frame
  state = Screen::Shown;
}

// ---------------------------------------------------------------------------------------------
// Reading back, restoring, closing

bool ofKmsDisplay::readScanout(ofPixels& picture) {
  if (onScreen == nullptr) return false;
  const uint32_t width = gbm_bo_get_width(onScreen);
  const uint32_t height = gbm_bo_get_height(onScreen);
  uint32_t stride = 0;
  void* mapping = nullptr;
  const auto* pixels = static_cast<const unsigned char*>(
      gbm_bo_map(onScreen, 0, 0, width, height, GBM_BO_TRANSFER_READ, &stride, &mapping));
  if (pixels == nullptr) {
    ofLogError(module) << "could not map the scanout buffer";
    return false;
  }
  // XRGB8888 is little-endian: blue, green, red, unused.
  picture.allocate(static_cast<int>(width), static_cast<int>(height), OF_IMAGE_COLOR);
  unsigned char* out = picture.getPixels();
  for (uint32_t y = 0; y < height; y++) {
    const unsigned char* in = pixels + static_cast<size_t>(y) * stride;
    for (uint32_t x = 0; x < width; x++, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  gbm_bo_unmap(onScreen, mapping);
  return true;
}

void ofKmsDisplay::suspend() {
  if (!fd || suspended) return;
  if (flipPending != nullptr) waitForFlip(flipTimeoutMillis);
  // The screen is the other terminal's from now on: nothing of ours to put back on it.
  for (int i = 0; i < outputCount; i++) outputs[i].forget();
  modeSet = false;
  drmDropMaster(fd.get());
  suspended = true;
}

void ofKmsDisplay::resume() {
  if (!fd || !suspended) return;
  if (drmSetMaster(fd.get()) != 0) {
    ofLogError(module) << "could not take the display back: " << std::strerror(errno);
  }
  suspended = false;  // the other program set its own mode: ours is set with the next frame
  // Displays may have come and gone meanwhile.
  hotplugEventArrived(0);
  answerHotplug();
}

void ofKmsDisplay::restoreScreen() {
  if (!fd) return;
  if (flipPending != nullptr) waitForFlip(flipTimeoutMillis);
  int error = 0;
  for (int i = 0; i < outputCount; i++) {
    if (!modeSet) {
      outputs[i].forget();
    } else if (!outputs[i].restore()) {
      error = errno;
    }
  }
  if (modeSet) {
    modeSet = false;
    if (error == 0) {
      ofLogNotice(module) << "screen restored";
    } else {
      ofLogError(module) << "could not restore the screen: " << std::strerror(error);
    }
  }
  for (gbm_bo** bo : {&flipPending, &onScreen}) {
    if (*bo != nullptr) gbm_surface_release_buffer(surface.get(), *bo);
    *bo = nullptr;
  }
}

void ofKmsDisplay::closeDevice() {
  restoreScreen();
  // The surface before the device it was made on, the card's descriptor last.
  surface.reset();
  device.reset();
  hotplug.reset();
  udevContext.reset();
  fd.reset();
  devicePath.clear();
  namedConnector.clear();
  waitingReason.clear();
  state = Screen::Shown;
  surfaceFormat = 0;
  framesPresented = 0;
  presentFailureLogged = false;
}
