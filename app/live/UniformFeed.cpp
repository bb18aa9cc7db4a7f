/*
 * Turns bytes from a file, a FIFO or standard input into parsed uniform values, keeping the newest
 * value per name for the main thread. open() prepares the descriptor; then either start() runs
 * run() on a ReaderThread, or readAll() reads a regular file on the calling thread. Both pass
 * their bytes to takeBytes(), which cuts lines and hands each one to takeLine(). takeLine() parses
 * the line and merges it into `pending` under the mutex, setting hasPending, which take() checks
 * before it swaps `pending` out. The rejection counters are touched only on the reading side, and
 * they throttle the error lines.
 */
#include "UniformFeed.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ofLog.h"

// `pending` starts with room for kMaxNames entries; after a take() it holds whatever buffer the
// caller swapped in.
UniformFeed::UniformFeed() { pending.reserve(kMaxNames); }

bool UniformFeed::open(const std::string& source, std::string& error) {
  if (source == "-") {
    sourceName = "standard input";
    // F_DUPFD_CLOEXEC copies descriptor 0 onto the lowest free number from 3 up, marked
    // close-on-exec, so `input` holds a duplicate rather than standard input itself.
    input.reset(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3));
    if (!input) error = "standard input: " + std::string(std::strerror(errno));
    return static_cast<bool>(input);
  }
  sourceName = source;
  // Each failure names the source and the reason, and drops any descriptor already opened, so
  // `input` is empty after a false return.
  auto fail = [&](const std::string& why) {
    error = source + ": " + why;
    input.reset();
    return false;
  };
  // Opening a FIFO for reading alone would wait for a writer; O_NONBLOCK does not, and the
  // descriptor tells what the path is.
  input.reset(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!input) return fail(std::strerror(errno));
  struct stat info = {};
  if (fstat(input.get(), &info) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return fail("is a folder, not a file of values");
  if (S_ISFIFO(info.st_mode)) {
    // Reading and writing: there is always a writer (this one), so the FIFO neither ends nor
    // hangs up when a writer leaves.
    input.reset(::open(source.c_str(), O_RDWR | O_CLOEXEC));
    if (!input) return fail(std::strerror(errno));
  }
  return true;
}

bool UniformFeed::start() {
  if (!thread.start([this](ReaderThread& self) { run(self); })) return false;
  ofLogNotice("UniformFeed") << "uniforms: reading " << sourceName;
  return true;
}

// `values` is emptied before the check, so a false return leaves it empty. The swap gives
// `pending` the caller's old buffer, so the buffers pass back and forth. The relaxed store is
// enough because it is made under the same mutex that takeLine() holds.
bool UniformFeed::take(std::vector<UniformLine::Value>& values) {
  values.clear();
  if (!hasPending.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> hold(mutex);
  values.swap(pending);
  hasPending.store(false, std::memory_order_relaxed);
  return true;
}

void UniformFeed::run(ReaderThread& self) {
  char chunk[16 * 1024];
  std::string line;
  line.reserve(UniformLine::kMaxLineBytes);
  bool dropping = false;  // in a line too long to keep, until its newline
  for (;;) {
    // Any wake other than Readable means stop() was called or poll failed; the body returns at
    // once, without the final report.
    if (self.waitFor(input.get(), -1) != ReaderThread::Readable) return;
    const ssize_t got = read(input.get(), chunk, sizeof(chunk));
    // EAGAIN means there was nothing to read after all, so the loop goes back to waiting.
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      ofLogError("UniformFeed") << "uniforms: reading " << sourceName << ": "
                                << std::strerror(errno) << "; no more values are read";
      break;
    }
    if (got == 0) {
      if (!dropping) takeLine(line.data(), line.size());  // a last line without a newline
      ofLogNotice("UniformFeed") << "uniforms: end of " << sourceName << "; the values given stay";
      break;
    }
    takeBytes(chunk, static_cast<size_t>(got), line, dropping);
  }
  // Reached after a read error or the end: a count of bad lines still held back is printed before
  // the thread ends.
  reportQuietRejections();
}

// Example: with kMaxLineBytes bytes already held, one more byte that is not a newline sets
// `dropping`, logs the quoted start followed by "...", and clears `line`. The bytes after it are
// skipped, and the next newline ends the drop without taking a line. A line of exactly
// kMaxLineBytes bytes is still kept.
void UniformFeed::takeBytes(const char* bytes, size_t count, std::string& line, bool& dropping) {
  for (size_t i = 0; i < count; i++) {
    const char c = bytes[i];
    if (c == '\n') {
      if (!dropping) takeLine(line.data(), line.size());
      line.clear();
      dropping = false;
    } else if (dropping) {
      continue;
    } else if (line.size() < UniformLine::kMaxLineBytes) {
      line.push_back(c);
    } else {
      dropping = true;
      if (showsNextRejection()) {
        reject(UniformLine::quote(line.data(), UniformLine::kMaxQuoted) + "...",
               "longer than " + std::to_string(UniformLine::kMaxLineBytes) +
                   " bytes; dropped up to its newline");
      }
      line.clear();
    }
  }
}

bool UniformFeed::readAll(std::vector<UniformLine::Value>& values) {
  struct stat info = {};
  // A FIFO, a pipe or a terminal could block here or never end, so it is left unread and counts as
  // success, with `values` left as the caller gave it.
  if (fstat(input.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    ofLogNotice("UniformFeed") << "uniforms: " << sourceName
                               << " is not a file; its values come while the program runs and "
                                  "are not checked";
    return true;
  }
  char chunk[16 * 1024];
  std::string line;
  bool dropping = false;
  for (;;) {
    const ssize_t got = read(input.get(), chunk, sizeof(chunk));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ofLogError("UniformFeed") << "uniforms: reading " << sourceName << ": "
                                << std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    takeBytes(chunk, static_cast<size_t>(got), line, dropping);
  }
  if (!dropping) takeLine(line.data(), line.size());
  reportQuietRejections();
  // The values go out through take(), so each name keeps only its newest value; `rejections`
  // counts both the shown and the quiet refusals, so any bad line makes the result false.
  take(values);
  return rejections == 0;
}

void UniformFeed::takeLine(const char* line, size_t length) {
  const char* end = line + length;
  while (end > line && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) end--;
  if (end == line) return;  // a blank line says nothing
  UniformLine::Value value;
  std::string why;
  if (!UniformLine::parse(line, length, value, why)) {
    if (showsNextRejection()) reject(UniformLine::quote(line, length), why);
    return;
  }
  bool kept = true;
  {
    std::lock_guard<std::mutex> hold(mutex);
    // A linear search over at most kMaxNames entries; a name that is already waiting keeps its
    // slot.
    auto same = pending.begin();
    while (same != pending.end() && std::strcmp(same->name, value.name) != 0) ++same;
    if (same != pending.end()) {
      *same = value;  // the newest value of a name is the one that counts
    } else if (pending.size() < kMaxNames) {
      pending.push_back(value);
    } else {
      kept = false;
    }
    // The release store, made under the mutex, pairs with the acquire load in take(), so a take()
    // that sees true finds the value in `pending`.
    if (kept) hasPending.store(true, std::memory_order_release);
  }
  if (!kept) {
    if (showsNextRejection()) {
      reject(UniformLine::quote(line, length),
             std::to_string(kMaxNames) + " other names already wait for the next frame");
    }
    return;
  }
  // A good line ends a run of bad lines: the held-back count is printed, and the next bad lines
  // are shown again. A line refused for too many names does not get here.
  reportQuietRejections();
}

// Example with kShownInARow at 20: of 25 bad lines in a row, the first 20 are shown, with the
// notice after the 20th. The last 5 only raise quietRejections and `rejections`, and a good line
// then prints "5 more bad lines".
bool UniformFeed::showsNextRejection() {
  if (rejectedInARow < kShownInARow) return true;
  quietRejections++;
  rejections++;
  return false;
}

void UniformFeed::reject(const std::string& quoted, const char* why) {
  rejections++;
  ofLogError("UniformFeed") << "uniforms: " << quoted << " rejected: " << why;
  if (++rejectedInARow == kShownInARow) {
    ofLogError("UniformFeed") << "uniforms: " << kShownInARow
                              << " bad lines in a row; the next ones are counted, not shown, "
                                 "until a good one comes";
  }
}

void UniformFeed::reportQuietRejections() {
  if (quietRejections > 0) {
    ofLogError("UniformFeed") << "uniforms: " << quietRejections << " more bad lines were rejected";
  }
  rejectedInARow = 0;
  quietRejections = 0;
}
