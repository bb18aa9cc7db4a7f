// ofBaseDraws: the interface of anything that can be drawn at a position and size (textures,
// framebuffers, images). Subclasses supply the two-float and four-float draws and the size; the
// point and rectangle forms forward to them. The anchor operations do nothing unless overridden.
#pragma once

#include "ofRectangle.h"
#include "ofVec3f.h"

class ofBaseDraws {
 public:
  virtual ~ofBaseDraws() {}

  virtual void draw(float x, float y) = 0;
  virtual void draw(float x, float y, float w, float h) = 0;
  virtual void draw(const ofPoint& point) { draw(point.x, point.y); }
  virtual void draw(const ofRectangle& rect) { draw(rect.x, rect.y, rect.width, rect.height); }
  virtual void draw(const ofPoint& point, float w, float h) { draw(point.x, point.y, w, h); }

  virtual float getHeight() const = 0;
  virtual float getWidth() const = 0;

  virtual void setAnchorPercent(float xPct, float yPct) { (void)xPct, (void)yPct; }
  virtual void setAnchorPoint(float x, float y) { (void)x, (void)y; }
  virtual void resetAnchor() {}
};
