#include "ofLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "ofConsoleStream.h"
#include "ofFileUtils.h"
#include "ofUtils.h"

namespace {

// Every piece of logger state is created on first use and never destroyed, so that objects
// torn down during process exit can still log.
struct LoggerState {
  std::mutex mutex;  // held while testing thresholds and while a channel writes one line
  std::map<std::string, ofLogLevel> modules;
  ofPtr<ofBaseLoggerChannel> channel;
  std::string padding;
  bool autoSpace = false;
};

void noopDeleter(ofBaseLoggerChannel*) {}

// The console channel is one object for the whole process, never freed.
ofPtr<ofBaseLoggerChannel> consoleChannel() {
  static ofConsoleLoggerChannel* console = new ofConsoleLoggerChannel;
  return ofPtr<ofBaseLoggerChannel>(console, noopDeleter);
}

std::atomic<int> currentLogLevel{OF_LOG_NOTICE};
std::atomic<unsigned> thresholdChangeCount{0};
std::atomic<bool> consoleIsTheChannel{true};

const char* levelName(ofLogLevel level) {
  switch (level) {
    case OF_LOG_VERBOSE:
      return "verbose";
    case OF_LOG_NOTICE:
      return "notice";
    case OF_LOG_WARNING:
      return "warning";
    case OF_LOG_ERROR:
      return "error";
    case OF_LOG_FATAL_ERROR:
      return "fatal error";
    case OF_LOG_SILENT:
      return "silent";
  }
  return "";
}

ofConsoleStream& consoleStreamFor(ofLogLevel level) {
  return level > OF_LOG_WARNING ? ofConsoleStream::standardError()
                                : ofConsoleStream::standardOutput();
}

// The console line of a stream's own level for the notice about lost lines.
const char* noticeLevelOf(const ofConsoleStream& stream) {
  return &stream == &ofConsoleStream::standardError() ? "error" : "warning";
}

// "N log lines dropped", on `target` in its own level's layout; `from` names the stream that
// lost them when that is another one. False when it does not fit either.
bool reportDropped(ofConsoleStream& from, ofConsoleStream& target) {
  const unsigned dropped = from.dropped();
  if (dropped == 0) return true;
  char notice[128];
  const int length = std::snprintf(
      notice, sizeof(notice), "[ofLog:%s] %u log lines dropped%s\n", noticeLevelOf(target), dropped,
      &from == &target                              ? ""
      : &from == &ofConsoleStream::standardOutput() ? " from standard output"
                                                    : " from standard error");
  if (!target.write(notice, static_cast<size_t>(length))) return false;
  from.forgetDropped(dropped);
  return true;
}

LoggerState& state();

// Lines lost near the end are reported once more at exit, where anything still fits. Not at the
// price of waiting: a thread that holds the lock for ever must not hold up the exit.
void reportDroppedAtExit() {
  LoggerState& s = state();
  std::unique_lock<std::mutex> hold(s.mutex, std::try_to_lock);
  if (!hold || !consoleIsTheChannel) return;
  ofConsoleStream& out = ofConsoleStream::standardOutput();
  ofConsoleStream& err = ofConsoleStream::standardError();
  if (!reportDropped(out, out)) reportDropped(out, err);
  if (!reportDropped(err, err)) reportDropped(err, out);
}

LoggerState& state() {
  static LoggerState* instance = [] {
    auto* s = new LoggerState;
    s->channel = consoleChannel();
    // Made now, not on first use inside a signal handler (writeAsyncSignalSafe).
    ofConsoleStream::standardOutput();
    ofConsoleStream::standardError();
    std::atexit(reportDroppedAtExit);
    return s;
  }();
  return *instance;
}

bool checkLogLocked(LoggerState& s, ofLogLevel level, const std::string& module) {
  if (module.empty()) return level >= currentLogLevel;
  auto it = s.modules.find(module);
  if (it != s.modules.end()) return level >= it->second;
  return level >= currentLogLevel;
}

}  // namespace

std::string ofGetLogLevelName(ofLogLevel level) { return levelName(level); }

void ofSetLogLevel(ofLogLevel level) {
  currentLogLevel = level;
  thresholdChangeCount++;
}

void ofSetLogLevel(std::string module, ofLogLevel level) {
  LoggerState& s = state();
  std::lock_guard<std::mutex> hold(s.mutex);
  s.modules[module] = level;
  thresholdChangeCount++;
}

ofLogLevel ofGetLogLevel() { return static_cast<ofLogLevel>(currentLogLevel.load()); }

void ofSetLoggerChannel(ofPtr<ofBaseLoggerChannel> channel) { ofLog::setChannel(channel); }

void ofLogToConsole() { ofLog::setChannel(consoleChannel()); }

void ofLogToFile(const std::string& path, bool append) {
  ofLog::setChannel(std::make_shared<ofFileLoggerChannel>(path, append));
}

// ---------------------------------------------------------------------------------------------
// ofLog

ofLog::ofLog() : level(OF_LOG_NOTICE), bPrinted(false), module("OF") {}

ofLog::ofLog(ofLogLevel level) : level(level), bPrinted(false), module("OF") {}

ofLog::ofLog(ofLogLevel level, const std::string& message)
    : level(level), bPrinted(true), module("OF") {
  _log(level, module, message);
}

ofLog::ofLog(ofLogLevel level, const char* format, ...)
    : level(level), bPrinted(true), module("OF") {
  LoggerState& s = state();
  std::lock_guard<std::mutex> hold(s.mutex);
  if (!checkLogLocked(s, level, module)) return;
  va_list args;
  va_start(args, format);
  s.channel->log(level, module, format, args);
  va_end(args);
}

ofLog::~ofLog() {
  if (bPrinted) return;
  std::string text = message.str();
  if (text.empty()) {
    // A level object given only a string and nothing streamed writes that string as the message.
    text = module;
    module = "OF";
  }
  _log(level, module, text);
}

void ofLog::setChannel(ofPtr<ofBaseLoggerChannel> channel) {
  ofPtr<ofBaseLoggerChannel> previous;
  {
    LoggerState& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    previous.swap(s.channel);
    s.channel = channel;
    consoleIsTheChannel = dynamic_cast<ofConsoleLoggerChannel*>(channel.get()) != nullptr;
  }
  // The previous channel (a file channel closes its file) goes away outside the lock.
}

void ofLog::setAutoSpace(bool autoSpace) {
  LoggerState& s = state();
  std::lock_guard<std::mutex> hold(s.mutex);
  s.autoSpace = autoSpace;
  s.padding = autoSpace ? " " : "";
}

const std::string& ofLog::getPadding() { return state().padding; }

bool ofLog::checkLog(ofLogLevel level, const std::string& module) {
  LoggerState& s = state();
  std::lock_guard<std::mutex> hold(s.mutex);
  return checkLogLocked(s, level, module);
}

void ofLog::writeAsyncSignalSafe(ofLogLevel level, const char* module, const char* message) {
  if (!consoleIsTheChannel) return;
  char line[512];
  size_t used = 0;
  // Room is kept for the newline.
  auto append = [&](const char* text) {
    while (*text != '\0' && used < sizeof(line) - 1) line[used++] = *text++;
  };
  const bool defaultModule = module[0] == 'O' && module[1] == 'F' && module[2] == '\0';
  append("[");
  if (!defaultModule) {
    append(module);
    append(":");
  }
  append(levelName(level));
  append("] ");
  append(message);
  line[used++] = '\n';
  ofConsoleStream& stream = consoleStreamFor(level);
  if (!stream.writeNow(line, used)) stream.countDropped();
}

unsigned ofLog::thresholdChanges() { return thresholdChangeCount; }

void ofLog::_log(ofLogLevel level, const std::string& module, const std::string& message) {
  LoggerState& s = state();
  std::lock_guard<std::mutex> hold(s.mutex);
  if (checkLogLocked(s, level, module)) s.channel->log(level, module, message);
}

#define OF_LOG_LEVEL_CLASS(className, levelValue)                                                \
  className::className(const std::string& module) : ofLog(levelValue) { this->module = module; } \
  className::className(const std::string& module, const std::string& message)                    \
      : ofLog(levelValue) {                                                                      \
    bPrinted = true;                                                                             \
    _log(levelValue, module, message);                                                           \
  }

OF_LOG_LEVEL_CLASS(ofLogVerbose, OF_LOG_VERBOSE)
OF_LOG_LEVEL_CLASS(ofLogNotice, OF_LOG_NOTICE)
OF_LOG_LEVEL_CLASS(ofLogWarning, OF_LOG_WARNING)
OF_LOG_LEVEL_CLASS(ofLogError, OF_LOG_ERROR)
OF_LOG_LEVEL_CLASS(ofLogFatalError, OF_LOG_FATAL_ERROR)
#undef OF_LOG_LEVEL_CLASS

// ---------------------------------------------------------------------------------------------
// Channels

void ofBaseLoggerChannel::log(ofLogLevel level, const std::string& module, const char* format,
                              ...) {
  va_list args;
  va_start(args, format);
  log(level, module, format, args);
  va_end(args);
}

void ofBaseLoggerChannel::log(ofLogLevel level, const std::string& module, const char* format,
                              va_list args) {
  log(level, module, ofVAArgsToString(format, args));
}

// ---------------------------------------------------------------------------------------------
// Console channel

void ofConsoleLoggerChannel::log(ofLogLevel level, const std::string& module,
                                 const std::string& message) {
  beginLine(level, module);
  line += message;
  endLine(level);
}

void ofConsoleLoggerChannel::log(ofLogLevel level, const std::string& module, const char* format,
                                 va_list args) {
  beginLine(level, module);
  if (format != nullptr) {
    // Measured first, so that messages of any length are written whole.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
      const size_t start = line.size();
      line.resize(start + static_cast<size_t>(length) + 1);
      std::vsnprintf(&line[start], static_cast<size_t>(length) + 1, format, args);
      line.resize(start + static_cast<size_t>(length));
    }
  }
  endLine(level);
}

void ofConsoleLoggerChannel::beginLine(ofLogLevel level, const std::string& module) {
  line.clear();
  line += '[';
  if (module != "OF") {
    line += module;
    line += ':';
  }
  line += levelName(level);
  line += "] ";
}

void ofConsoleLoggerChannel::endLine(ofLogLevel level) {
  ofEscapeControlBytes(line, line.find(']') + 1);
  line += '\n';
  ofConsoleStream& stream = consoleStreamFor(level);
  reportDropped(stream, stream);
  if (!stream.write(line.data(), line.size())) stream.countDropped();
}

// ---------------------------------------------------------------------------------------------
// File channel

ofFileLoggerChannel::ofFileLoggerChannel() : file(new ofFile) {}

ofFileLoggerChannel::ofFileLoggerChannel(const std::string& path, bool append) : file(new ofFile) {
  setFile(path, append);
}

ofFileLoggerChannel::~ofFileLoggerChannel() { close(); }

void ofFileLoggerChannel::setFile(const std::string& path, bool append) {
  file->open(path, append ? ofFile::Append : ofFile::WriteOnly, false);
  *file << "\n\n"
        << "---------------------------------------  " << ofGetTimestampString() << std::endl;
}

void ofFileLoggerChannel::close() { file->close(); }

void ofFileLoggerChannel::log(ofLogLevel level, const std::string& module,
                              const std::string& message) {
  std::string printable = message;
  ofEscapeControlBytes(printable);
  *file << module << ": " << ofGetLogLevelName(level) << ": " << printable << std::endl;
}

// ---------------------------------------------------------------------------------------------
// Control bytes

namespace {

// The bytes escaped at text[i], 0 for none: a C0 control but tab and newline, DEL, or a C1
// control as UTF-8 encodes it (0xc2 0x80..0x9f), which terminals act on as they do on ESC.
size_t controlBytesAt(const std::string& text, size_t i) {
  const unsigned char byte = static_cast<unsigned char>(text[i]);
  if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7f) return 1;
  if (byte == 0xc2 && i + 1 < text.size()) {
    const unsigned char next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9f) return 2;
  }
  return 0;
}

}  // namespace

void ofEscapeControlBytes(std::string& text, size_t from) {
  size_t i = from;
  while (i < text.size() && controlBytesAt(text, i) == 0) i++;
  if (i >= text.size()) return;
  std::string escaped = text.substr(0, i);
  while (i < text.size()) {
    const size_t count = controlBytesAt(text, i);
    if (count == 0) {
      escaped += text[i++];
      continue;
    }
    for (size_t end = i + count; i < end; i++) {
      static const char kHex[] = "0123456789abcdef";
      const unsigned char byte = static_cast<unsigned char>(text[i]);
      escaped += "\\x";
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 15];
    }
  }
  text = std::move(escaped);
}

// ---------------------------------------------------------------------------------------------
// printf formatting

std::string ofVAArgsToString(const char* format, va_list args) {
  if (format == nullptr) return "";
  // Measure first, then format into a buffer of exactly that size: no length is too long.
  va_list measure;
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return "";
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  return std::string(text.data(), static_cast<size_t>(length));
}

std::string ofVAArgsToString(const char* format, ...) {
  if (format == nullptr) return "";
  va_list args;
  va_start(args, format);
  std::string text = ofVAArgsToString(format, args);
  va_end(args);
  return text;
}
