// ofPolyline: an ordered list of points with a closed flag, for outlines and arcs. The renderer
// keeps its unit circle in one (built with arc()); paths keep their outlines in them.
// Limits: straight segments only; arcs are sampled at a fixed angular step.
#pragma once

#include <cstddef>
#include <vector>

#include "ofVec3f.h"

class ofPolyline {
 public:
  ofPolyline() = default;
  explicit ofPolyline(const std::vector<ofPoint>& points);

  void clear();
  void addVertex(const ofPoint& p);
  void addVertex(float x, float y, float z = 0);
  void addVertices(const std::vector<ofPoint>& points);
  void lineTo(const ofPoint& p) { addVertex(p); }
  void lineTo(float x, float y, float z = 0) { addVertex(x, y, z); }

  // Appends an elliptic arc about center from angleBegin to angleEnd (degrees; 0 is +x, and
  // clockwise means increasing angles, which turn clockwise on a y-down screen). The sweep is
  // taken in (0, 360], so equal angles give a full turn. The angular step is 360 / resolution
  // (resolution below 2 counts as 2), and the exact end point closes the arc.
  void arc(const ofPoint& center, float radiusX, float radiusY, float angleBegin, float angleEnd,
           bool clockwise, int circleResolution = 20);

  void close() { closed = true; }
  void setClosed(bool isClosed) { closed = isClosed; }
  bool isClosed() const { return closed; }

  std::size_t size() const { return points.size(); }
  ofPoint& operator[](std::size_t index) { return points[index]; }
  const ofPoint& operator[](std::size_t index) const { return points[index]; }
  std::vector<ofPoint>& getVertices() { return points; }
  const std::vector<ofPoint>& getVertices() const { return points; }

 private:
  std::vector<ofPoint> points;
  bool closed = false;
};
