// ofMath: scalar helpers, random numbers, simplex noise and small geometry helpers.
#include "ofMath.h"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "ofLog.h"

// Starts at 1 and doubles until it reaches a. For a = 5 the steps are 1, 2, 4, 8, and any a <= 1
// returns 1 at once.
int ofNextPow2(int a) {
  // Doubling past 2^30 would overflow an int; no larger power of two fits.
  int rval = 1;
  while (rval < a && rval < (1 << 30)) rval <<= 1;
  return rval;
}

//--------------------------------------------------------------------------------------------------
// Random numbers

void ofSeedRandom() {
  // Seconds, microseconds and the process id mixed, so two processes started in the same second
  // still differ.
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  long n = (tv.tv_sec ^ tv.tv_usec) ^ getpid();
  // The long is narrowed to unsigned by the cast, so where long is 64 bits only its low bits reach
  // srand.
  srand(static_cast<unsigned>(n));
}

// A fixed seed replays the same rand() sequence, and ofRandom, ofRandomf and ofRandomuf all draw
// from that one stream.
void ofSeedRandom(int val) { srand(static_cast<unsigned>(val)); }

// rand() / (RAND_MAX + 1.0) is formed in double and lies in [0, 1). A negative max therefore gives
// values in (max, 0].
float ofRandom(float max) { return static_cast<float>(max * (rand() / (RAND_MAX + 1.0))); }

float ofRandom(float x, float y) {
  if (x == y) return x;  // no range
  // The bounds are sorted, so ofRandom(10, 0) and ofRandom(0, 10) draw from the same [0, 10)
  // range.
  float high = std::max(x, y);
  float low = std::min(x, y);
  return static_cast<float>(low + (high - low) * (rand() / (RAND_MAX + 1.0)));
}

// Scales the unit draw [0, 1) to [0, 2) and shifts it down by one, so -1 can occur and 1 cannot.
float ofRandomf() { return static_cast<float>((rand() / (RAND_MAX + 1.0)) * 2.0 - 1.0); }

float ofRandomuf() { return static_cast<float>(rand() / (RAND_MAX + 1.0)); }

//--------------------------------------------------------------------------------------------------
// Scalars

float ofNormalize(float value, float min, float max) {
  // Reversed bounds still work: ofNormalize(2, 10, 0) = (2 - 10) / (0 - 10) = 0.8.
  return ofClamp((value - min) / (max - min), 0, 1);
}

float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp) {
  // The test is absolute, so any input span under FLT_EPSILON (about 1.19e-7) counts as
  // degenerate, even a nonzero one.
  if (std::fabs(inputMin - inputMax) < FLT_EPSILON) {
    ofLog(OF_LOG_WARNING, "ofMap: avoiding possible divide by zero, check inputMin and inputMax\n");
    return outputMin;
  }
  // Linear map. Value 5 with input 0..10 and output 100..200 gives 5 / 10 * 100 + 100 = 150.
  float outVal = ((value - inputMin) / (inputMax - inputMin) * (outputMax - outputMin) + outputMin);
  if (clamp) {
    // With reversed outputs the bounds swap roles. Value 15, input 0..10, output 1..0 gives -0.5,
    // which is below outputMax 0 and becomes 0.
    if (outputMax < outputMin) {
      if (outVal < outputMax) {
        outVal = outputMax;
      } else if (outVal > outputMin) {
        outVal = outputMin;
      }
    } else {
      if (outVal > outputMax) {
        outVal = outputMax;
      } else if (outVal < outputMin) {
        outVal = outputMin;
      }
    }
  }
  return outVal;
}

float ofClamp(float value, float min, float max) {
  // Tests min before max, so when min > max every value below min returns min: ofClamp(5, 10, 0)
  // gives 10.
  return value < min ? min : value > max ? max : value;
}

bool ofInRange(float t, float min, float max) { return t >= min && t <= max; }

float ofDegToRad(float degrees) { return static_cast<float>(degrees * 0.017453292519943295); }

float ofRadToDeg(float radians) { return static_cast<float>(radians * 57.29577951308232); }

float ofLerp(float start, float stop, float amt) { return start + (stop - start) * amt; }

float ofDist(float x1, float y1, float x2, float y2) {
  // Goes through ofDistSquared, and callers that only compare distances can use the squared form
  // and skip the square root.
  return sqrtf(ofDistSquared(x1, y1, x2, y2));
}

float ofDist(float x1, float y1, float z1, float x2, float y2, float z2) {
  return sqrtf(ofDistSquared(x1, y1, z1, x2, y2, z2));
}

float ofDistSquared(float x1, float y1, float x2, float y2) {
  return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

float ofDistSquared(float x1, float y1, float z1, float x2, float y2, float z2) {
  return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2);
}

// NaN fails both comparisons and gives 0.
int ofSign(float n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }

float ofWrap(float value, float from, float to) {
  // The swap makes the bounds order-free, and the result lies in [from, to) of the sorted pair.
  if (from > to) std::swap(from, to);
  float cycle = to - from;
  if (cycle == 0) return to;
  // Subtracts whole cycles. With value 190 in [-180, 180), floor(370 / 360) = 1, giving 190 - 360
  // = -170. With value -190, floor(-10 / 360) = -1, giving -190 + 360 = 170.
  return value - cycle * floorf((value - from) / cycle);
}

// Both angle wrappers pass their bounds straight through, defaulting to [-PI, PI) and [-180, 180)
// from the header.
float ofWrapRadians(float angle, float from, float to) { return ofWrap(angle, from, to); }

float ofWrapDegrees(float angle, float from, float to) { return ofWrap(angle, from, to); }

float ofAngleDifferenceDegrees(float currentAngle, float targetAngle) {
  // The raw difference is wrapped into [-180, 180). Current 350 and target 10 give -340, which
  // wraps to 20, a 20-degree turn the short way.
  return ofWrapDegrees(targetAngle - currentAngle);
}

float ofAngleDifferenceRadians(float currentAngle, float targetAngle) {
  return ofWrapRadians(targetAngle - currentAngle);
}

float ofLerpDegrees(float currentAngle, float targetAngle, float pct) {
  // The result is not wrapped: 350 towards 10 at pct 0.5 gives 350 + 20 * 0.5 = 360, not 0.
  return currentAngle + ofAngleDifferenceDegrees(currentAngle, targetAngle) * pct;
}

float ofLerpRadians(float currentAngle, float targetAngle, float pct) {
  return currentAngle + ofAngleDifferenceRadians(currentAngle, targetAngle) * pct;
}

//--------------------------------------------------------------------------------------------------
// Simplex noise in 1 to 4 dimensions, after Stefan Gustavson's public-domain SimplexNoise1234
// with Ken Perlin's permutation. Each raw sum is scaled to about [-1, 1] and then clamped so the
// documented ranges hold exactly.

namespace {

const unsigned char kPerm[512] = {
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69,
    142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219,
    203, 117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175,
    74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122, 60, 211, 133, 230,
    220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76,
    132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186,
    3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59,
    227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70,
    221, 153, 101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178,
    185, 112, 104, 218, 246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81,
    51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115,
    121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195,
    78, 66, 215, 61, 156, 180,
    // repeated, so that perm[i + perm[j]] never needs a wrap
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69,
    142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219,
    203, 117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175,
    74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122, 60, 211, 133, 230,
    220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76,
    132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186,
    3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59,
    227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70,
    221, 153, 101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178,
    185, 112, 104, 218, 246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81,
    51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115,
    121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195,
    78, 66, 215, 61, 156, 180};

// Truncation rounds toward zero, so negative inputs need the -1. An exact negative integer such as
// -2.0 gives -3, leaving an offset of 1.0 into the cell; in simplex1 both terms then vanish, just
// as at offset 0.
inline int fastFloor(float x) { return x > 0 ? static_cast<int>(x) : static_cast<int>(x) - 1; }

// Final guard so ofSignedNoise stays in [-1, 1] and ofNoise in [0, 1] even if a scale factor
// overshoots.
inline float clampUnit(float n) { return n < -1.0f ? -1.0f : (n > 1.0f ? 1.0f : n); }

// Gradients: dot products of the distance with a few fixed directions picked by the hash.
float grad1(int hash, float x) {
  int h = hash & 15;
  float grad = 1.0f + (h & 7);  // 1 .. 8
  // Bit 3 sets the sign, so the 16 hash values give gradients -8..-1 and 1..8, never 0.
  if (h & 8) grad = -grad;
  return grad * x;
}

float grad2(int hash, float x, float y) {
  // Eight gradients: h < 4 weighs x by 1 and y by 2, h >= 4 weighs y by 1 and x by 2, and bits 0
  // and 1 choose the two signs.
  int h = hash & 7;
  float u = h < 4 ? x : y;
  float v = h < 4 ? y : x;
  return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * v : 2.0f * v);
}

float grad3(int hash, float x, float y, float z) {
  // Each hash adds two signed coordinates: 0..3 pair x with y, 4..7 pair x with z, 8..11 pair y
  // with z. Values 12 and 14 repeat x/y pairs and 13 and 15 repeat y/z pairs, so 16 slots cover 12
  // directions.
  int h = hash & 15;
  float u = h < 8 ? x : y;
  float v = h < 4 ? y : (h == 12 || h == 14) ? x : z;
  return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

float grad4(int hash, float x, float y, float z, float t) {
  // Each group of eight leaves one coordinate out: 0..7 use x, y, z; 8..15 use x, y, t; 16..23 use
  // x, z, t; 24..31 use y, z, t. Bits 0 to 2 choose the three signs, giving 32 gradients.
  int h = hash & 31;
  float u = h < 24 ? x : y;
  float v = h < 16 ? y : z;
  float w = h < 8 ? z : t;
  return ((h & 1) ? -u : u) + ((h & 2) ? -v : v) + ((h & 4) ? -w : w);
}

// Falloff t^4 times the gradient, or 0 outside the corner's radius.
inline float corner(float t, float gradient) {
  // t is the squared radius (0.5 in 2D, 0.6 in 3D and 4D) minus the squared distance, so a
  // negative t means the point is beyond that corner's reach.
  if (t < 0.0f) return 0.0f;
  t *= t;
  return t * t * gradient;
}

float simplex1(float x) {
  int i0 = fastFloor(x);
  int i1 = i0 + 1;
  float x0 = x - i0;
  float x1 = x0 - 1.0f;
  // x0 lies in [0, 1) and x1 in [-1, 0), so both 1 - x^2 values stay in (0, 1] and no corner()
  // cutoff is needed.
  float t0 = 1.0f - x0 * x0;
  t0 *= t0;
  // Masking with 0xff maps negative cells into the table too, for example -1 & 0xff = 255.
  float n0 = t0 * t0 * grad1(kPerm[i0 & 0xff], x0);
  float t1 = 1.0f - x1 * x1;
  t1 *= t1;
  // 0.395 * 2.53125 is about 0.9998, so the scaled sum stays just inside [-1, 1] before the clamp.
  float n1 = t1 * t1 * grad1(kPerm[i1 & 0xff], x1);
  // The largest raw value is 8 * (3/4)^4 = 2.53125.
  return clampUnit(0.395f * (n0 + n1));
}

float simplex2(float x, float y) {
  const float F2 = 0.366025403f;  // (sqrt(3) - 1) / 2
  const float G2 = 0.211324865f;  // (3 - sqrt(3)) / 6
  float s = (x + y) * F2;
  // Skewing turns the triangle grid into squares. For (1.0, 0.5), s = 1.5 * F2 = 0.549, so i =
  // floor(1.549) = 1 and j = floor(1.049) = 1.
  int i = fastFloor(x + s);
  int j = fastFloor(y + s);
  float t = static_cast<float>(i + j) * G2;
  // Unskewing cell (1, 1) by t = 2 * G2 = 0.423 puts its origin at (0.577, 0.577), so the
  // example's offset is x0 = 0.423, y0 = -0.077, and x0 > y0 picks i1 = 1, j1 = 0.
  float x0 = x - (i - t);
  float y0 = y - (j - t);
  int i1 = x0 > y0 ? 1 : 0;  // lower or upper triangle of the skewed cell
  int j1 = 1 - i1;
  // A corner whose index sum is k gets k * G2 added back when unskewed: G2 for the middle corner
  // and 2 * G2 for the far corner (1, 1).
  float x1 = x0 - i1 + G2;
  float y1 = y0 - j1 + G2;
  float x2 = x0 - 1.0f + 2.0f * G2;
  float y2 = y0 - 1.0f + 2.0f * G2;
  // Masking keeps ii and jj in 0..255. The nested lookups then reach at most 256 + 255 = 511, the
  // last slot of the doubled table.
  int ii = i & 0xff;
  int jj = j & 0xff;
  float n0 = corner(0.5f - x0 * x0 - y0 * y0, grad2(kPerm[ii + kPerm[jj]], x0, y0));
  float n1 = corner(0.5f - x1 * x1 - y1 * y1, grad2(kPerm[ii + i1 + kPerm[jj + j1]], x1, y1));
  float n2 = corner(0.5f - x2 * x2 - y2 * y2, grad2(kPerm[ii + 1 + kPerm[jj + 1]], x2, y2));
  return clampUnit(40.0f * (n0 + n1 + n2));
}

float simplex3(float x, float y, float z) {
  // F3 = 1/3 skews and G3 = 1/6 unskews, the 3D counterparts of F2 and G2.
  const float F3 = 0.333333333f;
  const float G3 = 0.166666667f;
  float s = (x + y + z) * F3;
  int i = fastFloor(x + s);
  int j = fastFloor(y + s);
  int k = fastFloor(z + s);
  float t = static_cast<float>(i + j + k) * G3;
  float x0 = x - (i - t);
  float y0 = y - (j - t);
  float z0 = z - (k - t);
  // Which of the six tetrahedra of the skewed cube holds the point.
  int i1, j1, k1, i2, j2, k2;
  // Example x0 = 0.7, y0 = 0.2, z0 = 0.5 takes the x0 >= y0, x0 >= z0 branch. The first step is
  // (1, 0, 0) and the second is (1, 0, 1), moving along x, then z.
  if (x0 >= y0) {
    if (y0 >= z0) {
      i1 = 1;
      j1 = 0;
      k1 = 0;
      i2 = 1;
      j2 = 1;
      k2 = 0;
    } else if (x0 >= z0) {
      i1 = 1;
      j1 = 0;
      k1 = 0;
      i2 = 1;
      j2 = 0;
      k2 = 1;
    } else {
      i1 = 0;
      j1 = 0;
      k1 = 1;
      i2 = 1;
      j2 = 0;
      k2 = 1;
    }
  } else {
    if (y0 < z0) {
      i1 = 0;
      j1 = 0;
      k1 = 1;
      i2 = 0;
      j2 = 1;
      k2 = 1;
    } else if (x0 < z0) {
      i1 = 0;
      j1 = 1;
      k1 = 0;
      i2 = 0;
      j2 = 1;
      k2 = 1;
    } else {
      i1 = 0;
      j1 = 1;
      k1 = 0;
      i2 = 1;
      j2 = 1;
      k2 = 0;
    }
  }
  // Each corner subtracts its integer step and adds G3 times its index sum. The last corner (1, 1,
  // 1) adds 3 * G3 = 0.5.
  float x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
  float x2 = x0 - i2 + 2.0f * G3, y2 = y0 - j2 + 2.0f * G3, z2 = z0 - k2 + 2.0f * G3;
  float x3 = x0 - 1.0f + 3.0f * G3, y3 = y0 - 1.0f + 3.0f * G3, z3 = z0 - 1.0f + 3.0f * G3;
  // Masked to 0..255 as in 2D, and each inner lookup returns at most 255, so every index stays
  // within 511.
  int ii = i & 0xff, jj = j & 0xff, kk = k & 0xff;
  float n0 = corner(0.6f - x0 * x0 - y0 * y0 - z0 * z0,
                    grad3(kPerm[ii + kPerm[jj + kPerm[kk]]], x0, y0, z0));
  float n1 = corner(0.6f - x1 * x1 - y1 * y1 - z1 * z1,
                    grad3(kPerm[ii + i1 + kPerm[jj + j1 + kPerm[kk + k1]]], x1, y1, z1));
  float n2 = corner(0.6f - x2 * x2 - y2 * y2 - z2 * z2,
                    grad3(kPerm[ii + i2 + kPerm[jj + j2 + kPerm[kk + k2]]], x2, y2, z2));
  float n3 = corner(0.6f - x3 * x3 - y3 * y3 - z3 * z3,
                    grad3(kPerm[ii + 1 + kPerm[jj + 1 + kPerm[kk + 1]]], x3, y3, z3));
  return clampUnit(32.0f * (n0 + n1 + n2 + n3));
}

float simplex4(float x, float y, float z, float w) {
  const float F4 = 0.309016994f;  // (sqrt(5) - 1) / 4
  const float G4 = 0.138196601f;  // (5 - sqrt(5)) / 20
  float s = (x + y + z + w) * F4;
  int i = fastFloor(x + s);
  int j = fastFloor(y + s);
  int k = fastFloor(z + s);
  int l = fastFloor(w + s);
  float t = static_cast<float>(i + j + k + l) * G4;
  float x0 = x - (i - t);
  float y0 = y - (j - t);
  float z0 = z - (k - t);
  float w0 = w - (l - t);
  // Rank the coordinates to find the simplex: the largest one steps first.
  int rankx = 0, ranky = 0, rankz = 0, rankw = 0;
  // Each of the six pair tests gives one point to the larger coordinate, with ties going to the
  // later one, so the four ranks are 0, 1, 2 and 3 in some order. For example, x0 = 0.9, y0 = 0.1,
  // z0 = 0.5, w0 = 0.3 gives ranks x 3, y 0, z 2, w 1.
  if (x0 > y0)
    rankx++;
  else
    ranky++;
  if (x0 > z0)
    rankx++;
  else
    rankz++;
  if (x0 > w0)
    rankx++;
  else
    rankw++;
  if (y0 > z0)
    ranky++;
  else
    rankz++;
  if (y0 > w0)
    ranky++;
  else
    rankw++;
  if (z0 > w0)
    rankz++;
  else
    rankw++;
  // Rank 3 steps at the first corner, ranks 2 and above by the second, and ranks 1 and above by
  // the third. The example walks (1,0,0,0), (1,0,1,0), (1,0,1,1), then (1,1,1,1).
  int i1 = rankx >= 3, j1 = ranky >= 3, k1 = rankz >= 3, l1 = rankw >= 3;
  int i2 = rankx >= 2, j2 = ranky >= 2, k2 = rankz >= 2, l2 = rankw >= 2;
  int i3 = rankx >= 1, j3 = ranky >= 1, k3 = rankz >= 1, l3 = rankw >= 1;
  float x1 = x0 - i1 + G4, y1 = y0 - j1 + G4, z1 = z0 - k1 + G4, w1 = w0 - l1 + G4;
  float x2 = x0 - i2 + 2.0f * G4, y2 = y0 - j2 + 2.0f * G4, z2 = z0 - k2 + 2.0f * G4,
        w2 = w0 - l2 + 2.0f * G4;
  float x3 = x0 - i3 + 3.0f * G4, y3 = y0 - j3 + 3.0f * G4, z3 = z0 - k3 + 3.0f * G4,
        w3 = w0 - l3 + 3.0f * G4;
  float x4 = x0 - 1.0f + 4.0f * G4, y4 = y0 - 1.0f + 4.0f * G4, z4 = z0 - 1.0f + 4.0f * G4,
        w4 = w0 - 1.0f + 4.0f * G4;
  int ii = i & 0xff, jj = j & 0xff, kk = k & 0xff, ll = l & 0xff;
  float n0 = corner(0.6f - x0 * x0 - y0 * y0 - z0 * z0 - w0 * w0,
                    grad4(kPerm[ii + kPerm[jj + kPerm[kk + kPerm[ll]]]], x0, y0, z0, w0));
  float n1 = corner(
      0.6f - x1 * x1 - y1 * y1 - z1 * z1 - w1 * w1,
      grad4(kPerm[ii + i1 + kPerm[jj + j1 + kPerm[kk + k1 + kPerm[ll + l1]]]], x1, y1, z1, w1));
  float n2 = corner(
      0.6f - x2 * x2 - y2 * y2 - z2 * z2 - w2 * w2,
      grad4(kPerm[ii + i2 + kPerm[jj + j2 + kPerm[kk + k2 + kPerm[ll + l2]]]], x2, y2, z2, w2));
  float n3 = corner(
      0.6f - x3 * x3 - y3 * y3 - z3 * z3 - w3 * w3,
      grad4(kPerm[ii + i3 + kPerm[jj + j3 + kPerm[kk + k3 + kPerm[ll + l3]]]], x3, y3, z3, w3));
  float n4 =
      corner(0.6f - x4 * x4 - y4 * y4 - z4 * z4 - w4 * w4,
             grad4(kPerm[ii + 1 + kPerm[jj + 1 + kPerm[kk + 1 + kPerm[ll + 1]]]], x4, y4, z4, w4));
  return clampUnit(27.0f * (n0 + n1 + n2 + n3 + n4));
}

}  // namespace

// Returns the clamped simplex value in [-1, 1]. The vector overloads read only x and y, or x, y
// and z.
float ofSignedNoise(float x) { return simplex1(x); }
float ofSignedNoise(float x, float y) { return simplex2(x, y); }
float ofSignedNoise(const ofVec2f& p) { return simplex2(p.x, p.y); }
float ofSignedNoise(float x, float y, float z) { return simplex3(x, y, z); }
float ofSignedNoise(const ofVec3f& p) { return simplex3(p.x, p.y, p.z); }
float ofSignedNoise(float x, float y, float z, float w) { return simplex4(x, y, z, w); }

// Maps [-1, 1] linearly onto [0, 1]: -1 gives 0, 0 gives 0.5 and 1 gives 1.
float ofNoise(float x) { return simplex1(x) * 0.5f + 0.5f; }
float ofNoise(float x, float y) { return simplex2(x, y) * 0.5f + 0.5f; }
float ofNoise(const ofVec2f& p) { return ofNoise(p.x, p.y); }
float ofNoise(float x, float y, float z) { return simplex3(x, y, z) * 0.5f + 0.5f; }
float ofNoise(const ofVec3f& p) { return ofNoise(p.x, p.y, p.z); }
float ofNoise(float x, float y, float z, float w) { return simplex4(x, y, z, w) * 0.5f + 0.5f; }

//--------------------------------------------------------------------------------------------------
// Geometry

bool ofInsidePoly(float x, float y, const std::vector<ofPoint>& polygon) {
  const size_t n = polygon.size();
  if (n == 0) return false;
  int counter = 0;
  // p1 starts at the first vertex and i runs up to n inclusive, so i % n wraps the last edge back
  // to polygon[0] and closes the polygon without a repeated vertex.
  ofPoint p1 = polygon[0];
  for (size_t i = 1; i <= n; i++) {
    ofPoint p2 = polygon[i % n];
    // Count the edges that a ray from (x, y) towards +x crosses.
    if (y > std::min(p1.y, p2.y) && y <= std::max(p1.y, p2.y) && x <= std::max(p1.x, p2.x) &&
        p1.y != p2.y) {
      // The x where the edge crosses the horizontal line through y. Horizontal edges never get
      // here, so the divisor is nonzero.
      double xinters = (y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y) + p1.x;
      // Vertical edges skip the comparison because x <= max x is already known. For the square
      // (0,0), (10,0), (10,10), (0,10) with point (5,5), only the edge at x = 10 counts, so
      // counter = 1, which is odd, and the point is inside.
      if (p1.x == p2.x || x <= xinters) counter++;
    }
    p1 = p2;
  }
  return counter % 2 != 0;
}

bool ofInsidePoly(const ofPoint& p, const std::vector<ofPoint>& poly) {
  return ofInsidePoly(p.x, p.y, poly);
}

bool ofLineSegmentIntersection(const ofPoint& line1Start, const ofPoint& line1End,
                               const ofPoint& line2Start, const ofPoint& line2End,
                               ofPoint& intersection) {
  ofPoint diffLA = line1End - line1Start;
  ofPoint diffLB = line2End - line2Start;
  float compareA = diffLA.x * line1Start.y - diffLA.y * line1Start.x;
  float compareB = diffLB.x * line2Start.y - diffLB.y * line2Start.x;
  // Each segment's ends must lie on opposite sides of the other segment's line.
  bool line2Straddles = ((diffLA.x * line2Start.y - diffLA.y * line2Start.x) < compareA) ^
                        ((diffLA.x * line2End.y - diffLA.y * line2End.x) < compareA);
  bool line1Straddles = ((diffLB.x * line1Start.y - diffLB.y * line1Start.x) < compareB) ^
                        ((diffLB.x * line1End.y - diffLB.y * line1End.x) < compareB);
  if (!(line2Straddles && line1Straddles)) return false;
  // Example: (0,0)-(2,2) against (0,2)-(2,0) gives compareA = 0 and compareB = 4, and both tests
  // straddle. The determinant is 2 * -2 - 2 * 2 = -8, and the crossing comes out at (1, 1).
  float lDetDivInv = 1 / ((diffLA.x * diffLB.y) - (diffLA.y * diffLB.x));
  // Only x and y are written, so intersection.z keeps whatever the caller passed in.
  intersection.x = -((diffLA.x * compareB) - (compareA * diffLB.x)) * lDetDivInv;
  intersection.y = -((diffLA.y * compareB) - (compareA * diffLB.y)) * lDetDivInv;
  return true;
}

ofPoint ofBezierPoint(const ofPoint& a, const ofPoint& b, const ofPoint& c, const ofPoint& d,
                      float t) {
  float tp = 1.0f - t;
  // Bernstein weights (1-t)^3, 3t(1-t)^2, 3t^2(1-t) and t^3. t = 0 gives a and t = 1 gives d,
  // while b and c pull the curve without lying on it.
  return a * tp * tp * tp + b * 3 * t * tp * tp + c * 3 * t * t * tp + d * t * t * t;
}

ofPoint ofCurvePoint(const ofPoint& a, const ofPoint& b, const ofPoint& c, const ofPoint& d,
                     float t) {
  float t2 = t * t;
  float t3 = t2 * t;
  // At t = 0 the sum is 2b * 0.5 = b. At t = 1 the a, b and d terms cancel, leaving 2c * 0.5 = c,
  // so consecutive quadruples join at their shared middle points.
  return ((b * 2.0f) + (-a + c) * t + (a * 2.0f - b * 5.0f + c * 4.0f - d) * t2 +
          (-a + b * 3.0f - c * 3.0f + d) * t3) *
         0.5f;
}

ofPoint ofBezierTangent(const ofPoint& a, const ofPoint& b, const ofPoint& c, const ofPoint& d,
                        float t) {
  // Derivative of the Bezier polynomial. At t = 0 it reduces to 3(b - a), and at t = 1 to 3(d -
  // c).
  return (d - a - c * 3 + b * 3) * (t * t) * 3 + (a + c - b * 2) * t * 6 - a * 3 + b * 3;
}

ofPoint ofCurveTangent(const ofPoint& a, const ofPoint& b, const ofPoint& c, const ofPoint& d,
                       float t) {
  // v0 and v1 are the Catmull-Rom tangents at b and c, and the return is the derivative of the
  // cubic Hermite segment from b to c with those tangents. t = 0 gives v0 = (c - a) / 2 and t = 1
  // gives v1, matching the slope of ofCurvePoint.
  ofPoint v0 = (c - a) * 0.5f;
  ofPoint v1 = (d - b) * 0.5f;
  return (b * 2 - c * 2 + v0 + v1) * (t * t) * 3 + (c * 3 - b * 3 - v1 - v0 * 2) * t * 2 + v0;
}
