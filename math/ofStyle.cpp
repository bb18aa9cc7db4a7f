// ofStyle: the default drawing style.
#include "ofStyle.h"

// Initializers follow the header's field order, the order C++ initializes members in, and each
// value matches the default noted beside its field.
ofStyle::ofStyle()
    : color(255, 255, 255, 255),
      bgColor(200, 200, 200, 255),
      polyMode(OF_POLY_WINDING_ODD),
      rectMode(OF_RECTMODE_CORNER),
      fill(true),
      drawBitmapMode(OF_BITMAPMODE_MODEL_BILLBOARD),
      blendMode(OF_BLENDMODE_DISABLED),
      smoothing(false),
      circleResolution(20),
      sphereResolution(20),
      curveResolution(20),
      lineWidth(1.0f) {}

ofStyle::~ofStyle() {}
