// ofPath: a shape made of outlines (polylines), drawn filled, outlined or both, with its own fill
// and stroke colours. The drawing front-end keeps one in step with the style; renderers draw it
// through getTessellation() (the fill as triangles) and getOutline().
// Limits: outlines are straight segments; every outline is filled on its own as a simple polygon
// (ear clipping), so holes and self-intersecting outlines are not filled by the winding rule,
// which is only stored. The curve resolution is stored for curve building.
#pragma once

#include <cstddef>
#include <vector>

#include "ofColor.h"
#include "ofConstants.h"
#include "ofPolyline.h"
#include "ofVec3f.h"

class ofPath {
 public:
  // How a renderer consumes the path: as drawing commands, or as ready-made polylines.
  enum Mode { COMMANDS = 0, POLYLINES = 1 };

  ofPath() = default;

  void clear();
  // Starts a new outline at p.
  void moveTo(const ofPoint& p);
  void moveTo(float x, float y, float z = 0) { moveTo(ofPoint(x, y, z)); }
  // Extends the current outline (starting one when there is none, or the last was closed).
  void lineTo(const ofPoint& p);
  void lineTo(float x, float y, float z = 0) { lineTo(ofPoint(x, y, z)); }
  // Closes the current outline; the next lineTo starts a new one.
  void close();

  void setFilled(bool isFilled) { filled = isFilled; }
  bool isFilled() const { return filled; }
  void setStrokeWidth(float width) { strokeWidth = width; }
  float getStrokeWidth() const { return strokeWidth; }
  // Outlines are drawn when the stroke has a width.
  bool hasOutline() const { return strokeWidth > 0; }
  void setFillColor(const ofColor& color) { fillColor = color; }
  const ofColor& getFillColor() const { return fillColor; }
  void setStrokeColor(const ofColor& color) { strokeColor = color; }
  const ofColor& getStrokeColor() const { return strokeColor; }
  void setUseShapeColor(bool useColor) { useShapeColor = useColor; }
  bool getUseShapeColor() const { return useShapeColor; }
  void setPolyWindingMode(ofPolyWindingMode mode) { windingMode = mode; }
  ofPolyWindingMode getWindingMode() const { return windingMode; }
  void setCurveResolution(int resolution) { curveResolution = resolution; }
  int getCurveResolution() const { return curveResolution; }
  void setMode(Mode newMode) { mode = newMode; }
  Mode getMode() const { return mode; }

  std::vector<ofPolyline>& getOutline() { return outlines; }
  const std::vector<ofPolyline>& getOutline() const { return outlines; }
  // The fill as a triangle list (three points per triangle), rebuilt only after a change.
  std::vector<ofPoint>& getTessellation();

 private:
  ofPolyline& currentOutline();
  void tessellateOutline(const ofPolyline& outline);

  std::vector<ofPolyline> outlines;
  bool startNewOutline = true;
  std::vector<ofPoint> triangles;
  bool tessellationDirty = true;
  std::vector<ofPoint> earScratch;        // outline being clipped, reused between rebuilds
  std::vector<std::size_t> earRemaining;  // indices into earScratch still in the polygon

  bool filled = true;
  float strokeWidth = 0;
  ofColor fillColor;
  ofColor strokeColor;
  bool useShapeColor = true;
  ofPolyWindingMode windingMode = OF_POLY_WINDING_ODD;
  int curveResolution = 20;
  Mode mode = COMMANDS;
};
