// ofInputDevices: finding, opening and reading the Linux event devices (evdev) that the EGL
// window takes its keyboard and mouse from when no window system delivers input. Discovery and
// opening run once at set-up on the main thread; readRecord() runs on the input worker.
// Limits: only the first matching entry of the folder is used, in directory order (no sorting);
// devices are not grabbed, so their events also reach other readers; hot-plugged devices are not
// picked up.
#pragma once

#include <linux/input.h>

#include <cstddef>
#include <string>

class ofInputDevices {
 public:
  static bool stringEndsWith(const std::string& text, const std::string& suffix);

  // Path of the first entry of `folder` (normally "/dev/input/by-path/") that is not a directory
  // and whose name ends with "event-kbd" (keyboard) or "event-mouse" (mouse); empty when there
  // is none or no folder.
  static std::string findKeyboard(const std::string& folder);
  static std::string findMouse(const std::string& folder);

  // Read-only and non-blocking; -1 when the device cannot be opened.
  static int openDevice(const std::string& path);
  // The name the device reports, or "Unknown Device" when it reports none.
  static std::string deviceName(int fd);

  // The start of a record that arrived in pieces, kept until the rest of it is read.
  struct PartialRecord {
    unsigned char bytes[sizeof(input_event)];
    size_t size = 0;
  };

  // Reads the next whole record of `fd` into `event`. Returns false when none is available now:
  // no data on the non-blocking descriptor, end of file, a read error or no device, or only the
  // start of a record (kept in `partial`, never decoded on its own).
  static bool readRecord(int fd, PartialRecord& partial, input_event& event);
};
