#include "ofUtils.h"

#include <Poco/DateTimeFormatter.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/LocalDateTime.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <ctime>

#include "ofFileUtils.h"
#include "ofLog.h"

// ---------------------------------------------------------------------------------------------
// Clock

uint64_t ofTimeMillisFrom(int64_t seconds, int64_t micros) {
  return static_cast<uint64_t>(seconds) * 1000u + static_cast<uint64_t>(micros) / 1000u;
}

uint64_t ofTimeMicrosFrom(int64_t seconds, int64_t micros) {
  return static_cast<uint64_t>(seconds) * 1000000u + static_cast<uint64_t>(micros);
}

float ofMicrosToSecondsf(uint64_t micros) { return static_cast<float>(micros) / 1000000.0f; }

uint64_t ofGetSystemTime() {
  timeval now;
  gettimeofday(&now, nullptr);
  return ofTimeMillisFrom(now.tv_sec, now.tv_usec);
}

uint64_t ofGetSystemTimeMicros() {
  timeval now;
  gettimeofday(&now, nullptr);
  return ofTimeMicrosFrom(now.tv_sec, now.tv_usec);
}

namespace {
// Origins of the elapsed counters; the input thread reads them while the main thread may not
// write them any more, but atomics keep even a late reset well defined.
std::atomic<uint64_t> startTime{ofGetSystemTime()};
std::atomic<uint64_t> startTimeMicros{ofGetSystemTimeMicros()};

tm localNow() {
  time_t now = time(nullptr);
  tm parts;
  localtime_r(&now, &parts);
  return parts;
}
}  // namespace

uint64_t ofGetElapsedTimeMillis() { return ofGetSystemTime() - startTime; }

uint64_t ofGetElapsedTimeMicros() { return ofGetSystemTimeMicros() - startTimeMicros; }

float ofGetElapsedTimef() { return ofMicrosToSecondsf(ofGetElapsedTimeMicros()); }

double ofGetMonotonicSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

void ofResetElapsedTimeCounter() {
  startTime = ofGetSystemTime();
  startTimeMicros = ofGetSystemTimeMicros();
}

int64_t ofGetUnixTime() { return static_cast<int64_t>(time(nullptr)); }

std::string ofGetTimestampString() { return ofGetTimestampString("%Y-%m-%d-%H-%M-%S-%i"); }

std::string ofGetTimestampString(const std::string& format) {
  return Poco::DateTimeFormatter::format(Poco::LocalDateTime(), format);
}

int ofGetSeconds() { return localNow().tm_sec; }
int ofGetMinutes() { return localNow().tm_min; }
int ofGetHours() { return localNow().tm_hour; }
int ofGetDay() { return localNow().tm_mday; }
int ofGetMonth() { return localNow().tm_mon + 1; }
int ofGetYear() { return localNow().tm_year + 1900; }
int ofGetWeekday() { return localNow().tm_wday; }

// ---------------------------------------------------------------------------------------------
// Data folder

namespace {
std::atomic<bool> enableDataPath{true};

std::string& dataPathRoot() {
  static std::string* root = new std::string;
  return *root;
}

bool& isDataPathSet() {
  static bool* set = new bool(false);
  return *set;
}

bool isDirectory(const std::string& path) {
  try {
    Poco::File file(path);
    return file.exists() && file.isDirectory();
  } catch (const Poco::Exception&) {
    return false;  // unreadable counts as absent: the folder beside the executable stays the rule
  }
}

// "data/" beside the executable. An installed program (prefix/bin/ledglow) has none there and
// keeps its data in prefix/share/ledglow/ instead; that one is taken only when it exists and
// there is no data/ beside the executable.
std::string defaultDataPathRoot() {
  const std::string exeDir = ofFilePath::getCurrentExeDir();
  const std::string beside = ofFilePath::join(exeDir, "data/");
  if (exeDir.empty() || isDirectory(beside)) return beside;
  const std::string prefix =
      ofFilePath::getEnclosingDirectory(ofFilePath::removeTrailingSlash(exeDir), false);
  const std::string installed = ofFilePath::join(prefix, "share/ledglow/");
  if (isDirectory(installed)) return installed;
  // Every file then fails by its name alone: where it was looked for is said once.
  ofLogError("ofUtils") << "no data folder: neither " << beside << " nor " << installed
                        << " is a folder";
  return beside;
}
}  // namespace

void ofSetDataPathRoot(const std::string& root) {
  dataPathRoot() = root;
  isDataPathSet() = true;
}

void ofEnableDataPath() { enableDataPath = true; }

void ofDisableDataPath() { enableDataPath = false; }

std::string ofToDataPath(const std::string& path, bool makeAbsolute) {
  const bool absolute = !path.empty() && path[0] == '/';
  // An absolute path needs no data folder: the folder is looked for (and its absence said) only
  // when a file is looked for in it.
  if (!enableDataPath || absolute) return path;
  if (!isDataPathSet()) {
    ofSetDataPathRoot(defaultDataPathRoot());
  }

  const std::string& root = dataPathRoot();
  const bool driveLetter = path.size() > 1 && path[1] == ':';
  const bool alreadyRooted = path.compare(0, root.size(), root) == 0;
  std::string resolved = (absolute || driveLetter || alreadyRooted) ? path : root + path;

  if (makeAbsolute && (resolved.empty() || resolved[0] != '/')) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)) != nullptr) resolved = std::string(cwd) + "/" + resolved;
  }
  return resolved;
}

// ---------------------------------------------------------------------------------------------
// Strings

std::string ofTrim(const std::string& text) {
  const char* blanks = " \t\r\n\f\v";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::vector<std::string> ofSplitString(const std::string& source, const std::string& delimiter,
                                       bool ignoreEmpty, bool trim) {
  std::vector<std::string> pieces;
  if (delimiter.empty()) {
    pieces.push_back(source);
    return pieces;
  }
  size_t start = 0;
  for (;;) {
    size_t end = source.find(delimiter, start);
    std::string piece = source.substr(start, end == std::string::npos ? end : end - start);
    if (trim) piece = ofTrim(piece);
    if (!ignoreEmpty || !piece.empty()) pieces.push_back(piece);
    if (end == std::string::npos) break;
    start = end + delimiter.size();
  }
  return pieces;
}
