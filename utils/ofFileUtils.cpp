#include "ofFileUtils.h"

#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>

#include "ofLog.h"
#include "ofUniqueFd.h"
#include "ofUtils.h"

namespace {

std::string systemError() { return std::strerror(errno); }

bool writeFully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A name for a new file beside `name` in `folder`, hidden, that no other writer picks: the
// process id and a counter keep apart writers in other processes and threads.
std::string temporaryName(const std::string& folder, const std::string& name) {
  static std::atomic<unsigned> counter{0};
  const std::string suffix = "." + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // Every component stays within NAME_MAX, however long the target's name.
  const std::size_t room = NAME_MAX - 1 - suffix.size();
  return folder + "." + name.substr(0, room) + suffix;
}

// Whether `entry` is a temporary file that temporaryName() made for `name`, by a process that no
// longer exists: ".NAME.PID-N", NAME cut short where the whole would pass NAME_MAX.
bool isStaleTemporary(const std::string& entry, const std::string& name) {
  const std::size_t dot = entry.rfind('.');
  const std::size_t dash = entry.find('-', dot);
  if (entry.size() < 2 || entry[0] != '.' || dot == 0 || dash == std::string::npos) return false;
  const std::string stem = entry.substr(1, dot - 1);
  const bool cutShort = entry.size() == NAME_MAX && name.compare(0, stem.size(), stem) == 0;
  if (stem != name && !cutShort) return false;
  const std::string pid = entry.substr(dot + 1, dash - dot - 1);
  const std::string counter = entry.substr(dash + 1);
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(pid) || !digits(counter)) return false;
  return kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH;
}

// Removes what writers of `name` killed before they finished left in `folder` (where the file
// system has no unnamed files, or in the instant between naming one and renaming it).
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
  if (directory == nullptr) return;
  while (const dirent* entry = readdir(directory)) {
    if (isStaleTemporary(entry->d_name, name)) unlinkat(dirfd(directory), entry->d_name, 0);
  }
  closedir(directory);
}

// A new file in `folder` for the data: unnamed (O_TMPFILE) where the file system has them, so
// that a process killed while writing leaves nothing, else hidden under temporaryName().
// `temporary` is the name given, empty for an unnamed file.
int createTemporary(const std::string& folder, const std::string& name, std::string& temporary) {
  temporary.clear();
  // It is named through /proc once whole: without /proc, a named one from the start.
  if (access("/proc/self/fd", X_OK) == 0) {
    const int unnamed =
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (unnamed >= 0) return unnamed;
  }
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; attempt++) {
    temporary = temporaryName(folder, name);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// Gives the unnamed file `fd` the name `temporary` beside the target, for the rename.
bool nameTemporary(int fd, const std::string& folder, const std::string& name,
                   std::string& temporary) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; attempt++) {
    temporary = temporaryName(folder, name);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ofBuffer

ofBuffer::ofBuffer() : buffer(1, '\0'), nextLinePos(0) {}

ofBuffer::ofBuffer(const char* data, unsigned int size) : ofBuffer() { set(data, size); }

ofBuffer::ofBuffer(const std::string& text) : ofBuffer() { set(text); }

ofBuffer::ofBuffer(std::istream& stream) : ofBuffer() { set(stream); }

bool ofBuffer::set(std::istream& stream) {
  clear();
  if (stream.bad()) return false;
  char chunk[1024];
  for (;;) {
    stream.read(chunk, sizeof(chunk));
    std::streamsize got = stream.gcount();
    if (got <= 0) break;
    append(chunk, static_cast<unsigned int>(got));
    if (stream.eof() || stream.fail()) break;
  }
  return true;
}

void ofBuffer::set(const char* data, unsigned int size) {
  buffer.assign(data, data + size);
  buffer.push_back('\0');
  nextLinePos = 0;
}

void ofBuffer::set(const std::string& text) { set(text.data(), text.size()); }

ofBuffer& ofBuffer::operator=(const std::string& text) {
  set(text);
  return *this;
}

void ofBuffer::append(const char* data, unsigned int size) {
  buffer.insert(buffer.end() - 1, data, data + size);
}

void ofBuffer::allocate(std::size_t size) {
  buffer.resize(size + 1);
  buffer[size] = '\0';
}

bool ofBuffer::writeTo(std::ostream& stream) const {
  if (stream.bad()) return false;
  stream.write(buffer.data(), size());
  return true;
}

void ofBuffer::clear() {
  buffer.assign(1, '\0');
  nextLinePos = 0;
}

unsigned int ofBuffer::size() const { return buffer.size() - 1; }

char* ofBuffer::getBinaryBuffer() { return buffer.data(); }

const char* ofBuffer::getBinaryBuffer() const { return buffer.data(); }

std::string ofBuffer::getText() const { return std::string(buffer.data()); }

std::string ofBuffer::getFirstLine() {
  resetLineReader();
  return getNextLine();
}

std::string ofBuffer::getNextLine() {
  if (size() == 0 || nextLinePos >= static_cast<int>(size())) return "";
  std::size_t lineEnd = 0;
  const std::size_t next = nextLineStart(static_cast<std::size_t>(nextLinePos), lineEnd);
  std::string line(buffer.data() + nextLinePos, buffer.data() + lineEnd);
  nextLinePos = static_cast<int>(next);
  return line;
}

std::size_t ofBuffer::nextLineStart(std::size_t pos, std::size_t& lineEnd) const {
  const std::size_t end = size();
  pos = std::min(pos, end);
  const char* data = buffer.data();
  const char* found =
      std::find_if(data + pos, data + end, [](char c) { return c == '\n' || c == '\r'; });
  lineEnd = static_cast<std::size_t>(found - data);
  if (lineEnd == end) return end;
  if (*found == '\r' && lineEnd + 1 < end && found[1] == '\n') return lineEnd + 2;
  return lineEnd + 1;
}

bool ofBuffer::isLastLine() const { return nextLinePos == static_cast<int>(size()); }

void ofBuffer::resetLineReader() { nextLinePos = 0; }

std::ostream& operator<<(std::ostream& stream, const ofBuffer& buffer) {
  buffer.writeTo(stream);
  return stream;
}

std::istream& operator>>(std::istream& stream, ofBuffer& buffer) {
  buffer.set(stream);
  return stream;
}

// Text and binary reads deliver the same bytes on this platform.
ofBuffer ofBufferFromFile(const std::string& path, bool) {
  const std::string file = ofToDataPath(path, true);
  ofBuffer buffer;
  std::string problem;
  // A file that cannot be opened is left to the caller to report, in its own words.
  if (ofReadWholeFile(file, OF_MAX_TEXT_FILE_SIZE, buffer, problem) == ofFileReadStatus::Refused) {
    ofLogError("ofBufferFromFile") << "\"" << file << "\" " << problem << "; not read";
  }
  return buffer;
}

bool ofBufferToFile(const std::string& path, ofBuffer& buffer, bool binary) {
  std::ios_base::openmode mode = std::ios::out | std::ios::trunc;
  if (binary) mode |= std::ios::binary;
  std::ofstream stream(ofToDataPath(path, true).c_str(), mode);
  return buffer.writeTo(stream);
}

ofFileReadStatus ofReadWholeFile(const std::string& path, std::size_t maxSize, ofBuffer& buffer,
                                 std::string& problem) {
  maxSize = std::min(maxSize, OF_MAX_BUFFER_SIZE);
  // Non-blocking, so that opening a pipe does not wait for a writer.
  ofUniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  if (file.get() < 0 || fstat(file.get(), &status) != 0) {
    problem = systemError();
    return ofFileReadStatus::CannotOpen;
  }
  if (!S_ISREG(status.st_mode)) {
    problem = "is not a regular file";
    return ofFileReadStatus::Refused;
  }
  const std::string tooLarge = "is larger than the limit of " + std::to_string(maxSize) + " bytes";
  if (static_cast<std::uintmax_t>(status.st_size) > maxSize) {
    problem = tooLarge;
    return ofFileReadStatus::Refused;
  }

  // The size is only a first guess: the file may grow or shrink while it is read, and some
  // (those under /proc) report none. One byte more than expected tells that it grew.
  ofBuffer contents;
  std::size_t got = 0;
  try {
    contents.allocate(static_cast<std::size_t>(status.st_size) + 1);
    for (;;) {
      if (got == contents.size()) {
        if (got > maxSize) break;
        contents.allocate(std::min(std::max<std::size_t>(got * 2, 4096), maxSize + 1));
      }
      const ssize_t read =
          ::read(file.get(), contents.getBinaryBuffer() + got, contents.size() - got);
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) {
        problem = "could not be read: " + systemError();
        return ofFileReadStatus::Refused;
      }
      if (read == 0) break;
      got += static_cast<std::size_t>(read);
    }
  } catch (const std::bad_alloc&) {
    problem = "does not fit in memory";
    return ofFileReadStatus::Refused;
  }
  if (got > maxSize) {
    problem = tooLarge;
    return ofFileReadStatus::Refused;
  }
  contents.allocate(got);
  buffer = std::move(contents);
  return ofFileReadStatus::Read;
}

bool ofReplaceFile(const std::string& path, const char* data, std::size_t size,
                   std::string& problem) {
  // The file itself is replaced, also when path is a link to it; a device (such as /dev/full)
  // is never replaced by a file.
  std::string target = path;
  struct stat existing;
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) {
    problem = systemError();
    return false;
  }
  if (exists) {
    if (!S_ISREG(existing.st_mode)) {
      problem = "is not a regular file";
      return false;
    }
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
      problem = systemError();
      return false;
    }
    target = resolved;
    std::free(resolved);
  }

  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = target.substr(folder.size());
  removeStaleTemporaries(folder, name);
  std::string temporary;
  const int fd = createTemporary(folder, name, temporary);
  if (fd < 0) {
    problem = "cannot create a temporary file beside it: " + systemError();
    return false;
  }
  ofUniqueFd file(fd);
  if (exists) fchmod(fd, existing.st_mode & 07777);  // a replaced file keeps its permissions

  bool written = writeFully(fd, data, size) && fsync(fd) == 0;
  std::string failure = written ? "" : "writing failed: " + systemError();
  if (written && temporary.empty() && !nameTemporary(fd, folder, name, temporary)) {
    written = false;
    failure = "naming the temporary file failed: " + systemError();
  }
  if (!file.close() && written) {
    written = false;
    failure = "closing failed: " + systemError();
  }
  if (written && ::rename(temporary.c_str(), target.c_str()) != 0) {
    written = false;
    failure = "renaming the temporary file over it failed: " + systemError();
  }
  if (!written) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    problem = failure;
  }
  return written;
}

// ---------------------------------------------------------------------------------------------
// ofFilePath

std::string ofFilePath::getCurrentExePath() {
  char target[4096];
  ssize_t length = readlink("/proc/self/exe", target, sizeof(target));
  if (length < 0) {
    ofLogError("ofFilePath") << "readlink failed with error " << errno;
    return "";
  }
  return std::string(target, static_cast<size_t>(length));
}

std::string ofFilePath::getCurrentExeDir() {
  return getEnclosingDirectory(getCurrentExePath(), false);
}

namespace {
// Poco::Path throws where the system fails it (a working directory that was removed, a home
// folder for "~" that cannot be found); here that becomes an error line and an empty answer.
template <typename Query>
std::string askPoco(const char* helper, const std::string& path, Query query) {
  try {
    return query();
  } catch (const Poco::Exception& exception) {
    ofLogError("ofFilePath") << helper << (path.empty() ? "" : " of \"" + path + "\"") << ": "
                             << exception.displayText();
    return "";
  }
}
}  // namespace

std::string ofFilePath::getEnclosingDirectory(const std::string& path, bool bRelativeToData) {
  const std::string resolved = bRelativeToData ? ofToDataPath(path) : path;
  return askPoco("getEnclosingDirectory", resolved,
                 [&] { return Poco::Path(resolved).parent().toString(); });
}

std::string ofFilePath::join(const std::string& path1, const std::string& path2) {
  return removeTrailingSlash(path1) + addLeadingSlash(path2);
}

std::string ofFilePath::removeTrailingSlash(const std::string& path) {
  if (!path.empty() && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

std::string ofFilePath::addLeadingSlash(const std::string& path) {
  if (!path.empty() && path.front() != '/') return "/" + path;
  return path;
}

std::string ofFilePath::addTrailingSlash(const std::string& path) {
  if (!path.empty() && path.back() != '/') return path + "/";
  return path;
}

std::string ofFilePath::getCurrentWorkingDirectory() {
  return askPoco("getCurrentWorkingDirectory", "", [] { return Poco::Path::current(); });
}

std::string ofFilePath::getFileName(const std::string& path) {
  return askPoco("getFileName", path, [&] { return Poco::Path(path).getFileName(); });
}

std::string ofFilePath::getFileExt(const std::string& path) {
  return askPoco("getFileExt", path, [&] { return Poco::Path(path).getExtension(); });
}

std::string ofFilePath::getBaseName(const std::string& path) {
  return askPoco("getBaseName", path, [&] { return Poco::Path(path).getBaseName(); });
}

bool ofFilePath::isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool ofFilePath::fitsSystemLimits(const std::string& path, std::string* problem) {
  std::string found;
  if (path.size() >= PATH_MAX) {
    found = "is " + std::to_string(path.size()) + " characters long; PATH_MAX allows " +
            std::to_string(PATH_MAX - 1);
  }
  for (std::size_t start = 0; found.empty() && start < path.size();) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash - start > NAME_MAX) {
      found = "has a component of " + std::to_string(slash - start) +
              " characters; NAME_MAX allows " + std::to_string(NAME_MAX);
    }
    start = slash + 1;
  }
  if (problem != nullptr) *problem = found;
  return found.empty();
}

// ---------------------------------------------------------------------------------------------
// ofFile

ofFile::ofFile() : mode(Reference) {}

ofFile::ofFile(const std::string& path, Mode mode, bool binary) : mode(Reference) {
  open(path, mode, binary);
}

ofFile::~ofFile() { close(); }

bool ofFile::open(const std::string& path, Mode newMode, bool binary) {
  close();
  myFile = Poco::File(ofToDataPath(path));
  mode = newMode;
  std::ios_base::openmode flags;
  switch (mode) {
    case Reference:
      return true;
    case ReadOnly:
      if (!exists()) return false;
      flags = std::ios::in;
      break;
    case WriteOnly:
      flags = std::ios::out | std::ios::trunc;
      break;
    case ReadWrite:
      flags = std::ios::in | std::ios::out;
      break;
    case Append:
      flags = std::ios::out | std::ios::app;
      break;
    default:
      return false;
  }
  if (binary) flags |= std::ios::binary;
  std::fstream::open(myFile.path().c_str(), flags);
  return good();
}

void ofFile::close() {
  myFile = Poco::File();
  if (is_open()) std::fstream::close();
}

bool ofFile::exists() const {
  if (myFile.path().empty()) return false;
  try {
    return myFile.exists();
  } catch (...) {
    return false;
  }
}

std::string ofFile::path() const { return myFile.path(); }
