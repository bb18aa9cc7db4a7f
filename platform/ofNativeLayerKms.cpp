/*
 * Makes the KMS layer from the shared and console requests, opening its ofKmsDisplay at the
 * requested size; a failed open becomes the refusal.
 */
#include "ofNativeLayerKms.h"

#include "ofConstants.h"

std::unique_ptr<ofNativeLayer> ofNativeLayerKms::create(const ofNativeLayerRequest& request,
                                                        const ofKmsRequest& console,
                                                        ofNativeLayerRefusal& refusal) {
  ofKmsChoice choice;
  choice.device = console.device;
  choice.connector = console.connector;
  choice.mirror = console.mirror;
  choice.exactMode = request.exactMode;
  choice.refreshRate = request.refreshRate;
  choice.preferred = request.screenMode != OF_WINDOW;
  choice.whileWaiting = console.whileWaiting;
  // Made before opening, so the display opens inside the layer that keeps it.
  auto layer = std::make_unique<ofNativeLayerKms>();
  // The display's failure text, remedy and bad-request flag are copied over; failed stays false.
  if (!layer->kms.open(request.width, request.height, console.dri, choice)) {
    refusal.why = layer->kms.getFailure();
    refusal.remedy = layer->kms.getRemedy();
    refusal.badRequest = layer->kms.isBadRequest();
    return nullptr;
  }
  return layer;
}

ofRectangle ofNativeLayerKms::getRect() const {
  return ofRectangle(0, 0, static_cast<float>(kms.getWidth()), static_cast<float>(kms.getHeight()));
}
