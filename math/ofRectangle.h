// ofRectangle: an axis-aligned rectangle, top-left corner `position` plus width and height.
//
// `x` and `y` are references to position.x and position.y, bound by every constructor (the copy
// constructor included) to the object's own position: a copy never aliases its source, and
// assignment copies values, never rebinds. position.z starts at 0 and no operation here changes
// it. Width and height may be negative; getMinX/getMaxX and friends, the inside/intersects tests
// and getArea work on the standardized form, and standardize() makes it explicit.
#pragma once

#include <ostream>

#include "ofVec3f.h"

// Anchors for alignment: which edge (or the centre) of a rectangle to line up.
enum ofAlignHorz {
  OF_ALIGN_HORZ_IGNORE = 0x0000,
  OF_ALIGN_HORZ_LEFT = 0x0001,
  OF_ALIGN_HORZ_RIGHT = 0x0002,
  OF_ALIGN_HORZ_CENTER = 0x0004
};
enum ofAlignVert {
  OF_ALIGN_VERT_IGNORE = 0x0000,
  OF_ALIGN_VERT_TOP = 0x0010,
  OF_ALIGN_VERT_BOTTOM = 0x0020,
  OF_ALIGN_VERT_CENTER = 0x0040
};
// How scaleTo treats the subject's aspect ratio.
enum ofAspectRatioMode {
  OF_ASPECT_RATIO_IGNORE = 0,
  OF_ASPECT_RATIO_KEEP = 1,
  OF_ASPECT_RATIO_KEEP_BY_EXPANDING = 2
};
// Common scaleTo presets.
enum ofScaleMode {
  OF_SCALEMODE_FIT = 0,             // keep aspect, fit inside, centred
  OF_SCALEMODE_FILL = 1,            // keep aspect, cover, centred
  OF_SCALEMODE_CENTER = 2,          // no scaling, centred
  OF_SCALEMODE_STRETCH_TO_FILL = 3  // take the target's size
};

class ofRectangle {
 public:
  ofPoint position;  // top-left corner; z stays 0
  float& x;          // position.x
  float& y;          // position.y
  float width;
  float height;

  ofRectangle();
  ofRectangle(float px, float py, float w, float h);
  ofRectangle(const ofPoint& p, float w, float h);
  ofRectangle(const ofRectangle& rect);
  // The rectangle spanned by two opposite corners.
  ofRectangle(const ofPoint& p0, const ofPoint& p1);
  virtual ~ofRectangle();

  ofRectangle& operator=(const ofRectangle& rect);

  void set(float px, float py, float w, float h);
  void set(const ofPoint& p, float w, float h);
  void set(const ofRectangle& rect);
  void set(const ofPoint& p0, const ofPoint& p1);

  void setX(float px) { x = px; }
  void setY(float py) { y = py; }
  void setWidth(float w) { width = w; }
  void setHeight(float h) { height = h; }
  void setPosition(float px, float py);
  void setPosition(const ofPoint& p);  // x and y only
  void setFromCenter(float px, float py, float w, float h);
  void setFromCenter(const ofPoint& p, float w, float h);

  void translate(float dx, float dy);
  void translate(const ofPoint& dp);
  void translateX(float dx) { x += dx; }
  void translateY(float dy) { y += dy; }

  // Width and height multiplied; the position stays.
  void scale(float s);
  void scale(float sX, float sY);
  void scale(const ofPoint& s);
  void scaleWidth(float sX) { width *= sX; }
  void scaleHeight(float sY) { height *= sY; }
  // Width and height multiplied about the centre.
  void scaleFromCenter(float s);
  void scaleFromCenter(float sX, float sY);
  void scaleFromCenter(const ofPoint& s);

  // Scale (and then align) this rectangle relative to a target rectangle.
  void scaleTo(const ofRectangle& targetRect, ofScaleMode scaleMode = OF_SCALEMODE_FIT);
  void scaleTo(const ofRectangle& targetRect, ofAspectRatioMode subjectAspectRatioMode,
               ofAlignHorz sharedHorzAnchor = OF_ALIGN_HORZ_CENTER,
               ofAlignVert sharedVertAnchor = OF_ALIGN_VERT_CENTER);
  void scaleTo(const ofRectangle& targetRect, ofAspectRatioMode subjectAspectRatioMode,
               ofAlignHorz modelHorzAnchor, ofAlignVert modelVertAnchor,
               ofAlignHorz subjectHorzAnchor, ofAlignVert subjectVertAnchor);

  // Move this rectangle so that its anchor lands on the target coordinate or the target's anchor.
  void alignToHorz(float targetX, ofAlignHorz thisHorzAnchor = OF_ALIGN_HORZ_CENTER);
  void alignToHorz(const ofRectangle& targetRect, ofAlignHorz sharedAnchor = OF_ALIGN_HORZ_CENTER);
  void alignToHorz(const ofRectangle& targetRect, ofAlignHorz targetHorzAnchor,
                   ofAlignHorz thisHorzAnchor);
  void alignToVert(float targetY, ofAlignVert sharedAnchor = OF_ALIGN_VERT_CENTER);
  void alignToVert(const ofRectangle& targetRect, ofAlignVert sharedAnchor = OF_ALIGN_VERT_CENTER);
  void alignToVert(const ofRectangle& targetRect, ofAlignVert targetVertAnchor,
                   ofAlignVert thisVertAnchor);
  void alignTo(const ofPoint& targetPoint, ofAlignHorz thisHorzAnchor = OF_ALIGN_HORZ_CENTER,
               ofAlignVert thisVertAnchor = OF_ALIGN_VERT_CENTER);
  void alignTo(const ofRectangle& targetRect, ofAlignHorz sharedHorzAnchor = OF_ALIGN_HORZ_CENTER,
               ofAlignVert sharedVertAnchor = OF_ALIGN_VERT_CENTER);
  void alignTo(const ofRectangle& targetRect, ofAlignHorz targetHorzAnchor,
               ofAlignVert targetVertAnchor, ofAlignHorz thisHorzAnchor,
               ofAlignVert thisVertAnchor);

  // Strict tests: points on the edge are outside.
  bool inside(float px, float py) const;
  bool inside(const ofPoint& p) const;
  bool inside(const ofRectangle& rect) const;
  bool inside(const ofPoint& p0, const ofPoint& p1) const;

  // Overlap with positive area.
  bool intersects(const ofRectangle& rect) const;
  // Whether the segment p0-p1 touches the rectangle (an end inside, or crossing an edge).
  bool intersects(const ofPoint& p0, const ofPoint& p1) const;

  void growToInclude(float px, float py);
  void growToInclude(const ofPoint& p);
  void growToInclude(const ofRectangle& rect);
  void growToInclude(const ofPoint& p0, const ofPoint& p1);

  // The overlap, or (0, 0, 0, 0) when there is none.
  ofRectangle getIntersection(const ofRectangle& rect) const;
  // The smallest rectangle holding both.
  ofRectangle getUnion(const ofRectangle& rect) const;

  // Negative width or height turned positive, the rectangle covering the same area.
  void standardize();
  ofRectangle getStandardized() const;
  bool isStandardized() const { return width >= 0 && height >= 0; }

  float getArea() const;
  float getPerimeter() const;
  float getAspectRatio() const;  // |width| / |height|
  bool isEmpty() const { return width == 0 && height == 0; }

  ofPoint getMin() const;
  ofPoint getMax() const;
  float getMinX() const;
  float getMaxX() const;
  float getMinY() const;
  float getMaxY() const;
  float getLeft() const { return getMinX(); }
  float getRight() const { return getMaxX(); }
  float getTop() const { return getMinY(); }
  float getBottom() const { return getMaxY(); }
  ofPoint getTopLeft() const { return getMin(); }
  ofPoint getTopRight() const { return ofPoint(getRight(), getTop()); }
  ofPoint getBottomLeft() const { return ofPoint(getLeft(), getBottom()); }
  ofPoint getBottomRight() const { return getMax(); }
  ofPoint getCenter() const { return ofPoint(x + width * 0.5f, y + height * 0.5f, 0); }

  float getHorzAnchor(ofAlignHorz anchor) const;
  float getVertAnchor(ofAlignVert anchor) const;

  ofPoint getPosition() const { return position; }  // a copy, z included
  ofPoint& getPositionRef() { return position; }
  float getX() const { return x; }
  float getY() const { return y; }
  float getWidth() const { return width; }
  float getHeight() const { return height; }

  // Exact comparison of x, y, width and height (z is not compared); NaN is never equal.
  bool operator==(const ofRectangle& rect) const;
  bool operator!=(const ofRectangle& rect) const;
  // Moved by the point's x and y.
  ofRectangle operator+(const ofPoint& p);
};

std::ostream& operator<<(std::ostream& os, const ofRectangle& rect);
