// ofNativeLayerKms: the console's display through the kernel's mode setting (ofKmsDisplay): the
// first card with a connected display, a GBM surface, each swapped frame put on the screen, and
// the screen as it was before given back before the surface goes. What the screen shows is read
// from the buffer it scans out. Asked for by name, it waits for a display that is not connected
// yet (ofKmsRequest::whileWaiting); a display unplugged while it runs is waited for in any case.
#pragma once

#include <memory>

#include "ofKmsDisplay.h"
#include "ofNativeLayer.h"

class ofNativeLayerKms : public ofNativeLayer {
 public:
  static std::unique_ptr<ofNativeLayer> create(const ofNativeLayerRequest& request,
                                               const ofKmsRequest& console,
                                               ofNativeLayerRefusal& refusal);

  std::string describe() const override { return "KMS on " + kms.getDevicePath(); }
  ofRectangle getRect() const override;

  EGLDisplay getEGLDisplay() override { return kms.getEGLDisplay(); }
  bool chooseConfig(EGLDisplay display, const EGLint* attributes, EGLConfig* config) override {
    return kms.chooseConfig(display, attributes, config);
  }
  EGLSurface createSurface(EGLDisplay display, EGLConfig config) override {
    return kms.createSurface(display, config);
  }
  void releaseScreen() override { kms.restoreScreen(); }

  bool swapAndPresent(EGLDisplay display, EGLSurface surface) override {
    return swap(display, surface) && kms.present();
  }
  bool lastFrameShown(double& seconds, int64_t& refresh) const override {
    return kms.lastFrameShown(seconds, refresh);
  }
  bool showsOnConsole() const override { return true; }
  void suspend() override { kms.suspend(); }
  void resume() override { kms.resume(); }
  void setVerticalSync(bool enabled) override { kms.setVerticalSync(enabled); }
  Screen screen() const override { return kms.screen(); }
  const char* waitingFor() const override { return kms.waitingFor(); }
  void awaitScreen(int millis) override { kms.awaitDisplay(millis); }
  bool readScreen(ofPixels& picture) override { return kms.readScanout(picture); }

  ofKmsDisplay& getKmsDisplay() { return kms; }

 private:
  ofKmsDisplay kms;
};
