// ofInputDevices: discovery under a by-path folder, opening and whole-record reads of the Linux
// event devices used for native keyboard and mouse input.
#include "ofInputDevices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Anything that is not a directory passes, so the symbolic links a by-path folder holds and
// entries whose type the file system leaves unknown are both candidates.
bool isDeviceEntry(const dirent* entry, const char* suffix) {
  return entry->d_type != DT_DIR && ofInputDevices::stringEndsWith(entry->d_name, suffix);
}

int filterKeyboard(const dirent* entry) { return isDeviceEntry(entry, "event-kbd"); }

int filterMouse(const dirent* entry) { return isDeviceEntry(entry, "event-mouse"); }

// Builds the folder plus the first matching name, adding a slash only when the folder lacks one:
// "/dev/input/by-path" and "/dev/input/by-path/" give the same path.
std::string findFirstEntry(const std::string& folder, int (*filter)(const dirent*)) {
  dirent** entries = nullptr;
  // No comparison function: the entries stay in directory order, and no inconsistent ordering
  // is ever handed to the sort.
  const int count = scandir(folder.c_str(), &entries, filter, nullptr);
  // A count of -1 (no such folder) and a count of 0 (no match) both give the empty path; entries
  // starts null, so freeing it is a no-op when scandir left it unset.
  if (count <= 0) {
    free(entries);
    return std::string();
  }
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += entries[0]->d_name;
  for (int i = 0; i < count; ++i) free(entries[i]);
  free(entries);
  return path;
}

}  // namespace

bool ofInputDevices::stringEndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ofInputDevices::findKeyboard(const std::string& folder) {
  return findFirstEntry(folder, filterKeyboard);
}

std::string ofInputDevices::findMouse(const std::string& folder) {
  return findFirstEntry(folder, filterMouse);
}

int ofInputDevices::openDevice(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

std::string ofInputDevices::deviceName(int fd) {
  // The default survives when the ioctl fails or fills nothing, and the last byte is forced to
  // zero so an over-long name is cut rather than left unterminated.
  char name[256] = "Unknown Device";
  ioctl(fd, EVIOCGNAME(sizeof(name)), name);
  name[sizeof(name) - 1] = '\0';
  return name;
}

bool ofInputDevices::readRecord(int fd, PartialRecord& partial, input_event& event) {
  if (fd < 0) return false;
  ssize_t got;
  do {
    // Asks only for the bytes that complete the current record, so no read takes the start of the
    // next one: with a 24-byte record, a read of 10 leaves size 10 and the next read asks for 14.
    got = read(fd, partial.bytes + partial.size, sizeof(input_event) - partial.size);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  partial.size += static_cast<size_t>(got);
  if (partial.size < sizeof(input_event)) return false;
  std::memcpy(&event, partial.bytes, sizeof(input_event));
  partial.size = 0;
  return true;
}
