/*
 * Builds, in setUp, the KMS layer at the asked size on the console card and then an EGL context on
 * it. kms() reaches the layer's display through a cast, so it needs a setUp that succeeded first.
 */
#include "KmsContext.h"

#include <EGL/egl.h>

#include "ofNativeLayerKms.h"

ofKmsDisplay& KmsContext::kms() { return static_cast<ofNativeLayerKms&>(*layer).getKmsDisplay(); }

bool KmsContext::setUp(int width, int height, const ofKmsRequest& console) {
  ofNativeLayerRequest request;
  request.width = width;
  request.height = height;
  layer = ofNativeLayerKms::create(request, console, refusal);
  // When the layer is refused, `refusal` holds why and no context is made, so `egl` stays empty.
  if (!layer) return false;
  const EGLint attributes[] = {EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_ALPHA_SIZE,
                               8,
                               EGL_SURFACE_TYPE,
                               EGL_WINDOW_BIT,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_ES2_BIT,
                               EGL_NONE};
  egl = std::make_unique<ofEglContext>(*layer);
  return egl->create(attributes, 2);
}
