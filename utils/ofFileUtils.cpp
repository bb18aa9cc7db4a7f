#include "ofFileUtils.h"

#include <Poco/Path.h>
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <ostream>

#include "ofLog.h"
#include "ofUtils.h"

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
  const int end = static_cast<int>(size());
  if (end == 0 || nextLinePos >= end) return "";
  int pos = nextLinePos;
  while (pos < end && buffer[pos] != '\n' && buffer[pos] != '\r') pos++;
  std::string line(buffer.data() + nextLinePos, buffer.data() + pos);
  if (pos < end) {
    if (buffer[pos] == '\r' && pos + 1 < end && buffer[pos + 1] == '\n') pos++;
    pos++;
  }
  nextLinePos = pos;
  return line;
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

ofBuffer ofBufferFromFile(const std::string& path, bool binary) {
  std::ios_base::openmode mode = std::ios::in;
  if (binary) mode |= std::ios::binary;
  std::ifstream stream(ofToDataPath(path, true).c_str(), mode);
  ofBuffer buffer(stream);
  return buffer;
}

bool ofBufferToFile(const std::string& path, ofBuffer& buffer, bool binary) {
  std::ios_base::openmode mode = std::ios::out | std::ios::trunc;
  if (binary) mode |= std::ios::binary;
  std::ofstream stream(ofToDataPath(path, true).c_str(), mode);
  return buffer.writeTo(stream);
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

std::string ofFilePath::getEnclosingDirectory(const std::string& path, bool bRelativeToData) {
  std::string resolved = bRelativeToData ? ofToDataPath(path) : path;
  return Poco::Path(resolved).parent().toString();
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

std::string ofFilePath::getCurrentWorkingDirectory() { return Poco::Path::current(); }

std::string ofFilePath::getFileName(const std::string& path) {
  return Poco::Path(path).getFileName();
}

std::string ofFilePath::getFileExt(const std::string& path) {
  return Poco::Path(path).getExtension();
}

std::string ofFilePath::getBaseName(const std::string& path) {
  return Poco::Path(path).getBaseName();
}

bool ofFilePath::isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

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
