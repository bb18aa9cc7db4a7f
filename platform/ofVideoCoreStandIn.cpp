#include "ofVideoCoreStandIn.h"

#ifndef LEDGLOW_HAVE_BCM_HOST

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ofFileUtils.h"
#include "ofImage.h"
#include "ofLog.h"
#include "ofPixels.h"

namespace {

uint32_t displayWidth = 1920;
uint32_t displayHeight = 1080;
bool displaySizeFromEnvironmentRead = false;
ofVideoCoreStandIn::Element element;
std::string snapshotPath;
std::atomic<bool> snapshotPending{false};

void readDisplaySizeFromEnvironment() {
  if (displaySizeFromEnvironmentRead) return;
  displaySizeFromEnvironmentRead = true;
  const char* size = std::getenv("LEDGLOW_STANDIN_DISPLAY");
  unsigned width = 0, height = 0;
  if (size != nullptr && std::sscanf(size, "%ux%u", &width, &height) == 2 && width > 0 &&
      height > 0) {
    displayWidth = width;
    displayHeight = height;
  }
}

void requestSnapshot(int) { snapshotPending = true; }

}  // namespace

void bcm_host_init() { readDisplaySizeFromEnvironment(); }

int32_t graphics_get_display_size(uint16_t displayNumber, uint32_t* width, uint32_t* height) {
  readDisplaySizeFromEnvironment();
  if (displayNumber != 0) return -1;
  *width = displayWidth;
  *height = displayHeight;
  return 0;
}

ofDispmanxDisplay vc_dispmanx_display_open(uint32_t device) { return device + 1; }

ofDispmanxUpdate vc_dispmanx_update_start(int32_t priority) {
  return static_cast<ofDispmanxUpdate>(priority) + 1;
}

ofDispmanxElement vc_dispmanx_element_add(ofDispmanxUpdate, ofDispmanxDisplay, int32_t layer,
                                          const ofDispmanxRect* destination, ofDispmanxResource,
                                          const ofDispmanxRect* sourceRect, uint32_t protection,
                                          ofDispmanxAlpha* alpha, void* clamp, uint32_t transform) {
  element.added = true;
  element.layer = layer;
  element.destination = *destination;
  element.source = *sourceRect;
  element.alpha = *alpha;
  element.protection = protection;
  element.transform = transform;
  element.clamp = clamp != nullptr;
  return 1;
}

int vc_dispmanx_update_submit_sync(ofDispmanxUpdate) { return 0; }

void ofVideoCoreStandIn::setDisplaySize(uint32_t width, uint32_t height) {
  displaySizeFromEnvironmentRead = true;
  displayWidth = width;
  displayHeight = height;
}

const ofVideoCoreStandIn::Element& ofVideoCoreStandIn::lastElement() { return element; }

EGLDisplay ofVideoCoreStandIn::getEGLDisplay() {
  // Without a display server the default display does not initialise; Mesa's surfaceless
  // platform needs none.
  return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

EGLSurface ofVideoCoreStandIn::createSurface(EGLDisplay display, EGLConfig config,
                                             const ofDispmanxWindow* window) {
  const EGLint attributes[] = {EGL_WIDTH, window->width, EGL_HEIGHT, window->height, EGL_NONE};
  return eglCreatePbufferSurface(display, config, attributes);
}

void ofVideoCoreStandIn::enableSnapshots() {
  const char* path = std::getenv("LEDGLOW_SNAPSHOT");
  if (path == nullptr || *path == '\0') return;
  // Relative to where the program was started, not to its data folder.
  snapshotPath = path[0] == '/' ? path : ofFilePath::getCurrentWorkingDirectory() + path;
  std::signal(SIGUSR1, requestSnapshot);
  ofLogNotice("ofAppEGLWindow") << "snapshots go to " << snapshotPath << " at exit and on SIGUSR1";
}

bool ofVideoCoreStandIn::snapshotRequested() { return snapshotPending.exchange(false); }

bool ofVideoCoreStandIn::writeSnapshot(int width, int height) {
  if (snapshotPath.empty() || width <= 0 || height <= 0) return false;
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

  // GL rows come bottom-up; the picture is top row first, and a display shows no alpha.
  ofPixels picture;
  picture.allocate(width, height, OF_IMAGE_COLOR);
  unsigned char* out = picture.getPixels();
  for (int y = 0; y < height; y++) {
    const unsigned char* in = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
    for (int x = 0; x < width; x++, in += 4, out += 3) std::copy_n(in, 3, out);
  }
  const bool saved = ofSaveImage(picture, snapshotPath);
  if (saved) {
    ofLogNotice("ofAppEGLWindow") << "snapshot written to " << snapshotPath;
  } else {
    ofLogError("ofAppEGLWindow") << "snapshot: could not write " << snapshotPath;
  }
  return saved;
}

#endif
