// ofUtils: the clock (elapsed and system time, timestamps, calendar parts), the data folder
// rules (ofToDataPath) and small string helpers.
// Elapsed time counts from process start until the runner resets it right before the frame
// loop. Every reading comes from the wall clock, in 64-bit integers on every platform.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Clock.
uint64_t ofGetSystemTime();        // ms since the Unix epoch
uint64_t ofGetSystemTimeMicros();  // µs since the Unix epoch
uint64_t ofGetElapsedTimeMillis();
uint64_t ofGetElapsedTimeMicros();
float ofGetElapsedTimef();
void ofResetElapsedTimeCounter();
int64_t ofGetUnixTime();
std::string ofGetTimestampString();
std::string ofGetTimestampString(const std::string& format);
int ofGetSeconds();
int ofGetMinutes();
int ofGetHours();
int ofGetDay();
int ofGetMonth();
int ofGetYear();
int ofGetWeekday();
// Seconds of the monotonic clock, which neither jumps nor runs backwards: the clock frame
// completions and a display's refreshes are timed with.
double ofGetMonotonicSeconds();

// The clock arithmetic on explicit readings, so that it can be checked at any instant
// (for example past 32-bit boundaries).
uint64_t ofTimeMillisFrom(int64_t seconds, int64_t micros);
uint64_t ofTimeMicrosFrom(int64_t seconds, int64_t micros);
float ofMicrosToSecondsf(uint64_t micros);

// Data folder: "data/" beside the executable, or for an installed program without one,
// ../share/ledglow/ relative to the executable's folder.
std::string ofToDataPath(const std::string& path, bool makeAbsolute = false);
void ofSetDataPathRoot(const std::string& root);
void ofEnableDataPath();
void ofDisableDataPath();

// Strings.
std::vector<std::string> ofSplitString(const std::string& source, const std::string& delimiter,
                                       bool ignoreEmpty = false, bool trim = false);
std::string ofTrim(const std::string& text);

template <class T>
std::string ofToString(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
