/*
 * Tests the clock readings, timestamps and calendar getters, the data path resolution and string
 * splitting. Clock tests read the live process timer after a reset and check pure conversions of
 * seconds and microseconds. Data path tests run in a forked child from the /tmp working directory,
 * so the data path root starts unset and the resolved paths can be compared with the executable's
 * directory. Each child prints one line per result, and the parent compares the captured lines.
 */
#include "ofUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "ChildProcess.h"
#include "ofFileUtils.h"

// The reset must come first: the small upper bounds hold only just after it. The 120 ms sleep is
// checked with lower bounds only, because a sleep may overshoot.
TEST(Clock, ElapsedTimeStartsAtTheResetAndAdvances) {
  ofResetElapsedTimeCounter();
  EXPECT_LT(ofGetElapsedTimeMillis(), 50u);
  EXPECT_LT(ofGetElapsedTimef(), 0.05f);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_GE(ofGetElapsedTimeMillis(), 120u);
  EXPECT_GE(ofGetElapsedTimeMicros(), 120000u);
  EXPECT_GE(ofGetElapsedTimef(), 0.12f);
}

TEST(Clock, ArithmeticOnReadings) {
  // Microseconds are truncated to whole milliseconds.
  EXPECT_EQ(ofTimeMillisFrom(1, 999999), 1999u);
  // Traced: 1 s and 999999 µs give 1000 + 999 = 1999 ms, but 1999999 µs.
  EXPECT_EQ(ofTimeMicrosFrom(1, 999999), 1999999u);
  // Past the 32-bit boundaries: a build that kept these in 32 bits would wrap.
  EXPECT_EQ(ofTimeMillisFrom(2147484, 0), 2147484000u);             // > 2^31 ms
  EXPECT_EQ(ofTimeMicrosFrom(4295, 0), 4295000000u);                // > 2^32 µs
  EXPECT_EQ(ofTimeMillisFrom(1765843200, 123456), 1765843200123u);  // a 2025 date
  EXPECT_EQ(ofTimeMicrosFrom(1765843200, 123456), 1765843200123456u);
  EXPECT_FLOAT_EQ(ofMicrosToSecondsf(1500000), 1.5f);
  // After 24 hours the float seconds step by 1/128 s.
  EXPECT_EQ(ofMicrosToSecondsf(86400000000ull + 1000), 86400.0f);
}

TEST(Clock, TimestampAndCalendar) {
  const std::string stamp = ofGetTimestampString();
  // The default format is four year digits, five two-digit fields and three millisecond digits,
  // joined by dashes: 4 + 5 × 3 + 3 + 6 = 23 characters.
  EXPECT_EQ(stamp.size(), 23u);
  EXPECT_TRUE(std::regex_match(stamp, std::regex("\\d{4}(-\\d{2}){5}-\\d{3}"))) << stamp;
  EXPECT_EQ(ofGetTimestampString("%Y"), std::to_string(ofGetYear()));
  EXPECT_GE(ofGetMonth(), 1);
  EXPECT_LE(ofGetMonth(), 12);
  EXPECT_GE(ofGetWeekday(), 0);
  EXPECT_LE(ofGetWeekday(), 6);
  EXPECT_GE(ofGetDay(), 1);
  EXPECT_GT(ofGetUnixTime(), 1700000000);
}

TEST(DataPath, ResolvesBesideTheExecutableWhateverTheWorkingDirectory) {
  // In a child: the data path root is fixed once per process.
  ChildResult result = runInChild([] {
    // Moving away from the executable's folder shows that resolution does not follow the working
    // directory. Exit status 2 marks a failed chdir.
    if (chdir("/tmp") != 0) std::exit(2);
    const std::string exeDir = ofFilePath::getCurrentExeDir();
    const std::string resolved = ofToDataPath("LEDs.vert");
    std::cout << (resolved == exeDir + "data/LEDs.vert" ? "beside" : resolved) << std::endl;
    // A path that is already absolute comes back as it is, so resolving twice is harmless.
    std::cout << (ofToDataPath(resolved) == resolved ? "unchanged" : "twice") << std::endl;
    std::cout << ofToDataPath("/tmp/x.frag") << std::endl;
    // Per the expected lines, a drive-letter path is left as it is.
    std::cout << ofToDataPath("c:shader.vert") << std::endl;
    // The empty name resolves to the root folder itself, with its trailing slash.
    std::cout << (ofToDataPath("") == exeDir + "data/" ? "root" : "other") << std::endl;
  });
  ASSERT_TRUE(result.exited);
  // The test executable has no data folder beside it, and says so once, naming it.
  std::vector<std::string> lines = result.lines();
  ASSERT_FALSE(lines.empty());
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(lines.front().rfind("[ofUtils:error] no data folder: neither " +
                                    ofFilePath::getCurrentExeDir() + "data/ nor ",
                                0),
            0u)
      << lines.front();
  lines.erase(lines.begin());
  EXPECT_EQ(lines, (std::vector<std::string>{"beside", "unchanged", "/tmp/x.frag", "c:shader.vert",
                                             "root"}));
}

TEST(DataPath, RelativeRootAndDisabling) {
  ChildResult result = runInChild([] {
    if (chdir("/tmp") != 0) std::exit(2);
    ofSetDataPathRoot("assets/");
    // The second argument asks for an absolute path, so the relative root is joined to the working
    // directory /tmp.
    std::cout << ofToDataPath("a.txt", true) << std::endl;
    std::cout << ofToDataPath("a.txt") << std::endl;
    // Once disabled, names come back unchanged even when an absolute path is asked for.
    ofDisableDataPath();
    std::cout << ofToDataPath("a.txt", true) << std::endl;
  });
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.lines(),
            (std::vector<std::string>{"/tmp/assets/a.txt", "assets/a.txt", "a.txt"}));
}

TEST(Strings, SplitKeepsEmptyPiecesUnlessAsked) {
  EXPECT_EQ(ofSplitString("a  b", " "), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(ofSplitString("a  b", " ", true), (std::vector<std::string>{"a", "b"}));
  // The fourth argument trims each piece, so " a " and " b " become "a" and "b".
  EXPECT_EQ(ofSplitString(" a , b ", ",", false, true), (std::vector<std::string>{"a", "b"}));
}
