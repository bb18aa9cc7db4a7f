// ofFileUtils: path helpers (ofFilePath), whole-file byte buffers (ofBuffer) and the file
// stream ofFile. Relative names are resolved against the data folder by ofToDataPath (ofUtils.h).
#pragma once

#include <Poco/File.h>

#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

// A growable byte array that always keeps one zero byte after its data, so its text can be
// handed to C APIs as is (for example to the GLSL compiler).
class ofBuffer {
 public:
  ofBuffer();
  ofBuffer(const char* data, unsigned int size);
  explicit ofBuffer(const std::string& text);
  explicit ofBuffer(std::istream& stream);

  bool set(std::istream& stream);
  void set(const char* data, unsigned int size);
  void set(const std::string& text);
  ofBuffer& operator=(const std::string& text);
  void append(const char* data, unsigned int size);
  bool writeTo(std::ostream& stream) const;
  void clear();

  unsigned int size() const;
  char* getBinaryBuffer();
  const char* getBinaryBuffer() const;
  std::string getText() const;  // the data up to the first zero byte
  operator std::string() const { return getText(); }

  // Line reader over the data: lines end at "\n", "\r" or "\r\n".
  std::string getFirstLine();
  std::string getNextLine();
  bool isLastLine() const;
  void resetLineReader();

  friend std::ostream& operator<<(std::ostream& stream, const ofBuffer& buffer);
  friend std::istream& operator>>(std::istream& stream, ofBuffer& buffer);

 private:
  std::vector<char> buffer;  // data, then one terminating zero
  int nextLinePos;
};

// Reads a whole file (resolved against the data folder); a missing file gives an empty buffer.
ofBuffer ofBufferFromFile(const std::string& path, bool binary = false);
bool ofBufferToFile(const std::string& path, ofBuffer& buffer, bool binary = false);

class ofFilePath {
 public:
  static std::string getCurrentExePath();
  static std::string getCurrentExeDir();
  static std::string getEnclosingDirectory(const std::string& path, bool bRelativeToData = true);
  static std::string join(const std::string& path1, const std::string& path2);
  static std::string removeTrailingSlash(const std::string& path);
  static std::string addLeadingSlash(const std::string& path);
  static std::string addTrailingSlash(const std::string& path);
  static std::string getCurrentWorkingDirectory();
  static std::string getFileName(const std::string& path);
  static std::string getFileExt(const std::string& path);
  static std::string getBaseName(const std::string& path);
  static bool isAbsolute(const std::string& path);
};

// A file stream that remembers its resolved path and open mode.
class ofFile : public std::fstream {
 public:
  enum Mode { Reference = 0, ReadOnly = 1, WriteOnly = 2, ReadWrite = 3, Append = 4 };

  ofFile();
  ofFile(const std::string& path, Mode mode = ReadOnly, bool binary = false);
  ~ofFile() override;

  bool open(const std::string& path, Mode mode = ReadOnly, bool binary = false);
  void close();
  bool exists() const;
  std::string path() const;
  Mode getMode() const { return mode; }
  Poco::File& getPocoFile() { return myFile; }

  ofFile(const ofFile&) = delete;
  ofFile& operator=(const ofFile&) = delete;

 private:
  Poco::File myFile;
  Mode mode;
};
