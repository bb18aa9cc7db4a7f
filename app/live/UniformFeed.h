// UniformFeed: --uniforms FILE|-. Reads lines "name,v1[,v2[,v3[,v4]]]" from a file, a FIFO or
// standard input on its own thread and keeps the newest values per name for the frame loop,
// which takes them at the start of a frame; the frame loop never waits for the reader.
// Every bad line is refused with an error line that quotes it (UniformLine); after
// kShownInARow bad lines in a row the rest are only counted, until a good line comes or the
// input ends. A line longer than UniformLine::kMaxLineBytes is dropped as it comes, up to its
// newline, so memory stays bounded whatever is fed.
// A FIFO is opened for reading and writing: opening it does not wait for a writer, and the
// feed goes on when a writer leaves and the next one comes. A regular file and standard input
// are read to their end; the values stay as they were then.
// Limits: at most kMaxNames names wait for a frame at once; a line for another name is
// refused until the frame takes them.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "ReaderThread.h"
#include "UniformLine.h"
#include "ofUniqueFd.h"

class UniformFeed {
 public:
  static constexpr size_t kMaxNames = 64;
  static constexpr int kShownInARow = 20;

  UniformFeed();

  // Opens `source` ("-": standard input) without blocking; false with `error` set ("values:
  // No such file or directory") when it cannot be read.
  bool open(const std::string& source, std::string& error);
  // Starts the reader; false (logged) when no thread can be had.
  bool start();
  // Instead of start(), for --check: reads a regular file (standard input too, when it is one) to
  // its end on the calling thread, into `values`; false when a line was refused. A FIFO, a pipe
  // or a terminal is not read (said in a notice): its values come while the program runs.
  bool readAll(std::vector<UniformLine::Value>& values);

  // Main thread: swaps the values that came since the last call into `values` (emptied first;
  // give it a capacity of kMaxNames and nothing is allocated). One atomic load when none came.
  bool take(std::vector<UniformLine::Value>& values);

  UniformFeed(const UniformFeed&) = delete;
  UniformFeed& operator=(const UniformFeed&) = delete;

 private:
  void run(ReaderThread& thread);
  // The bytes read, into lines; `line` holds the one begun, `dropping` says it is too long.
  void takeBytes(const char* bytes, size_t count, std::string& line, bool& dropping);
  void takeLine(const char* line, size_t length);
  void reject(const std::string& quoted, const char* why);
  void reject(const std::string& quoted, const std::string& why) { reject(quoted, why.c_str()); }
  bool showsNextRejection();
  void reportQuietRejections();

  std::string sourceName;  // for messages: the file as given, or "standard input"
  ofUniqueFd input;
  int rejectedInARow = 0;
  long quietRejections = 0;
  long rejections = 0;  // in all
  std::mutex mutex;
  std::vector<UniformLine::Value> pending;  // under mutex, one per name
  std::atomic<bool> hasPending{false};
  ReaderThread thread;  // last: stopped before the members it uses go
};
