// ofKmsDisplay: the display of a Linux console without a display server, through the kernel's
// mode setting (DRM/KMS) and a GBM surface. Current Raspberry Pi OS drives its displays this
// way; so does any Linux machine with a DRM driver.
//
// It takes the first card with a connected display, that display's mode of exactly the size
// asked for when it has one (else its preferred mode, full screen), and presents each frame
// the GL swap produced: the mode is set on the first frame, later frames are page flips, and
// with vertical sync on (the default) each flip is waited for. What was on the screen before
// comes back on restoreScreen() or destruction.
//
// Two connectors of the card named (ofKmsChoice::connector "HDMI-A-1,HDMI-A-2") are driven from
// the one surface, both showing modes of one size W x H: by default the picture spans them, left
// to right in the order named (a surface of 2W x H, the second CRTC scanning out from x = W);
// mirrored, both show the whole W x H picture. Each frame flips on both CRTCs, and the buffer it
// replaces goes back to the surface once both flips are done.
//
// Displays come and go (a TV switched on after the Pi, a cable pulled): the card's hotplug
// events (udev's, for the card's device) are answered as they come, never by probing on a timer.
// - Asked to wait for one (ofKmsChoice::whileWaiting), open() on a card without a connected
//   display (or without the connector named) waits for one before it chooses a mode, so that the
//   surface is made at the size of the display that comes, exactly as if it had been there.
// - A display unplugged while frames are shown: no frame is presented until it is back
//   (screen() says Waiting); then its mode of the surface's size is set again. The surface keeps
//   the size it was made at, so a display that comes back without a mode of that size, or a
//   display connected elsewhere on the card while the one shown on is gone (no connector named),
//   cannot be shown on: screen() says Lost, and the program ends so that a new start makes a
//   surface that fits. With two connectors, either unplugged is waited for.
//
// Main thread only, like the GL context it serves.
#pragma once

#include <EGL/egl.h>
#include <xf86drmMode.h>

#include <libudev.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gbm.h>

#include "ofKmsOutput.h"
#include "ofNativeLayer.h"
#include "ofPixels.h"
#include "ofUniqueFd.h"
#include "ofUniqueHandle.h"

// What the display is asked for beyond a size. Without any of it: the first card with a
// connected display, and its mode of the size asked for, else its preferred one.
struct ofKmsChoice {
  std::string device;  // this card only, "/dev/dri/card1"
  // This connector only, "HDMI-A-1" (the kernel's names); or these two, "HDMI-A-1,HDMI-A-2",
  // one picture spanning them (left to right) or shown whole on each (mirror).
  std::string connector;
  bool mirror = false;
  bool exactMode = false;  // the size (and the rate, when given) must be a mode of the display
  int refreshRate = 0;     // with exactMode: that rate; 0: the best rate of that size
  bool preferred = false;  // the display's preferred mode, whatever the size asked for
  // With it, a card without a connected display (or without the connector named) is waited on
  // until a display is connected, and this is called several times a second meanwhile, with why
  // nothing is drawn ("waiting for a display on /dev/dri/card0"); without it, that is a failure.
  std::function<void(const char* reason)> whileWaiting;

  // The names in `connector`: none, one or two, each once; else false and what is wrong with it.
  static bool connectorNames(const std::string& connector, std::vector<std::string>& names,
                             std::string& problem);
};

class ofKmsDisplay {
 public:
  ofKmsDisplay() = default;
  ~ofKmsDisplay();
  ofKmsDisplay(const ofKmsDisplay&) = delete;
  ofKmsDisplay& operator=(const ofKmsDisplay&) = delete;

  // Opens the first "card*" device of `deviceFolder` with a connected display (or the card and
  // connector chosen) and chooses its mode. On failure `getFailure()` says why, for the
  // caller's log line; when a card was there but could not be used (no permission, another
  // program drives it) `getRemedy()` says what the user can do about it; when what was asked
  // for does not exist (card, connector, mode) `isBadRequest()` is true and the failure lists
  // what does.
  bool open(int requestedWidth, int requestedHeight, const std::string& deviceFolder = "/dev/dri",
            const ofKmsChoice& choice = ofKmsChoice());
  const std::string& getFailure() const { return failure; }
  const std::string& getRemedy() const { return remedy; }
  bool isBadRequest() const { return badRequest; }
  const std::string& getDevicePath() const { return devicePath; }
  // The surface's size: both displays' when the picture spans two.
  int getWidth() const { return surfaceWidth; }
  int getHeight() const { return surfaceHeight; }
  int getRefreshRate() const { return static_cast<int>(outputs[0].getMode().vrefresh); }

  // EGL on the GBM device: the display, a configuration among those matching `attributes`
  // whose native visual is a scanout format, and the window surface in that format.
  EGLDisplay getEGLDisplay();
  bool chooseConfig(EGLDisplay display, const EGLint* attributes, EGLConfig* config);
  EGLSurface createSurface(EGLDisplay display, EGLConfig config);

  // After eglSwapBuffers: puts the new front buffer on the screen.
  bool present();
  // Gives the screen up to another program (a switch to another terminal): frames are no longer
  // presented and the card's master role is dropped. resume() takes it back; the next frame sets
  // the mode again.
  void suspend();
  void resume();
  void setVerticalSync(bool enabled) { verticalSync = enabled; }
  int getFramesPresented() const { return framesPresented; }
  // Whether the frame presented last is on the screen; then when its flip happened (seconds of
  // the monotonic clock) and the display's refresh count at that flip. Not known for the frame
  // that set the mode, nor where the driver's event times are not monotonic.
  bool lastFrameShown(double& seconds, int64_t& refresh) const;

  // What the screen shows now, read from the scanout buffer (RGB, top row first).
  bool readScanout(ofPixels& picture);

  // Puts the screen back as it was before the first frame and returns every buffer to the
  // surface. Call before the EGL surface is destroyed, which destroys the buffers.
  void restoreScreen();

  // Whether presented frames reach the screen. Waiting: the display was unplugged and no frame is
  // shown until it is back; Lost: the display now connected cannot show the surface (said in an
  // error line), and the program should end.
  using Screen = ofNativeLayer::Screen;
  Screen screen() const { return state; }
  // "waiting for a display on /dev/dri/card0", for the service status.
  const char* waitingFor() const { return waitingReason.c_str(); }
  // While Waiting: waits up to `millis` for a hotplug event of the card and answers it.
  void awaitDisplay(int millis);

 private:
  bool openDevice(const std::string& path, int requestedWidth, int requestedHeight,
                  const ofKmsChoice& choice);
  // Opens the card and becomes its master: its resources, or null with why (and what the user
  // can do about it, when anything).
  ofUniqueHandle<drmModeRes, drmModeFreeResources> openCard(const std::string& path,
                                                            std::string& why,
                                                            const char*& whatToDo);
  bool takeDisplay(drmModeRes* resources, int requestedWidth, int requestedHeight,
                   const ofKmsChoice& choice);
  bool waitForDisplay(const std::string& path, int requestedWidth, int requestedHeight,
                      const ofKmsChoice& choice);
  bool watchHotplug();
  bool hotplugEventArrived(int millis);
  void answerHotplug();
  void settleFlip();
  bool chooseConnectorAndMode(drmModeRes* resources, int requestedWidth, int requestedHeight,
                              const ofKmsChoice& choice);
  bool chooseMode(const drmModeConnector& connector, const std::string& name, int requestedWidth,
                  int requestedHeight, const ofKmsChoice& choice);
  bool chooseMatchingMode(const drmModeConnector& connector, const std::string& name);
  uint32_t framebufferFor(gbm_bo* bo);
  bool waitForFlip(int timeoutMillis);
  void flipDone(bool timed);
  void closeDevice();
  static void onPageFlip(int fd, unsigned int frame, unsigned int seconds,
                         unsigned int microseconds, void* output);

  std::string failure;
  std::string remedy;
  bool badRequest = false;
  std::string cardWithoutDisplay;  // the first card that could be driven but showed nothing
  std::string devicePath;
  // Declared in the order they are made: destroyed surface first, the card's descriptor last.
  ofUniqueFd fd;
  // The displays shown on, the first one's flips timing the frames.
  static constexpr int kMaxOutputs = 2;
  ofKmsOutput outputs[kMaxOutputs];
  int outputCount = 0;
  bool unplugged[kMaxOutputs] = {};
  int surfaceWidth = 0;
  int surfaceHeight = 0;

  ofUniqueHandle<gbm_device, gbm_device_destroy> device;
  ofUniqueHandle<gbm_surface, gbm_surface_destroy> surface;
  uint32_t surfaceFormat = 0;
  gbm_bo* onScreen = nullptr;     // scanned out now
  gbm_bo* flipPending = nullptr;  // becomes onScreen when its flip event arrives
  bool modeSet = false;
  bool suspended = false;
  // The card's hotplug events, while the card is open; what is shown when a display comes back.
  ofUniqueHandle<udev, udev_unref> udevContext;
  ofUniqueHandle<udev_monitor, udev_monitor_unref> hotplug;
  dev_t cardNumber = 0;
  std::string namedConnector;  // only this one (--connector); empty: the first connected
  int refreshRate = 0;         // the rate asked for, 0: the best of the size
  Screen state = Screen::Shown;
  std::string waitingReason;
  bool verticalSync = true;
  bool presentFailureLogged = false;
  int framesPresented = 0;
  // Whether the last flip events (the first display's time and refresh count) showed the frame
  // presented last.
  bool monotonicFlipTimes = false;
  bool lastFlipShowsLastFrame = false;
};
