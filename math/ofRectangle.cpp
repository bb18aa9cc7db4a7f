// ofRectangle: construction, geometry queries, scaling and alignment.
#include "ofRectangle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ofLog.h"
#include "ofMath.h"

// x and y are initialised as aliases of position.x and position.y, and every constructor does this
// before calling set, so writes through x and y land in this object's own position.
ofRectangle::ofRectangle() : x(position.x), y(position.y) { set(0, 0, 0, 0); }

ofRectangle::ofRectangle(float px, float py, float w, float h) : x(position.x), y(position.y) {
  set(px, py, w, h);
}

ofRectangle::ofRectangle(const ofPoint& p, float w, float h) : x(position.x), y(position.y) {
  set(p, w, h);
}

// A fresh position (z = 0) bound to this object's own x and y, then the source's values.
ofRectangle::ofRectangle(const ofRectangle& rect) : x(position.x), y(position.y) { set(rect); }

ofRectangle::ofRectangle(const ofPoint& p0, const ofPoint& p1) : x(position.x), y(position.y) {
  set(p0, p1);
}

ofRectangle::~ofRectangle() {}

// Copies the four values through set instead of rebinding members, so x and y keep aliasing this
// object's position and not the source's.
ofRectangle& ofRectangle::operator=(const ofRectangle& rect) {
  set(rect);
  return *this;
}

void ofRectangle::set(float px, float py, float w, float h) {
  x = px;
  y = py;
  width = w;
  height = h;
}

void ofRectangle::set(const ofPoint& p, float w, float h) { set(p.x, p.y, w, h); }

void ofRectangle::set(const ofRectangle& rect) { set(rect.x, rect.y, rect.width, rect.height); }

// Sorts the corners with min and max, so width and height are never negative: p0 = (5, 2) and p1 =
// (1, 8) give x = 1, y = 2, width 4, height 6.
void ofRectangle::set(const ofPoint& p0, const ofPoint& p1) {
  float x0 = std::min(p0.x, p1.x);
  float x1 = std::max(p0.x, p1.x);
  float y0 = std::min(p0.y, p1.y);
  float y1 = std::max(p0.y, p1.y);
  set(x0, y0, x1 - x0, y1 - y0);
}

void ofRectangle::setPosition(float px, float py) {
  x = px;
  y = py;
}

void ofRectangle::setPosition(const ofPoint& p) { setPosition(p.x, p.y); }

// Moves back by half the size from the given center: center (10, 10) with size 4 x 6 gives x = 8,
// y = 7.
void ofRectangle::setFromCenter(float px, float py, float w, float h) {
  set(px - w * 0.5f, py - h * 0.5f, w, h);
}

void ofRectangle::setFromCenter(const ofPoint& p, float w, float h) {
  setFromCenter(p.x, p.y, w, h);
}

void ofRectangle::translate(float dx, float dy) {
  x += dx;
  y += dy;
}

void ofRectangle::translate(const ofPoint& dp) { translate(dp.x, dp.y); }

void ofRectangle::scale(float s) { scale(s, s); }

void ofRectangle::scale(float sX, float sY) {
  scaleWidth(sX);
  scaleHeight(sY);
}

void ofRectangle::scale(const ofPoint& s) { scale(s.x, s.y); }

void ofRectangle::scaleFromCenter(float s) { scaleFromCenter(s, s); }

// The center is read before width and height change, so it stays fixed: x = 0, width 10, sX = 2
// gives center 5, new width 20 and x = -5.
void ofRectangle::scaleFromCenter(float sX, float sY) {
  if (sX == 1.0f && sY == 1.0f) return;
  float newWidth = width * sX;
  float newHeight = height * sY;
  ofPoint center = getCenter();
  x = center.x - newWidth / 2.0f;
  y = center.y - newHeight / 2.0f;
  width = newWidth;
  height = newHeight;
}

void ofRectangle::scaleFromCenter(const ofPoint& s) { scaleFromCenter(s.x, s.y); }

// FIT and FILL keep the aspect ratio, taking the smaller or the larger scale factor, CENTER only
// moves the rectangle, and STRETCH_TO_FILL takes the target's size. All four center on the target,
// and an unknown mode logs a warning and then behaves like FIT.
void ofRectangle::scaleTo(const ofRectangle& targetRect, ofScaleMode scaleMode) {
  switch (scaleMode) {
    case OF_SCALEMODE_FIT:
      scaleTo(targetRect, OF_ASPECT_RATIO_KEEP, OF_ALIGN_HORZ_CENTER, OF_ALIGN_VERT_CENTER);
      break;
    case OF_SCALEMODE_FILL:
      scaleTo(targetRect, OF_ASPECT_RATIO_KEEP_BY_EXPANDING, OF_ALIGN_HORZ_CENTER,
              OF_ALIGN_VERT_CENTER);
      break;
    case OF_SCALEMODE_CENTER:
      alignTo(targetRect, OF_ALIGN_HORZ_CENTER, OF_ALIGN_VERT_CENTER);
      break;
    case OF_SCALEMODE_STRETCH_TO_FILL:
      scaleTo(targetRect, OF_ASPECT_RATIO_IGNORE, OF_ALIGN_HORZ_CENTER, OF_ALIGN_VERT_CENTER);
      break;
    default:
      ofLogWarning("ofRectangle") << "scaleTo(): unknown ofScaleMode " << scaleMode
                                  << ", fitting instead";
      scaleTo(targetRect, OF_ASPECT_RATIO_KEEP, OF_ALIGN_HORZ_CENTER, OF_ALIGN_VERT_CENTER);
      break;
  }
}

void ofRectangle::scaleTo(const ofRectangle& targetRect, ofAspectRatioMode subjectAspectRatioMode,
                          ofAlignHorz sharedHorzAnchor, ofAlignVert sharedVertAnchor) {
  scaleTo(targetRect, subjectAspectRatioMode, sharedHorzAnchor, sharedVertAnchor, sharedHorzAnchor,
          sharedVertAnchor);
}

// Sizes first, then aligns. A 100 x 50 subject and a 200 x 200 target give wRatio 2 and hRatio 4:
// KEEP takes 2 and yields 200 x 100 inside the target, while KEEP_BY_EXPANDING takes 4 and yields
// 400 x 200, which covers it.
void ofRectangle::scaleTo(const ofRectangle& targetRect, ofAspectRatioMode subjectAspectRatioMode,
                          ofAlignHorz modelHorzAnchor, ofAlignVert modelVertAnchor,
                          ofAlignHorz subjectHorzAnchor, ofAlignVert subjectVertAnchor) {
  float tw = targetRect.getWidth();
  float th = targetRect.getHeight();
  float sw = getWidth();
  float sh = getHeight();

  if (subjectAspectRatioMode == OF_ASPECT_RATIO_KEEP_BY_EXPANDING ||
      subjectAspectRatioMode == OF_ASPECT_RATIO_KEEP) {
    // Ratios use magnitudes, so negative sizes scale by their size alone. A side under FLT_EPSILON
    // leaves the size unchanged, though the rectangle is still aligned below.
    if (std::fabs(sw) >= FLT_EPSILON && std::fabs(sh) >= FLT_EPSILON) {
      float wRatio = std::fabs(tw) / std::fabs(sw);
      float hRatio = std::fabs(th) / std::fabs(sh);
      scale(subjectAspectRatioMode == OF_ASPECT_RATIO_KEEP_BY_EXPANDING ? std::max(wRatio, hRatio)
                                                                        : std::min(wRatio, hRatio));
    } else {
      ofLogWarning("ofRectangle") << "scaleTo(): rectangle is " << sw << "x" << sh
                                  << ", left unscaled to avoid dividing by zero";
    }
  } else {
    if (subjectAspectRatioMode != OF_ASPECT_RATIO_IGNORE) {
      ofLogWarning("ofRectangle") << "scaleTo(): unknown ofAspectRatioMode "
                                  << subjectAspectRatioMode << ", ignoring the aspect ratio";
    }
    // Every mode other than the two keep modes copies the target's width and height as they are,
    // sign included.
    width = tw;
    height = th;
  }
  // Runs after sizing in every branch, so the anchors are measured on the new width and height.
  alignTo(targetRect, modelHorzAnchor, modelVertAnchor, subjectHorzAnchor, subjectVertAnchor);
}

// Shifts the rectangle by the gap between targetX and this rectangle's anchor, so that anchor ends
// up on targetX. IGNORE leaves x unchanged.
void ofRectangle::alignToHorz(float targetX, ofAlignHorz thisHorzAnchor) {
  if (thisHorzAnchor != OF_ALIGN_HORZ_IGNORE) translateX(targetX - getHorzAnchor(thisHorzAnchor));
}

void ofRectangle::alignToHorz(const ofRectangle& targetRect, ofAlignHorz sharedAnchor) {
  alignToHorz(targetRect, sharedAnchor, sharedAnchor);
}

void ofRectangle::alignToHorz(const ofRectangle& targetRect, ofAlignHorz targetHorzAnchor,
                              ofAlignHorz thisHorzAnchor) {
  // An ignored anchor on either side means: leave x alone.
  if (targetHorzAnchor != OF_ALIGN_HORZ_IGNORE && thisHorzAnchor != OF_ALIGN_HORZ_IGNORE) {
    alignToHorz(targetRect.getHorzAnchor(targetHorzAnchor), thisHorzAnchor);
  }
}

void ofRectangle::alignToVert(float targetY, ofAlignVert thisVertAnchor) {
  if (thisVertAnchor != OF_ALIGN_VERT_IGNORE) translateY(targetY - getVertAnchor(thisVertAnchor));
}

void ofRectangle::alignToVert(const ofRectangle& targetRect, ofAlignVert sharedAnchor) {
  alignToVert(targetRect, sharedAnchor, sharedAnchor);
}

void ofRectangle::alignToVert(const ofRectangle& targetRect, ofAlignVert targetVertAnchor,
                              ofAlignVert thisVertAnchor) {
  if (targetVertAnchor != OF_ALIGN_VERT_IGNORE && thisVertAnchor != OF_ALIGN_VERT_IGNORE) {
    alignToVert(targetRect.getVertAnchor(targetVertAnchor), thisVertAnchor);
  }
}

void ofRectangle::alignTo(const ofPoint& targetPoint, ofAlignHorz thisHorzAnchor,
                          ofAlignVert thisVertAnchor) {
  alignToHorz(targetPoint.x, thisHorzAnchor);
  alignToVert(targetPoint.y, thisVertAnchor);
}

void ofRectangle::alignTo(const ofRectangle& targetRect, ofAlignHorz sharedHorzAnchor,
                          ofAlignVert sharedVertAnchor) {
  alignTo(targetRect, sharedHorzAnchor, sharedVertAnchor, sharedHorzAnchor, sharedVertAnchor);
}

void ofRectangle::alignTo(const ofRectangle& targetRect, ofAlignHorz targetHorzAnchor,
                          ofAlignVert targetVertAnchor, ofAlignHorz thisHorzAnchor,
                          ofAlignVert thisVertAnchor) {
  alignToHorz(targetRect, targetHorzAnchor, thisHorzAnchor);
  alignToVert(targetRect, targetVertAnchor, thisVertAnchor);
}

// IGNORE and any unlisted value reach the default branch and log an error. The align methods test
// for IGNORE before calling this.
float ofRectangle::getHorzAnchor(ofAlignHorz anchor) const {
  switch (anchor) {
    case OF_ALIGN_HORZ_LEFT:
      return getLeft();
    case OF_ALIGN_HORZ_RIGHT:
      return getRight();
    case OF_ALIGN_HORZ_CENTER:
      return getCenter().x;
    default:
      ofLogError("ofRectangle") << "getHorzAnchor(): no position for anchor " << anchor
                                << ", returning 0";
      return 0;
  }
}

float ofRectangle::getVertAnchor(ofAlignVert anchor) const {
  switch (anchor) {
    case OF_ALIGN_VERT_TOP:
      return getTop();
    case OF_ALIGN_VERT_BOTTOM:
      return getBottom();
    case OF_ALIGN_VERT_CENTER:
      return getCenter().y;
    default:
      ofLogError("ofRectangle") << "getVertAnchor(): no position for anchor " << anchor
                                << ", returning 0";
      return 0;
  }
}

// The test is strict, so a point on an edge counts as outside. Using the min and max edges makes
// it work for negative width or height as well.
bool ofRectangle::inside(float px, float py) const {
  return px > getMinX() && py > getMinY() && px < getMaxX() && py < getMaxY();
}

bool ofRectangle::inside(const ofPoint& p) const { return inside(p.x, p.y); }

// Only the other rectangle's min and max corners are tested, so a rectangle sharing an edge with
// this one is not inside it.
bool ofRectangle::inside(const ofRectangle& rect) const {
  return inside(rect.getMinX(), rect.getMinY()) && inside(rect.getMaxX(), rect.getMaxY());
}

bool ofRectangle::inside(const ofPoint& p0, const ofPoint& p1) const {
  return inside(p0) && inside(p1);
}

// Strict comparisons mean rectangles that only touch along an edge or at a corner do not
// intersect.
bool ofRectangle::intersects(const ofRectangle& rect) const {
  return getMinX() < rect.getMaxX() && getMaxX() > rect.getMinX() && getMinY() < rect.getMaxY() &&
         getMaxY() > rect.getMinY();
}

// True when either endpoint is inside or the segment crosses any of the four edges. p only
// receives the crossing point, which is ignored.
bool ofRectangle::intersects(const ofPoint& p0, const ofPoint& p1) const {
  ofPoint p;
  ofPoint topLeft = getTopLeft();
  ofPoint topRight = getTopRight();
  ofPoint bottomRight = getBottomRight();
  ofPoint bottomLeft = getBottomLeft();
  return inside(p0) || inside(p1) || ofLineSegmentIntersection(p0, p1, topLeft, topRight, p) ||
         ofLineSegmentIntersection(p0, p1, topRight, bottomRight, p) ||
         ofLineSegmentIntersection(p0, p1, bottomRight, bottomLeft, p) ||
         ofLineSegmentIntersection(p0, p1, bottomLeft, topLeft, p);
}

// Rebuilds the rectangle from its min and max, so the result always has non-negative width and
// height, even if it started with negative ones.
void ofRectangle::growToInclude(float px, float py) {
  float x0 = std::min(getMinX(), px);
  float x1 = std::max(getMaxX(), px);
  float y0 = std::min(getMinY(), py);
  float y1 = std::max(getMaxY(), py);
  set(x0, y0, x1 - x0, y1 - y0);
}

void ofRectangle::growToInclude(const ofPoint& p) { growToInclude(p.x, p.y); }

void ofRectangle::growToInclude(const ofRectangle& rect) {
  float x0 = std::min(getMinX(), rect.getMinX());
  float x1 = std::max(getMaxX(), rect.getMaxX());
  float y0 = std::min(getMinY(), rect.getMinY());
  float y1 = std::max(getMaxY(), rect.getMaxY());
  set(x0, y0, x1 - x0, y1 - y0);
}

void ofRectangle::growToInclude(const ofPoint& p0, const ofPoint& p1) {
  growToInclude(p0);
  growToInclude(p1);
}

// Disjoint rectangles give an empty rectangle at the origin. Touching ones keep a zero-size result
// at the shared edge: x ranges [0, 10] and [10, 20] give x0 = 10 and w = 0, which is not negative.
ofRectangle ofRectangle::getIntersection(const ofRectangle& rect) const {
  float x0 = std::max(getMinX(), rect.getMinX());
  float x1 = std::min(getMaxX(), rect.getMaxX());
  float w = x1 - x0;
  if (w < 0.0f) return ofRectangle(0, 0, 0, 0);
  float y0 = std::max(getMinY(), rect.getMinY());
  float y1 = std::min(getMaxY(), rect.getMaxY());
  float h = y1 - y0;
  if (h < 0.0f) return ofRectangle(0, 0, 0, 0);
  return ofRectangle(x0, y0, w, h);
}

ofRectangle ofRectangle::getUnion(const ofRectangle& rect) const {
  ofRectangle united = *this;
  united.growToInclude(rect);
  return united;
}

// Moves the origin to the min corner without changing the covered area: x = 10 with width -4
// becomes x = 6 with width 4.
void ofRectangle::standardize() {
  if (width < 0.0f) {
    x += width;
    width = -width;
  }
  if (height < 0.0f) {
    y += height;
    height = -height;
  }
}

ofRectangle ofRectangle::getStandardized() const {
  ofRectangle standardized = *this;
  standardized.standardize();
  return standardized;
}

// Uses magnitudes, so a rectangle with a negative width or height still has a positive area,
// perimeter and aspect ratio.
float ofRectangle::getArea() const { return std::fabs(width) * std::fabs(height); }

float ofRectangle::getPerimeter() const {
  return 2.0f * std::fabs(width) + 2.0f * std::fabs(height);
}

float ofRectangle::getAspectRatio() const { return std::fabs(width) / std::fabs(height); }

ofPoint ofRectangle::getMin() const { return ofPoint(getMinX(), getMinY()); }

ofPoint ofRectangle::getMax() const { return ofPoint(getMaxX(), getMaxY()); }

// Taking the min and max of both edges makes these four getters correct whatever the sign of the
// size.
float ofRectangle::getMinX() const { return std::min(x, x + width); }

float ofRectangle::getMaxX() const { return std::max(x, x + width); }

float ofRectangle::getMinY() const { return std::min(y, y + height); }

float ofRectangle::getMaxY() const { return std::max(y, y + height); }

// Compares the four fields exactly, so a rectangle and its standardized copy differ whenever width
// or height is negative. operator!= is the field-by-field negation of this test.
bool ofRectangle::operator==(const ofRectangle& rect) const {
  return x == rect.x && y == rect.y && width == rect.width && height == rect.height;
}

bool ofRectangle::operator!=(const ofRectangle& rect) const {
  return x != rect.x || y != rect.y || width != rect.width || height != rect.height;
}

// Returns a translated copy and leaves this rectangle unchanged.
ofRectangle ofRectangle::operator+(const ofPoint& p) {
  ofRectangle moved = *this;
  moved.translate(p);
  return moved;
}

std::ostream& operator<<(std::ostream& os, const ofRectangle& rect) {
  return os << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height;
}
