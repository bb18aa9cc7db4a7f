// Stand-ins for Linux event devices in tests: InputEventPipe, whose non-blocking read end
// yields the records written to it like an opened device (end of file once the write end is
// closed), and TempDeviceFolder, a temporary folder standing in for /dev/input/by-path.
#pragma once

#include <fcntl.h>
#include <linux/input.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"

struct InputRecord {
  uint16_t type;
  uint16_t code;
  int32_t value;
};

inline InputRecord keyRecord(uint16_t code, int32_t value) { return {EV_KEY, code, value}; }
inline InputRecord press(uint16_t code) { return keyRecord(code, 1); }
inline InputRecord release(uint16_t code) { return keyRecord(code, 0); }
inline InputRecord repeat(uint16_t code) { return keyRecord(code, 2); }
inline InputRecord syncReport() { return {EV_SYN, SYN_REPORT, 0}; }

inline input_event toInputEvent(const InputRecord& record) {
  input_event event = {};
  event.type = record.type;
  event.code = record.code;
  event.value = record.value;
  return event;
}

class InputEventPipe {
 public:
  InputEventPipe() {
    if (pipe(fds) == 0) fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  }
  ~InputEventPipe() {
    closeWriter();
    if (fds[0] >= 0) close(fds[0]);
  }

  int readEnd() const { return fds[0]; }

  void write(const InputRecord& record) {
    const input_event event = toInputEvent(record);
    writeBytes(&event, sizeof(event));
  }
  template <class Records>
  void writeAll(const Records& records) {
    for (const InputRecord& record : records) write(record);
  }
  void writeBytes(const void* bytes, size_t size) {
    if (::write(fds[1], bytes, size) != static_cast<ssize_t>(size)) written = false;
  }
  // True while every write went through whole.
  bool allWritten() const { return written; }

  void closeWriter() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }

  InputEventPipe(const InputEventPipe&) = delete;
  InputEventPipe& operator=(const InputEventPipe&) = delete;

 private:
  int fds[2] = {-1, -1};
  bool written = true;
};

class TempDeviceFolder {
 public:
  TempDeviceFolder() : temp("ledglow-input"), path(temp.path() + "/") {}

  bool ok() const { return temp.ok(); }
  // The folder, ending with "/".
  const std::string& folder() const { return path; }

  bool addFile(const std::string& name) {
    return static_cast<bool>(std::ofstream(path + name) << "x");
  }
  bool addFifo(const std::string& name) { return mkfifo((path + name).c_str(), 0600) == 0; }
  bool addFolder(const std::string& name) { return std::filesystem::create_directory(path + name); }

 private:
  TempFolder temp;
  std::string path;
};
