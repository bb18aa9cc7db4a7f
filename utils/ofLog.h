// ofLog: leveled, per-module logging to the console or to a file.
// Stream form: ofLogNotice("module") << "text " << value;  (one line, written when the object dies)
// Printf form: ofLog(OF_LOG_WARNING, "value %d", 5);      (module "OF")
// Lines are written whole under one mutex, so two threads never interleave within a line.
// The console never makes a caller wait for a reader (ofConsoleStream): a line that finds no
// room is dropped, and "N log lines dropped" is written on that stream before the next line
// that fits, or at exit (on the other stream when that one is still full).
#pragma once

#include <cstdarg>
#include <sstream>
#include <string>

#include "ofConstants.h"

class ofFile;

std::string ofGetLogLevelName(ofLogLevel level);
void ofSetLogLevel(ofLogLevel level);
void ofSetLogLevel(std::string module, ofLogLevel level);
ofLogLevel ofGetLogLevel();

// Where log lines go. Implementations need not be thread-safe: ofLog serialises every call.
// A channel writes whole messages; the printf forms format into one and hand it over, unless
// the channel has a better way (the console streams them).
class ofBaseLoggerChannel {
 public:
  virtual ~ofBaseLoggerChannel() = default;
  virtual void log(ofLogLevel level, const std::string& module, const std::string& message) = 0;
  virtual void log(ofLogLevel level, const std::string& module, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  virtual void log(ofLogLevel level, const std::string& module, const char* format, va_list args);
};

void ofSetLoggerChannel(ofPtr<ofBaseLoggerChannel> channel);
void ofLogToConsole();
void ofLogToFile(const std::string& path, bool append = false);

class ofLog {
 public:
  ofLog();
  explicit ofLog(ofLogLevel level);
  ofLog(ofLogLevel level, const std::string& message);
  ofLog(ofLogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  virtual ~ofLog();

  template <class T>
  ofLog& operator<<(const T& value) {
    message << value << getPadding();
    return *this;
  }
  // Stream manipulators such as std::endl.
  ofLog& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    message << manipulator;
    return *this;
  }

  static void setChannel(ofPtr<ofBaseLoggerChannel> channel);
  static void setAutoSpace(bool autoSpace);
  static bool checkLog(ofLogLevel level, const std::string& module);

  // For code that cannot take the logger's lock: signal handlers and the signal watcher. Writes
  // the console line "[module:level] message" at once, without blocking, when the console is the
  // channel (nothing otherwise); lines longer than 500 characters are cut. Async-signal-safe.
  // It skips the threshold test: the caller tests checkLog() beforehand, on a thread that may
  // lock, and again whenever thresholdChanges() moves.
  static void writeAsyncSignalSafe(ofLogLevel level, const char* module, const char* message);
  // Counts the calls that set a threshold.
  static unsigned thresholdChanges();

  ofLog(const ofLog&) = delete;
  ofLog& operator=(const ofLog&) = delete;

 protected:
  void _log(ofLogLevel level, const std::string& module, const std::string& message);
  static const std::string& getPadding();

  ofLogLevel level;
  bool bPrinted;
  std::string module;
  std::ostringstream message;
};

class ofLogVerbose : public ofLog {
 public:
  explicit ofLogVerbose(const std::string& module = "OF");
  ofLogVerbose(const std::string& module, const std::string& message);
};

class ofLogNotice : public ofLog {
 public:
  explicit ofLogNotice(const std::string& module = "OF");
  ofLogNotice(const std::string& module, const std::string& message);
};

class ofLogWarning : public ofLog {
 public:
  explicit ofLogWarning(const std::string& module = "OF");
  ofLogWarning(const std::string& module, const std::string& message);
};

class ofLogError : public ofLog {
 public:
  explicit ofLogError(const std::string& module = "OF");
  ofLogError(const std::string& module, const std::string& message);
};

class ofLogFatalError : public ofLog {
 public:
  explicit ofLogFatalError(const std::string& module = "OF");
  ofLogFatalError(const std::string& module, const std::string& message);
};

// Writes "[module:level] message" lines: levels up to warning on stdout, the rest on stderr.
class ofConsoleLoggerChannel : public ofBaseLoggerChannel {
 public:
  using ofBaseLoggerChannel::log;
  void log(ofLogLevel level, const std::string& module, const std::string& message) override;
  void log(ofLogLevel level, const std::string& module, const char* format, va_list args) override;

 private:
  void beginLine(ofLogLevel level, const std::string& module);
  void endLine(ofLogLevel level);

  std::string line;  // reused from line to line, so that logging does not allocate once it grew
};

// Writes "module: level: message" lines to a file, after a timestamped separator.
class ofFileLoggerChannel : public ofBaseLoggerChannel {
 public:
  ofFileLoggerChannel();
  ofFileLoggerChannel(const std::string& path, bool append);
  ~ofFileLoggerChannel() override;

  void setFile(const std::string& path, bool append = false);
  void close();

  using ofBaseLoggerChannel::log;
  void log(ofLogLevel level, const std::string& module, const std::string& message) override;

 private:
  std::unique_ptr<ofFile> file;
};

// Values from outside (environment, paths, shader and uniform text) reach the terminal with
// the messages that quote them: from `from` on, every control byte that could move the cursor,
// retitle the window or ring (C0 but tab and newline, DEL, UTF-8's C1) becomes \xNN. Changes
// nothing, and allocates nothing, when there is none. Every log line passes through it.
void ofEscapeControlBytes(std::string& text, size_t from = 0);

// printf-style formatting into a string; a null format gives "".
std::string ofVAArgsToString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string ofVAArgsToString(const char* format, va_list args);
