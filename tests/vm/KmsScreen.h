// KmsScreen: what the kernel's mode setting shows, read from outside the program under test:
// the state of each CRTC, and the picture a CRTC scans out, its framebuffer mapped as a dumb
// buffer (root may look at another program's framebuffers).
//
// While one is open, the kernel does not put its console back by itself when the display
// program closes the device, so a restored screen is that program's own doing.
#pragma once

#include <cstdint>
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

 private:
  int fd = -1;
};

std::ostream& operator<<(std::ostream& out, const KmsScreen::Crtc& crtc);
