/*
 * Opens a DRM card and gives up being its master, so the program under test can take it, then
 * reads the card's mode-setting state. crtcs() lists the CRTCs. forEachConnector walks the
 * connectors by their kernel names for connectors() and crtcShowing(). grab() finds a CRTC's
 * framebuffer, maps it as a dumb buffer and copies the scanned-out rectangle into RGBA. Each query
 * fetches the kernel's resources afresh and frees them before returning, so nothing is kept
 * between calls.
 */
#include "KmsScreen.h"

#include <drm.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <algorithm>

bool KmsScreen::Crtc::operator==(const Crtc& other) const {
  return id == other.id && framebuffer == other.framebuffer && modeValid == other.modeValid &&
         x == other.x && y == other.y && width == other.width && height == other.height;
}

std::ostream& operator<<(std::ostream& out, const KmsScreen::Crtc& crtc) {
  return out << "crtc " << crtc.id << " fb " << crtc.framebuffer << " "
             << (crtc.modeValid ? "" : "no mode ") << crtc.width << "x" << crtc.height << " at "
             << crtc.x << "," << crtc.y;
}

KmsScreen::KmsScreen(const std::string& path) : fd(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
  // The first to open a card becomes its master; the display program must be that.
  if (fd >= 0 && drmIsMaster(fd)) drmDropMaster(fd);
}

KmsScreen::~KmsScreen() {
  if (fd >= 0) close(fd);
}

std::vector<KmsScreen::Crtc> KmsScreen::crtcs() const {
  std::vector<Crtc> states;
  drmModeRes* resources = drmModeGetResources(fd);
  // A card whose resources cannot be read gives an empty list; a CRTC that cannot be read is
  // skipped, so the list may be shorter than count_crtcs.
  if (resources == nullptr) return states;
  for (int i = 0; i < resources->count_crtcs; i++) {
    drmModeCrtc* crtc = drmModeGetCrtc(fd, resources->crtcs[i]);
    if (crtc == nullptr) continue;
    // A CRTC switched off keeps the position it had; it means nothing then.
    const bool on = crtc->mode_valid != 0;
    // The position is zeroed when off, so two reads of an off CRTC compare equal whatever it last
    // scanned from.
    states.push_back({crtc->crtc_id, crtc->buffer_id, on, on ? static_cast<int>(crtc->x) : 0,
                      on ? static_cast<int>(crtc->y) : 0, crtc->mode.hdisplay,
                      crtc->mode.vdisplay});
    drmModeFreeCrtc(crtc);
  }
  drmModeFreeResources(resources);
  return states;
}

void KmsScreen::forEachConnector(
    const std::function<void(const std::string&, const drmModeConnector&)>& visit) const {
  drmModeRes* resources = drmModeGetResources(fd);
  for (int i = 0; resources != nullptr && i < resources->count_connectors; i++) {
    drmModeConnector* connector = drmModeGetConnector(fd, resources->connectors[i]);
    if (connector == nullptr) continue;
    // The name is the type's name, a dash and the type id: type "Virtual" with id 1 gives
    // "Virtual-1".
    visit(std::string(drmModeGetConnectorTypeName(connector->connector_type)) + "-" +
              std::to_string(connector->connector_type_id),
          *connector);
    drmModeFreeConnector(connector);
  }
  drmModeFreeResources(resources);
}

std::vector<std::string> KmsScreen::connectors() const {
  std::vector<std::string> names;
  forEachConnector(
      [&](const std::string& name, const drmModeConnector&) { names.push_back(name); });
  return names;
}

uint32_t KmsScreen::crtcShowing(const std::string& name) const {
  uint32_t crtcId = 0;
  forEachConnector([&](const std::string& its, const drmModeConnector& connector) {
    // Only the named connector's encoder is fetched. With no match, or no encoder on the match,
    // crtcId stays 0.
    drmModeEncoder* encoder = its == name ? drmModeGetEncoder(fd, connector.encoder_id) : nullptr;
    if (encoder != nullptr) crtcId = encoder->crtc_id;
    drmModeFreeEncoder(encoder);
  });
  return crtcId;
}

Picture KmsScreen::grab() const {
  // The first CRTC in the kernel's order with a framebuffer wins; grab(id) then reads the state
  // again.
  for (const Crtc& crtc : crtcs()) {
    if (crtc.framebuffer != 0) return grab(crtc.id);
  }
  return Picture();
}

Picture KmsScreen::grab(uint32_t crtcId) const {
  Picture picture;
  const std::vector<Crtc> states = crtcs();
  const auto crtc = std::find_if(states.begin(), states.end(),
                                 [&](const Crtc& each) { return each.id == crtcId; });
  // An unknown id, or a CRTC with no framebuffer, gives an empty picture.
  if (crtc == states.end() || crtc->framebuffer == 0) return picture;
  drmModeFB* framebuffer = drmModeGetFB(fd, crtc->framebuffer);
  if (framebuffer == nullptr) return picture;
  const uint32_t handle = framebuffer->handle;
  const uint32_t pitch = framebuffer->pitch;
  const int framebufferHeight = static_cast<int>(framebuffer->height);
  // XRGB8888, and the part scanned out inside the framebuffer.
  const bool readable = framebuffer->bpp == 32 &&
                        crtc->x + crtc->width <= static_cast<int>(framebuffer->width) &&
                        crtc->y + crtc->height <= framebufferHeight;
  const int width = crtc->width;
  const int height = crtc->height;
  // Everything needed is copied out first, because the framebuffer record is freed here.
  drmModeFreeFB(framebuffer);
  if (handle == 0) return picture;  // not root

  drm_mode_map_dumb map = {};
  map.handle = handle;
  // The whole framebuffer is mapped: a pitch of 5120 bytes over 720 rows is 3,686,400 bytes.
  const size_t size = static_cast<size_t>(pitch) * framebufferHeight;
  void* pixels = MAP_FAILED;
  // When the framebuffer is not readable or the map fails, the picture stays empty, but the handle
  // is still closed below.
  if (readable && drmIoctl(fd, DRM_IOCTL_MODE_MAP_DUMB, &map) == 0) {
    pixels = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(map.offset));
  }
  if (pixels != MAP_FAILED) {
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* out = picture.rgba.data();
    for (int y = 0; y < height; y++) {
      // A row starts at (crtc y + row) × pitch + crtc x × 4 bytes: with the CRTC at 0,0 and a
      // pitch of 5120, row 10 starts at byte 51200.
      const uint8_t* in = static_cast<const uint8_t*>(pixels) +
                          static_cast<size_t>(crtc->y + y) * pitch + crtc->x * 4;
      // XRGB8888, little-endian: blue, green, red, unused.
      for (int x = 0; x < width; x++, in += 4, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
      }
    }
    munmap(pixels, size);
  }
  // This releases the handle that drmModeGetFB gave, on every path past the handle check, a failed
  // map included.
  drm_gem_close closing = {};
  closing.handle = handle;
  drmIoctl(fd, DRM_IOCTL_GEM_CLOSE, &closing);
  return picture;
}
