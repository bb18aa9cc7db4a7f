/*
 * Installs an in-memory logger channel for its lifetime. log() appends formatted lines under the
 * channel's mutex, and the accessors read them under the same mutex.
 */
#include "LogCapture.h"

class LogCapture::Channel : public ofBaseLoggerChannel {
 public:
  using ofBaseLoggerChannel::log;
  void log(ofLogLevel level, const std::string& module, const std::string& message) override {
    std::lock_guard<std::mutex> hold(mutex);
    // Module "OF" gets no prefix: a line from it reads "[" + level name + "] message", while a
    // line from module "net" reads "[net:" + level name + "] message".
    std::string prefix = module == "OF" ? "" : module + ":";
    lines.push_back("[" + prefix + ofGetLogLevelName(level) + "] " + message);
  }

  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

LogCapture::LogCapture() : channel(std::make_shared<Channel>()) { ofSetLoggerChannel(channel); }

LogCapture::~LogCapture() { ofLogToConsole(); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> hold(channel->mutex);
  return channel->lines;
}

std::string LogCapture::text() const {
  std::string all;
  for (const std::string& line : lines()) all += line + "\n";
  return all;
}

bool LogCapture::contains(const std::string& fragment) const {
  return text().find(fragment) != std::string::npos;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> hold(channel->mutex);
  channel->lines.clear();
}
