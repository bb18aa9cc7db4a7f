// ofFileUtils: path helpers (ofFilePath), whole-file byte buffers (ofBuffer) with bounded reads
// and checked replacing writes, and the file stream ofFile. Relative names are resolved against
// the data folder by ofToDataPath (ofUtils.h).
// Limits: whole-file reads take regular files only and refuse files beyond a size bound; a
// buffer holds less than 4 GiB (its size is an unsigned int).
#pragma once

#include <Poco/File.h>

#include <climits>
#include <cstddef>
#include <cstdint>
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
  // Makes the data size bytes long: bytes kept up to there, new ones zero.
  void allocate(std::size_t size);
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
  // The same scan for readers that keep their own position: the line starting at pos ends at
  // lineEnd (its break not included); returns where the next line starts.
  std::size_t nextLineStart(std::size_t pos, std::size_t& lineEnd) const;

  friend std::ostream& operator<<(std::ostream& stream, const ofBuffer& buffer);
  friend std::istream& operator>>(std::istream& stream, ofBuffer& buffer);

 private:
  std::vector<char> buffer;  // data, then one terminating zero
  int nextLinePos;
};

// The largest buffer a file is read into.
constexpr std::size_t OF_MAX_BUFFER_SIZE =
    (UINT_MAX < SIZE_MAX / 2 ? std::size_t{UINT_MAX} : SIZE_MAX / 2) - 2;
// Text files read whole at start (shader sources) are refused beyond this size: far above any
// real one, far below what would exhaust memory.
constexpr std::size_t OF_MAX_TEXT_FILE_SIZE = 4 * 1024 * 1024;

// Reads a whole text file (resolved against the data folder) of at most OF_MAX_TEXT_FILE_SIZE
// bytes. A missing or unreadable file gives an empty buffer; a file that is refused (not a
// regular file, too large) also gives an error line naming the file and the reason.
ofBuffer ofBufferFromFile(const std::string& path, bool binary = false);
bool ofBufferToFile(const std::string& path, ofBuffer& buffer, bool binary = false);

enum class ofFileReadStatus { Read, CannotOpen, Refused };

// Reads the file at path (used as given) into buffer. Only regular files are read, links
// followed: a device or a pipe may never end or may block. A file of more than maxSize bytes,
// or one that does not fit in memory, is refused too. The buffer changes only when the file
// was read; otherwise `problem` says why (CannotOpen: the system's reason, such as a missing
// file; Refused: ours).
ofFileReadStatus ofReadWholeFile(const std::string& path, std::size_t maxSize, ofBuffer& buffer,
                                 std::string& problem);

// Replaces the contents of the regular file at path (links followed; created when missing) so
// that a failure never destroys what was there: the data goes to a temporary file in the same
// folder, every write, the flush to disk and the close are checked, and only then is it renamed
// over the file. On failure the temporary file is removed, `problem` says why and false is
// returned. The temporary file is unnamed until it is whole (O_TMPFILE) where the file system
// has that, so that a process killed mid-write leaves nothing; elsewhere it is a hidden
// ".NAME.PID-N", and each call removes those of processes that are gone.
// Limits: a writer in another PID namespace sharing the folder looks gone.
bool ofReplaceFile(const std::string& path, const char* data, std::size_t size,
                   std::string& problem);

// Path helpers. Those built on Poco::Path never throw: a failure (a working directory that was
// removed, a home folder that cannot be found) is logged and gives an empty string.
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
  // Whether the system can open the path at all: shorter than PATH_MAX, no component longer
  // than NAME_MAX. If not, `problem` (when given) says which limit it breaks.
  static bool fitsSystemLimits(const std::string& path, std::string* problem = nullptr);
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
