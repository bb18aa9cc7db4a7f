#include "ofVideoCoreStandIn.h"

#ifndef LEDGLOW_HAVE_BCM_HOST

#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>

namespace {

uint32_t displayWidth = 1920;
uint32_t displayHeight = 1080;
bool displaySizeFromEnvironmentRead = false;
ofVideoCoreStandIn::Element element;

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

#endif
