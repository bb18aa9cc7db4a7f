// --uniforms' reader: values reach the frame loop newest-first per name; every bad line is one
// error line that quotes it, until the rest are only counted; a line without end is dropped as
// it comes; a FIFO never holds the opening and outlives its writers; a file is read to its end;
// what cannot be read at all is a start-up error. Waits are bounded polls of take().
#include "UniformFeed.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "ofUniqueFd.h"

namespace {

using Values = std::vector<UniformLine::Value>;

// Polls until `done` holds for what came so far, or `seconds` passed.
template <typename Done>
bool waitFor(Done done, double seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Takes from the feed into `seen`, newest value per name, until `name` has `count` values.
bool waitForValue(UniformFeed& feed, Values& seen, const char* name, float first) {
  Values taken;
  taken.reserve(UniformFeed::kMaxNames);
  return waitFor([&] {
    if (feed.take(taken)) seen.insert(seen.end(), taken.begin(), taken.end());
    for (const UniformLine::Value& value : seen) {
      if (std::strcmp(value.name, name) == 0 && value.values[0] == first) return true;
    }
    return false;
  });
}

int countContaining(const LogCapture& log, const std::string& piece) {
  int count = 0;
  for (const std::string& line : log.lines()) count += line.find(piece) != std::string::npos;
  return count;
}

void writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    ASSERT_GT(wrote, 0) << std::strerror(errno);
    done += static_cast<size_t>(wrote);
  }
}

}  // namespace

TEST(UniformFeedTest, AFifoNeverHoldsTheOpeningAndOutlivesItsWriters) {
  LogCapture log;
  TempFolder folder("UniformFeedFifo");
  const std::string fifo = folder / "values";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  UniformFeed feed;
  std::string error;
  ASSERT_TRUE(feed.open(fifo, error)) << error;  // no writer yet: it must not wait for one
  ASSERT_TRUE(feed.start());
  Values seen;
  for (int writer = 1; writer <= 3; writer++) {
    ofUniqueFd out(open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(out);
    writeAll(out.get(), "u_writer," + std::to_string(writer) + "\n");
    ASSERT_TRUE(waitForValue(feed, seen, "u_writer", static_cast<float>(writer))) << log.text();
  }  // each writer leaves before the next comes
  EXPECT_EQ(countContaining(log, "end of"), 0) << log.text();
}

TEST(UniformFeedTest, BadLinesAreQuotedUntilTooManyInARowAndLongLinesAreDroppedAsTheyCome) {
  LogCapture log;
  TempFolder folder("UniformFeedLines");
  std::string input = "u_a,1\n\n   \r\nu_b,1,2,3,4\nu_a,7\n";  // u_a's newest value is 7
  input += "u_bad,nan\n";
  input += std::string(1024 * 1024, 'z') + "\n";  // 1 MB without a newline until its end
  input += "u_after,5\n";                         // a good line resets the count in a row
  for (int i = 0; i < UniformFeed::kShownInARow + 5; i++)
    input += "junk " + std::to_string(i) + "\n";
  input += "u_last,9";  // no newline before the end
  const std::string file = folder.write("values.txt", input);
  UniformFeed feed;
  std::string error;
  ASSERT_TRUE(feed.open(file, error)) << error;
  ASSERT_TRUE(feed.start());
  Values seen;
  ASSERT_TRUE(waitForValue(feed, seen, "u_last", 9)) << log.text();
  ASSERT_TRUE(waitFor([&] { return log.contains("end of " + file); })) << log.text();

  float a = 0;
  int bCount = 0;
  for (const UniformLine::Value& value : seen) {
    if (std::strcmp(value.name, "u_a") == 0) a = value.values[0];
    if (std::strcmp(value.name, "u_b") == 0) bCount = value.count;
  }
  EXPECT_EQ(a, 7);
  EXPECT_EQ(bCount, 4);
  EXPECT_TRUE(
      log.contains("[UniformFeed:error] uniforms: \"u_bad,nan\" rejected: value 1 is not "
                   "a finite float"))
      << log.text();
  EXPECT_TRUE(log.contains("[UniformFeed:error] uniforms: \"" + std::string(60, 'z') +
                           "\"... rejected: longer than 1024 bytes; dropped up to its newline"))
      << log.text();
  EXPECT_TRUE(log.contains("\"junk 0\" rejected: no value")) << log.text();
  EXPECT_EQ(countContaining(log, "\"junk "), UniformFeed::kShownInARow);
  EXPECT_TRUE(log.contains("uniforms: 20 bad lines in a row; the next ones are counted"))
      << log.text();
  EXPECT_TRUE(log.contains("uniforms: 5 more bad lines were rejected")) << log.text();
  EXPECT_EQ(countContaining(log, "uniforms: "), 1 + 2 + UniformFeed::kShownInARow + 1 + 1 + 1)
      << "reading, two bad lines, the junk shown, the note, the count, the end; got:\n"
      << log.text();
}

TEST(UniformFeedTest, TenMegabytesOfRandomBytesAreReadToTheEndInBoundedLines) {
  LogCapture log;
  TempFolder folder("UniformFeedRandom");
  std::mt19937 random(19);
  std::string bytes(10 * 1024 * 1024, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  const std::string file = folder.write("random.bin", bytes);
  UniformFeed feed;
  std::string error;
  ASSERT_TRUE(feed.open(file, error)) << error;
  ASSERT_TRUE(feed.start());
  ASSERT_TRUE(waitFor([&] { return log.contains("end of " + file); }, 120)) << log.text();
  for (const std::string& line : log.lines()) {
    EXPECT_LT(line.size(), 400u) << "a message quotes a bounded piece of a line";
    for (char c : line) EXPECT_TRUE(c >= 32 && c < 127) << "escaped: " << line;
  }
  EXPECT_LE(log.lines().size(), 40u) << log.text();
}

TEST(UniformFeedTest, WhatCannotBeReadIsAnErrorAtOpening) {
  TempFolder folder("UniformFeedOpen");
  struct Case {
    std::string source;
    std::string error;
  };
  const Case cases[] = {
      {folder / "missing", folder / "missing" + ": No such file or directory"},
      {folder.path(), folder.path() + ": is a folder, not a file of values"},
  };
  for (const Case& c : cases) {
    UniformFeed feed;
    std::string error;
    EXPECT_FALSE(feed.open(c.source, error));
    EXPECT_EQ(error, c.error);
  }
}
