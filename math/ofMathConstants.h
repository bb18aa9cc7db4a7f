// ofMathConstants: the angle constants shared by the vector, matrix and scalar math.
// Double precision on purpose: angle conversions are formed in double and rounded to float once.
#pragma once

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 6.28318530717958647693;
constexpr double FOUR_PI = 12.56637061435917295385;
constexpr double HALF_PI = 1.57079632679489661923;
constexpr double DEG_TO_RAD = 0.017453292519943295;  // PI / 180, as a double
constexpr double RAD_TO_DEG = 57.29577951308232;     // 180 / PI, as a double
