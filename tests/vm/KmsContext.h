// KmsContext: the console display's layer (ofNativeLayerKms) with a GLES2 context on it, made
// and torn down as the window does, for tests that draw and present frames themselves.
#pragma once

#include <memory>

#include "ofEglContext.h"
#include "ofKmsDisplay.h"
#include "ofNativeLayer.h"

struct KmsContext {
  ofNativeLayerRefusal refusal;
  std::unique_ptr<ofNativeLayer> layer;
  std::unique_ptr<ofEglContext> egl;

  ofKmsDisplay& kms();
  // The layer at that size on the card and connectors `console` names (by default the first card
  // with a connected display), and the context on it; false with `refusal` saying why.
  bool setUp(int width, int height, const ofKmsRequest& console = ofKmsRequest());
};
