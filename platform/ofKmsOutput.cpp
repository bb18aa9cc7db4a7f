#include "ofKmsOutput.h"

#include <xf86drm.h>

#include "ofUniqueHandle.h"

bool ofKmsOutput::take(int fd, const drmModeRes& resources, const drmModeConnector& connector,
                       const std::string& connectorName, uint32_t takenCrtc) {
  const uint32_t crtcId = chooseCrtc(fd, resources, connector, takenCrtc);
  if (crtcId == 0) return false;
  name = connectorName;
  ofUniqueHandle<drmModeCrtc, drmModeFreeCrtc> crtc(drmModeGetCrtc(fd, crtcId));
  saved = SavedCrtc();
  saved.fd = fd;
  saved.crtcId = crtcId;
  saved.connectorId = connector.connector_id;
  if (crtc && crtc->mode_valid && crtc->buffer_id != 0) {
    saved.bufferId = crtc->buffer_id;
    saved.x = crtc->x;
    saved.y = crtc->y;
    saved.mode = crtc->mode;
  }
  return true;
}

uint32_t ofKmsOutput::chooseCrtc(int fd, const drmModeRes& resources,
                                 const drmModeConnector& connector, uint32_t takenCrtc) {
  // The CRTC already driving the connector, else the first one an encoder of it can use.
  using Encoder = ofUniqueHandle<drmModeEncoder, drmModeFreeEncoder>;
  if (Encoder encoder{drmModeGetEncoder(fd, connector.encoder_id)}) {
    if (encoder->crtc_id != 0 && encoder->crtc_id != takenCrtc) return encoder->crtc_id;
  }
  for (int e = 0; e < connector.count_encoders; e++) {
    Encoder encoder(drmModeGetEncoder(fd, connector.encoders[e]));
    if (!encoder) continue;
    const uint32_t possible = encoder->possible_crtcs;
    for (int c = 0; c < resources.count_crtcs && c < 32; c++) {
      if ((possible & (1u << c)) && resources.crtcs[c] != takenCrtc) return resources.crtcs[c];
    }
  }
  return 0;
}

bool ofKmsOutput::show(uint32_t framebuffer) {
  uint32_t connectorId = saved.connectorId;
  if (drmModeSetCrtc(saved.fd, saved.crtcId, framebuffer, scanoutX, 0, &connectorId, 1, &mode) !=
      0) {
    return false;
  }
  if (!emergency.registered()) emergency = ofEmergencyRestore(restoreInEmergency, &saved);
  return true;
}

bool ofKmsOutput::flip(uint32_t framebuffer) {
  // The flip keeps the CRTC's position in the frame that show() set.
  if (drmModePageFlip(saved.fd, saved.crtcId, framebuffer, DRM_MODE_PAGE_FLIP_EVENT, this) != 0) {
    return false;
  }
  flipping = true;
  return true;
}

void ofKmsOutput::flipped(unsigned int frame, unsigned int seconds, unsigned int microseconds) {
  if (!flipping) return;  // given up on: it is on the screen
  flipping = false;
  flipSeconds = seconds + microseconds * 1e-6;
  flipRefresh = frame;
}

bool ofKmsOutput::restore() {
  emergency.reset();
  return setSavedCrtc(saved) == 0;
}

// One ioctl, from values saved beforehand: also what the emergency restore runs.
int ofKmsOutput::setSavedCrtc(const SavedCrtc& crtc) {
  uint32_t connector = crtc.connectorId;
  drmModeModeInfo mode = crtc.mode;
  if (crtc.bufferId == 0) {  // the CRTC was off before us: switch it off again
    return drmModeSetCrtc(crtc.fd, crtc.crtcId, 0, 0, 0, nullptr, 0, nullptr);
  }
  return drmModeSetCrtc(crtc.fd, crtc.crtcId, crtc.bufferId, crtc.x, crtc.y, &connector, 1, &mode);
}

void ofKmsOutput::restoreInEmergency(void* crtc) {
  setSavedCrtc(*static_cast<const SavedCrtc*>(crtc));
}
