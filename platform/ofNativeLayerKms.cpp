#include "ofNativeLayerKms.h"

std::unique_ptr<ofNativeLayer> ofNativeLayerKms::create(const ofNativeLayerRequest& request,
                                                        ofNativeLayerRefusal& refusal) {
  auto layer = std::make_unique<ofNativeLayerKms>();
  if (!layer->kms.open(request.width, request.height, request.dri)) {
    refusal.why = layer->kms.getFailure();
    refusal.remedy = layer->kms.getRemedy();
    return nullptr;
  }
  return layer;
}

ofRectangle ofNativeLayerKms::getRect() const {
  return ofRectangle(0, 0, static_cast<float>(kms.getWidth()), static_cast<float>(kms.getHeight()));
}
