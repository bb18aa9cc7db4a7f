// ofStyle: the drawing style record that the graphics front-end keeps as the current style and
// pushes and pops on its style stack. Plain fields; copying copies every field.
#pragma once

#include "ofColor.h"
#include "ofConstants.h"

class ofStyle {
 public:
  ofStyle();  // the defaults listed beside each field
  ofStyle(const ofStyle&) = default;
  ofStyle& operator=(const ofStyle&) = default;
  virtual ~ofStyle();

  ofColor color;                    // drawing colour; white (255, 255, 255, 255)
  ofColor bgColor;                  // background colour; (200, 200, 200, 255)
  ofPolyWindingMode polyMode;       // winding rule for filled shapes; OF_POLY_WINDING_ODD
  ofRectMode rectMode;              // rectangle anchor; OF_RECTMODE_CORNER
  bool fill;                        // filled (true) or outlined; true
  ofDrawBitmapMode drawBitmapMode;  // bitmap text placement; OF_BITMAPMODE_MODEL_BILLBOARD
  ofBlendMode blendMode;            // OF_BLENDMODE_DISABLED
  bool smoothing;                   // line smoothing; false
  int circleResolution;             // segments of a circle; 20
  int sphereResolution;             // resolution of a sphere; 20
  int curveResolution;              // segments of a curve; 20
  float lineWidth;                  // line width in pixels; 1
};
