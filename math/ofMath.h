// ofMath: scalar helpers (clamping, mapping, angles, random numbers, noise) and a few 2D/3D
// geometry helpers on ofPoint. Everything is float unless stated; angle conversions are formed
// in double and rounded to float once.
// The random functions use the C library's rand(), seeded by ofSeedRandom; not thread-safe.
// ofRandomWidth/ofRandomHeight need the window and live with the application runner.
#pragma once

#include <vector>

#include "ofMathConstants.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

// Smallest power of two >= a; 1 for a <= 1. Sizes above 2^30 have no int answer and give 2^30.
int ofNextPow2(int a);

// srand with seconds ^ microseconds of the time of day ^ the process id.
void ofSeedRandom();
void ofSeedRandom(int val);
float ofRandom(float max);               // [0, max)
float ofRandom(float val0, float val1);  // [min, max) of the two; val0 when they are equal
float ofRandomf();                       // [-1, 1)
float ofRandomuf();                      // [0, 1)

// (value - min) / (max - min), clamped to [0, 1].
float ofNormalize(float value, float min, float max);
// value from [inputMin, inputMax] to [outputMin, outputMax]; with clamp the result stays between
// the two output bounds, either of which may be the larger. A degenerate input range logs a
// warning and gives outputMin.
float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp = false);
// min when value < min, else max when value > max, else value (min is tested first).
float ofClamp(float value, float min, float max);
bool ofInRange(float t, float min, float max);  // min <= t <= max

float ofDegToRad(float degrees);
float ofRadToDeg(float radians);
float ofLerp(float start, float stop, float amt);
float ofDist(float x1, float y1, float x2, float y2);
float ofDist(float x1, float y1, float z1, float x2, float y2, float z2);
float ofDistSquared(float x1, float y1, float x2, float y2);
float ofDistSquared(float x1, float y1, float z1, float x2, float y2, float z2);
int ofSign(float n);  // -1, 0 or 1

// value wrapped into [from, to) (the bounds may come in either order); to when they are equal.
float ofWrap(float value, float from, float to);
float ofWrapRadians(float angle, float from = -PI, float to = +PI);
float ofWrapDegrees(float angle, float from = -180, float to = +180);
// Signed shortest turn from currentAngle to targetAngle, and interpolation along it.
float ofAngleDifferenceDegrees(float currentAngle, float targetAngle);
float ofAngleDifferenceRadians(float currentAngle, float targetAngle);
float ofLerpDegrees(float currentAngle, float targetAngle, float pct);
float ofLerpRadians(float currentAngle, float targetAngle, float pct);

// Smooth gradient (simplex) noise: ofNoise in [0, 1], ofSignedNoise in [-1, 1].
float ofNoise(float x);
float ofNoise(float x, float y);
float ofNoise(const ofVec2f& p);
float ofNoise(float x, float y, float z);
float ofNoise(const ofVec3f& p);
float ofNoise(float x, float y, float z, float w);
float ofSignedNoise(float x);
float ofSignedNoise(float x, float y);
float ofSignedNoise(const ofVec2f& p);
float ofSignedNoise(float x, float y, float z);
float ofSignedNoise(const ofVec3f& p);
float ofSignedNoise(float x, float y, float z, float w);

// Even-odd test of (x, y) against the closed polygon (z ignored); false for an empty polygon.
bool ofInsidePoly(float x, float y, const std::vector<ofPoint>& polygon);
bool ofInsidePoly(const ofPoint& p, const std::vector<ofPoint>& poly);

// Whether two segments cross in the xy plane; on true, intersection.x/y hold the crossing point.
bool ofLineSegmentIntersection(const ofPoint& line1Start, const ofPoint& line1End,
                               const ofPoint& line2Start, const ofPoint& line2End,
                               ofPoint& intersection);

// Cubic Bezier through control points a, b, c, d, and Catmull-Rom between b and c; t in [0, 1].
ofPoint ofBezierPoint(const ofPoint& a, const ofPoint& b, const ofPoint& c, const ofPoint& d,
                      float t);
ofPoint ofCurvePoint(const ofPoint& a, const ofPoint& b, const ofPoint& c, const ofPoint& d,
                     float t);
ofPoint ofBezierTangent(const ofPoint& a, const ofPoint& b, const ofPoint& c, const ofPoint& d,
                        float t);
ofPoint ofCurveTangent(const ofPoint& a, const ofPoint& b, const ofPoint& c, const ofPoint& d,
                       float t);
