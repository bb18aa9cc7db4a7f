/*
 * Only with the Pi's host library does this build the VideoCore layer: a table routes the
 * ofDispmanx calls to the host library, and a layer opens its element on that table and hands a
 * copy of its window to EGL as the native window on the default display. Without the library,
 * create() only refuses.
 */
#include "ofNativeLayerVideoCore.h"

// The one place that depends on the Pi's host library being there.
#ifdef LEDGLOW_HAVE_BCM_HOST

#include <bcm_host.h>

#include "ofLog.h"

namespace {

// The host library's calls; its types have the layout of ofDispmanx's.
const ofDispmanxCalls hostLibrary = {
    [] { bcm_host_init(); },
    [](uint16_t display, uint32_t* width, uint32_t* height) {
      // The host's status code is handed back unchanged.
      return graphics_get_display_size(display, width, height);
    },
    [](uint32_t device) -> ofDispmanxHandle { return vc_dispmanx_display_open(device); },
    [](int32_t priority) -> ofDispmanxHandle { return vc_dispmanx_update_start(priority); },
    [](ofDispmanxHandle update, ofDispmanxHandle display, int32_t layer,
       const ofDispmanxRect* destination, ofDispmanxHandle source, const ofDispmanxRect* sourceRect,
       uint32_t protection, ofDispmanxAlpha* alpha, void* clamp,
       uint32_t transform) -> ofDispmanxHandle {
      // Rectangles, alpha and clamp pass as pointers cast to the host's types; the transform
      // travels as a plain uint32_t and is cast back to the host's enum.
      return vc_dispmanx_element_add(
          update, display, layer, reinterpret_cast<const VC_RECT_T*>(destination), source,
          reinterpret_cast<const VC_RECT_T*>(sourceRect), protection,
          reinterpret_cast<VC_DISPMANX_ALPHA_T*>(alpha), static_cast<DISPMANX_CLAMP_T*>(clamp),
          static_cast<DISPMANX_TRANSFORM_T>(transform));
    },
    [](ofDispmanxHandle update) { return vc_dispmanx_update_submit_sync(update); },
    [](ofDispmanxHandle update, ofDispmanxHandle element) {
      return vc_dispmanx_element_remove(update, element);
    },
    [](ofDispmanxHandle display) { return vc_dispmanx_display_close(display); },
};

class VideoCoreLayer : public ofNativeLayer {
 public:
  // The element runs its steps on the host library's calls.
  VideoCoreLayer() : element(hostLibrary) {}

  bool open(const ofNativeLayerRequest& request, const ofVideoCoreRequest& videoCore) {
    if (!element.open(request.width, request.height, request.screenMode, videoCore.opacity)) {
      return false;
    }
    // Copied into a member, so the address handed to EGL lives as long as the layer.
    nativeWindow = element.getWindow();
    return true;
  }

  std::string describe() const override { return "VideoCore"; }
  // The Pi's display layer is the console's screen, so the virtual terminal it runs from is taken
  // while it runs.
  bool showsOnConsole() const override { return true; }
  ofRectangle getRect() const override {
    return ofRectangle(0, 0, static_cast<float>(nativeWindow.width),
                       static_cast<float>(nativeWindow.height));
  }
  ofNativeHandles getHandles() const override {
    ofNativeHandles handles;
    handles.dispmanxWindow = nativeWindow;
    return handles;
  }

  // The default display; the native window is what ties EGL to the element.
  EGLDisplay getEGLDisplay() override { return eglGetDisplay(EGL_DEFAULT_DISPLAY); }
  EGLSurface createSurface(EGLDisplay display, EGLConfig config) override {
    // EGL gets a pointer to the member window, not a copy.
    return eglCreateWindowSurface(display, config,
                                  reinterpret_cast<EGLNativeWindowType>(&nativeWindow), nullptr);
  }

 private:
  ofDispmanxLayer element;
  ofDispmanxWindow nativeWindow = {0, 0, 0};  // EGL keeps its address while the surface lives
};

}  // namespace

std::unique_ptr<ofNativeLayer> ofNativeLayerVideoCore::create(const ofNativeLayerRequest& request,
                                                              const ofVideoCoreRequest& videoCore,
                                                              ofNativeLayerRefusal& refusal) {
  // Asking for X11 only brings a warning; the VideoCore layer is made all the same.
  if (request.x11Wanted) {
    ofLogWarning("ofAppEGLWindow") << "I'm sorry, I know you wanted X11, but it's not availble "
                                      "on RPI yet.  Using a native window instead.";
  }
  auto layer = std::make_unique<VideoCoreLayer>();
  if (!layer->open(request, videoCore)) {
    // The open failed: failed is set, so the failure gets its own error line.
    refusal.why = "the VideoCore display did not answer";
    refusal.failed = true;
    return nullptr;
  }
  return layer;
}

#else

std::unique_ptr<ofNativeLayer> ofNativeLayerVideoCore::create(const ofNativeLayerRequest& request,
                                                              const ofVideoCoreRequest&,
                                                              ofNativeLayerRefusal& refusal) {
  // Not worth a word when the layers are tried in turn: machines without it are the rule.
  if (request.named) refusal.why = "this build has no VideoCore host library (bcm_host)";
  // failed stays false, since a build without the library is not a broken layer.
  return nullptr;
}

#endif
