// ofKmsOutput: one display of a card as ofKmsDisplay drives it: its connector, the CRTC that
// scans out for it, its mode, where in the frame it shows from (the left edge of its part of a
// picture spanning two displays), what that CRTC showed before, and its page flips.
//
// What the CRTC showed before comes back on restore(), and from the moment show() changed it also
// in an emergency (the program dies of a signal): one ioctl from values saved beforehand.
// Main thread only, but for that emergency restore.
#pragma once

#include <xf86drmMode.h>

#include <cstdint>
#include <string>

#include "ofEmergencyRestore.h"

class ofKmsOutput {
 public:
  ofKmsOutput() = default;
  // The emergency restore holds the address of the saved CRTC.
  ofKmsOutput(const ofKmsOutput&) = delete;
  ofKmsOutput& operator=(const ofKmsOutput&) = delete;

  // Chooses a CRTC for `connector` (named `name`) of the card `fd` other than `takenCrtc` (the
  // card's other output's, 0 for none) and saves what it shows. False when no CRTC can drive it.
  bool take(int fd, const drmModeRes& resources, const drmModeConnector& connector,
            const std::string& name, uint32_t takenCrtc);
  void setMode(const drmModeModeInfo& chosen) { mode = chosen; }
  // The column of the frame at the display's left edge.
  void setScanoutX(uint32_t x) { scanoutX = x; }

  uint32_t getConnectorId() const { return saved.connectorId; }
  uint32_t getCrtcId() const { return saved.crtcId; }
  const std::string& getName() const { return name; }
  const drmModeModeInfo& getMode() const { return mode; }

  // Sets the mode with `framebuffer` on the screen; from then on the screen is put back even in
  // an emergency.
  bool show(uint32_t framebuffer);
  // Asks for `framebuffer` at the next refresh; the card's event for it goes to flipped(), with
  // this output as its data.
  bool flip(uint32_t framebuffer);
  bool isFlipping() const { return flipping; }
  void flipped(unsigned int frame, unsigned int seconds, unsigned int microseconds);
  // A flip whose event does not come (the CRTC went dark with its display) is taken as done.
  void giveUpFlip() { flipping = false; }
  // The last flip event: when it happened (seconds of the card's clock) and the display's refresh
  // count then.
  double getFlipSeconds() const { return flipSeconds; }
  int64_t getFlipRefresh() const { return flipRefresh; }

  // Puts back what the CRTC showed before show(); false (errno set) when that failed.
  bool restore();
  // Another program has the screen now: nothing of ours to put back on it.
  void forget() { emergency.reset(); }

 private:
  // The CRTC as it was: what restore() sets again, in one ioctl.
  struct SavedCrtc {
    int fd = -1;
    uint32_t crtcId = 0;
    uint32_t bufferId = 0;  // 0: the CRTC was off
    uint32_t x = 0, y = 0;
    uint32_t connectorId = 0;
    drmModeModeInfo mode = {};
  };
  static int setSavedCrtc(const SavedCrtc& crtc);
  static void restoreInEmergency(void* crtc);
  static uint32_t chooseCrtc(int fd, const drmModeRes& resources, const drmModeConnector& connector,
                             uint32_t takenCrtc);

  std::string name;
  drmModeModeInfo mode = {};
  uint32_t scanoutX = 0;
  bool flipping = false;
  double flipSeconds = 0;
  int64_t flipRefresh = 0;
  SavedCrtc saved;
  ofEmergencyRestore emergency;
};
