// KmsScreen: what the kernel's mode setting shows on a card, read from outside the program under
// test: the state of each CRTC, and the picture a CRTC scans out (its mode's size, from where it
// stands in its framebuffer), the framebuffer mapped as a dumb buffer (root may look at another
// program's framebuffers).
//
// While one is open, the kernel does not put its console back by itself when the display
// program closes the device, so a restored screen is that program's own doing.
#pragma once

#include <xf86drmMode.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Picture.h"

class KmsScreen {
 public:
  struct Crtc {
    uint32_t id = 0;
    uint32_t framebuffer = 0;
    bool modeValid = false;
    int x = 0;  // where it scans out from in its framebuffer, when on
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Crtc& other) const;
  };

  explicit KmsScreen(const std::string& path = "/dev/dri/card0");
  ~KmsScreen();
  KmsScreen(const KmsScreen&) = delete;
  KmsScreen& operator=(const KmsScreen&) = delete;

  bool isOpen() const { return fd >= 0; }
  std::vector<Crtc> crtcs() const;
  // What the first CRTC with a framebuffer shows (RGBA, alpha 255), or empty.
  Picture grab() const;
  // What the CRTC `crtcId` shows, or empty.
  Picture grab(uint32_t crtcId) const;
  // The card's connectors by the kernel's names ("Virtual-1"), in its order.
  std::vector<std::string> connectors() const;
  // The CRTC driving the connector `name`, or 0.
  uint32_t crtcShowing(const std::string& name) const;

 private:
  void forEachConnector(
      const std::function<void(const std::string& name, const drmModeConnector&)>& visit) const;

  int fd = -1;
};

std::ostream& operator<<(std::ostream& out, const KmsScreen::Crtc& crtc);
