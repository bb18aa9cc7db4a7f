// ofPath: outlines built with moveTo / lineTo / close, and their fill by ear clipping.
#include "ofPath.h"

namespace {

// Twice the signed area of the triangle a, b, c in the xy plane; positive when counter-clockwise
// in a y-up frame.
float cross(const ofPoint& a, const ofPoint& b, const ofPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool samePoint(const ofPoint& a, const ofPoint& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < 1e-12f;
}

// Whether p lies inside or on the triangle a, b, c of the given orientation sign.
bool insideTriangle(const ofPoint& p, const ofPoint& a, const ofPoint& b, const ofPoint& c,
                    float sign) {
  return sign * cross(a, b, p) >= 0 && sign * cross(b, c, p) >= 0 && sign * cross(c, a, p) >= 0;
}

}  // namespace

void ofPath::clear() {
  outlines.clear();
  startNewOutline = true;
  tessellationDirty = true;
}

void ofPath::moveTo(const ofPoint& p) {
  outlines.emplace_back();
  outlines.back().addVertex(p);
  startNewOutline = false;
  tessellationDirty = true;
}

void ofPath::lineTo(const ofPoint& p) {
  currentOutline().addVertex(p);
  tessellationDirty = true;
}

void ofPath::close() {
  if (outlines.empty() || startNewOutline) return;
  outlines.back().close();
  startNewOutline = true;
  tessellationDirty = true;
}

ofPolyline& ofPath::currentOutline() {
  if (startNewOutline) {
    outlines.emplace_back();
    startNewOutline = false;
  }
  return outlines.back();
}

std::vector<ofPoint>& ofPath::getTessellation() {
  if (tessellationDirty) {
    triangles.clear();
    for (const ofPolyline& outline : outlines) tessellateOutline(outline);
    tessellationDirty = false;
  }
  return triangles;
}

// A fill always closes its outline, so open outlines are filled as if closed.
void ofPath::tessellateOutline(const ofPolyline& outline) {
  earScratch.clear();
  for (const ofPoint& p : outline.getVertices()) {
    if (earScratch.empty() || !samePoint(earScratch.back(), p)) earScratch.push_back(p);
  }
  while (earScratch.size() > 1 && samePoint(earScratch.front(), earScratch.back())) {
    earScratch.pop_back();
  }
  if (earScratch.size() < 3) return;

  float area = 0;
  for (std::size_t i = 0, j = earScratch.size() - 1; i < earScratch.size(); j = i++) {
    area += earScratch[j].x * earScratch[i].y - earScratch[i].x * earScratch[j].y;
  }
  if (area == 0) return;
  const float sign = area > 0 ? 1.0f : -1.0f;

  earRemaining.clear();
  for (std::size_t i = 0; i < earScratch.size(); ++i) earRemaining.push_back(i);

  // Cut one ear per pass; a pass that finds none means the outline crosses itself, and what is
  // left is not filled rather than looping forever.
  while (earRemaining.size() > 3) {
    const std::size_t count = earRemaining.size();
    bool cut = false;
    for (std::size_t i = 0; i < count && !cut; ++i) {
      const ofPoint& a = earScratch[earRemaining[(i + count - 1) % count]];
      const ofPoint& b = earScratch[earRemaining[i]];
      const ofPoint& c = earScratch[earRemaining[(i + 1) % count]];
      const float turn = sign * cross(a, b, c);
      if (turn < 0) continue;  // reflex corner
      if (turn == 0) {         // collinear corner: drop it without a triangle
        earRemaining.erase(earRemaining.begin() + i);
        cut = true;
        continue;
      }
      bool blocked = false;
      for (std::size_t k = 0; k < count && !blocked; ++k) {
        if (k == i || k == (i + 1) % count || k == (i + count - 1) % count) continue;
        blocked = insideTriangle(earScratch[earRemaining[k]], a, b, c, sign);
      }
      if (blocked) continue;
      triangles.push_back(a);
      triangles.push_back(b);
      triangles.push_back(c);
      earRemaining.erase(earRemaining.begin() + i);
      cut = true;
    }
    if (!cut) return;
  }
  const ofPoint& a = earScratch[earRemaining[0]];
  const ofPoint& b = earScratch[earRemaining[1]];
  const ofPoint& c = earScratch[earRemaining[2]];
  if (cross(a, b, c) != 0) {
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
  }
}
