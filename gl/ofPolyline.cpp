// ofPolyline: point list with a closed flag, and the arc sampler behind the renderer's circles.
#include "ofPolyline.h"

#include <cmath>

#include "ofMathConstants.h"

ofPolyline::ofPolyline(const std::vector<ofPoint>& initialPoints) : points(initialPoints) {}

void ofPolyline::clear() {
  points.clear();
  closed = false;
}

void ofPolyline::addVertex(const ofPoint& p) { points.push_back(p); }

void ofPolyline::addVertex(float x, float y, float z) { points.push_back(ofPoint(x, y, z)); }

void ofPolyline::addVertices(const std::vector<ofPoint>& newPoints) {
  points.insert(points.end(), newPoints.begin(), newPoints.end());
}

void ofPolyline::arc(const ofPoint& center, float radiusX, float radiusY, float angleBegin,
                     float angleEnd, bool clockwise, int circleResolution) {
  const int segments = circleResolution < 2 ? 2 : circleResolution;
  const float step = static_cast<float>(TWO_PI / segments);
  const float direction = clockwise ? 1.0f : -1.0f;

  float sweepDegrees = clockwise ? angleEnd - angleBegin : angleBegin - angleEnd;
  sweepDegrees = std::fmod(sweepDegrees, 360.0f);
  if (sweepDegrees <= 0) sweepDegrees += 360.0f;

  const float begin = static_cast<float>(angleBegin * DEG_TO_RAD);
  const float sweep = static_cast<float>(sweepDegrees * DEG_TO_RAD);
  auto pointAt = [&](float angle) {
    return ofPoint(center.x + radiusX * std::cos(angle), center.y + radiusY * std::sin(angle),
                   center.z);
  };

  // Sample at multiples of the step (accumulated in float) until less than a hair of the
  // sweep is left, then close exactly on the end angle.
  float offset = 0;
  float remaining = sweep;
  while (true) {
    points.push_back(pointAt(begin + direction * offset));
    remaining -= step;
    offset += step;
    if (remaining < 1e-4f) break;
  }
  points.push_back(pointAt(begin + direction * sweep));
}
