#include "KmsScreen.h"

#include <drm.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

bool KmsScreen::Crtc::operator==(const Crtc& other) const {
  return id == other.id && framebuffer == other.framebuffer && modeValid == other.modeValid &&
         width == other.width && height == other.height;
}

std::ostream& operator<<(std::ostream& out, const KmsScreen::Crtc& crtc) {
  return out << "crtc " << crtc.id << " fb " << crtc.framebuffer << " "
             << (crtc.modeValid ? "" : "no mode ") << crtc.width << "x" << crtc.height;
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
  if (resources == nullptr) return states;
  for (int i = 0; i < resources->count_crtcs; i++) {
    drmModeCrtc* crtc = drmModeGetCrtc(fd, resources->crtcs[i]);
    if (crtc == nullptr) continue;
    states.push_back({crtc->crtc_id, crtc->buffer_id, crtc->mode_valid != 0, crtc->mode.hdisplay,
                      crtc->mode.vdisplay});
    drmModeFreeCrtc(crtc);
  }
  drmModeFreeResources(resources);
  return states;
}

Picture KmsScreen::grab() const {
  Picture picture;
  uint32_t framebufferId = 0;
  for (const Crtc& crtc : crtcs()) {
    if (crtc.framebuffer != 0) {
      framebufferId = crtc.framebuffer;
      break;
    }
  }
  drmModeFB* framebuffer = framebufferId ? drmModeGetFB(fd, framebufferId) : nullptr;
  if (framebuffer == nullptr) return picture;
  const uint32_t handle = framebuffer->handle;
  const uint32_t pitch = framebuffer->pitch;
  const int width = static_cast<int>(framebuffer->width);
  const int height = static_cast<int>(framebuffer->height);
  const bool xrgb = framebuffer->bpp == 32;
  drmModeFreeFB(framebuffer);
  if (handle == 0) return picture;  // not root

  drm_mode_map_dumb map = {};
  map.handle = handle;
  const size_t size = static_cast<size_t>(pitch) * height;
  void* pixels = MAP_FAILED;
  if (xrgb && drmIoctl(fd, DRM_IOCTL_MODE_MAP_DUMB, &map) == 0) {
    pixels = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(map.offset));
  }
  if (pixels != MAP_FAILED) {
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* out = picture.rgba.data();
    for (int y = 0; y < height; y++) {
      const uint8_t* in = static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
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
  drm_gem_close closing = {};
  closing.handle = handle;
  drmIoctl(fd, DRM_IOCTL_GEM_CLOSE, &closing);
  return picture;
}
