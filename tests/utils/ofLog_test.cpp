/*
 * Tests for the logging module: which stream and layout each level uses, how control bytes are
 * escaped on console and file, module and global thresholds, auto-space, long printf messages, the
 * file header, whole lines under threads, and what happens when standard output is a full pipe.
 * Console tests go through captureConsole. The pipe and fork tests run the logger in a child
 * process whose standard output is an OutputPipe, read back with linesOf. The log level and
 * channel are global, so the LogTest fixture resets them before and after each test.
 */
#include "ofLog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "ofUtils.h"

namespace {

struct ConsoleOutput {
  std::string out;
  std::string err;
};

// Both streams are flushed before the captures are collected, so text still held in stdio buffers
// when `body` returns is counted.
ConsoleOutput captureConsole(const std::function<void()>& body) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  body();
  std::fflush(stdout);
  std::fflush(stderr);
  ConsoleOutput output;
  output.out = testing::internal::GetCapturedStdout();
  output.err = testing::internal::GetCapturedStderr();
  return output;
}

// A pipe for a child's standard output that the test reads only when it chooses to; `pages`
// sets its capacity (the smallest is one page).
struct OutputPipe {
  // F_SETPIPE_SZ is Linux-only and its result is ignored, so the capacity is at least what was
  // asked. With the default 16 pages that is 65536 bytes, and with 1 page it is 4096. If pipe()
  // fails, both descriptors stay -1.
  explicit OutputPipe(int pages = 16) {
    if (pipe(fds) != 0) return;
    fcntl(fds[1], F_SETPIPE_SZ, pages * 4096);
  }
  // Descriptors set to -1 by closeWriteEnd, or never opened, are skipped.
  ~OutputPipe() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  // In the child: its standard output.
  void becomeStandardOutput() {
    dup2(fds[1], STDOUT_FILENO);
    // The child drops its copy of the read end, so the test's copy is the only reader.
    close(fds[0]);
  }
  // In the test, once the child has it.
  void closeWriteEnd() {
    // End of file reaches the reader only when every write end is closed, so without this
    // read(true) would wait out its full timeout after the child ended.
    close(fds[1]);
    fds[1] = -1;
  }
  // What is there now, or everything up to the end when `untilEnd`.
  std::string read(bool untilEnd) {
    std::string text;
    char chunk[65536];
    for (;;) {
      pollfd readable = {fds[0], POLLIN, 0};
      // A timeout of 0 returns at once when nothing is waiting. With `untilEnd`, poll waits up to
      // 30 s for each chunk. A timeout or error ends the loop, and so does a read of 0 (end of
      // file).
      if (poll(&readable, 1, untilEnd ? 30000 : 0) <= 0) break;
      const ssize_t got = ::read(fds[0], chunk, sizeof(chunk));
      if (got <= 0) break;
      text.append(chunk, static_cast<size_t>(got));
    }
    return text;
  }
  int fds[2] = {-1, -1};
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline strips each '\n'. A last line without one is still kept, and empty text gives no
  // lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LogTest : public ::testing::Test {
 protected:
  // Every test starts on the console with all levels shown.
  void SetUp() override {
    ofLogToConsole();
    ofSetLogLevel(OF_LOG_VERBOSE);
  }
  void TearDown() override {
    ofLogToConsole();
    ofSetLogLevel(OF_LOG_NOTICE);
    ofLog::setAutoSpace(false);
  }
};

}  // namespace

// Each case is captured on its own. Error and fatal error go to standard error and the rest to
// standard output. Module "OF" prints no module name ("[notice]"), while an empty module still
// prints the colon ("[:notice]").
TEST_F(LogTest, ConsoleLayoutOnTheRightStream) {
  struct Case {
    std::function<void()> log;
    std::string expected;
    bool onStderr;
  };
  const Case cases[] = {
      {[] { ofLogVerbose("ofAppRunner") << "sighandler : Signal handled " << 2; },
       "[ofAppRunner:verbose] sighandler : Signal handled 2\n", false},
      {[] { ofLogNotice("OF") << "text"; }, "[notice] text\n", false},
      {[] { ofLogNotice("") << "text"; }, "[:notice] text\n", false},
      {[] { ofLogWarning("m") << "careful"; }, "[m:warning] careful\n", false},
      {[] { ofLogError("m") << "bad"; }, "[m:error] bad\n", true},
      {[] { ofLogFatalError("m") << "worse"; }, "[m:fatal error] worse\n", true},
      // One string and nothing streamed: the string is the message, module "OF".
      {[] { ofLogWarning("just a message"); }, "[warning] just a message\n", false},
      {[] { ofLogError("m", "direct"); }, "[m:error] direct\n", true},
      {[] { ofLog bare(OF_LOG_NOTICE); }, "[notice] OF\n", false},
      {[] { ofLog(OF_LOG_WARNING, "value %d", 5); }, "[warning] value 5\n", false},
      {[] { ofLog(OF_LOG_ERROR, "%s!", "printf"); }, "[error] printf!\n", true},
      // Signal handlers write through the same layout, threshold tested beforehand.
      {[] {
         // The signal-handler path is expected to give exactly the same text as the streamed
         // verbose line in the first case.
         ofLog::writeAsyncSignalSafe(OF_LOG_VERBOSE, "ofAppRunner",
                                     "sighandler : Signal handled 2");
       },
       "[ofAppRunner:verbose] sighandler : Signal handled 2\n", false},
      {[] { ofLog::writeAsyncSignalSafe(OF_LOG_FATAL_ERROR, "OF", "crash"); },
       "[fatal error] crash\n", true},
  };
  // Each case must put its exact text on its stream and nothing at all on the other one.
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
    const Case& c = cases[i];
    ConsoleOutput output = captureConsole(c.log);
    EXPECT_EQ(c.onStderr ? output.err : output.out, c.expected) << "case " << i;
    EXPECT_EQ(c.onStderr ? output.out : output.err, "") << "case " << i;
  }
}

// Each message goes through both the console and the file channel. Control bytes become lowercase
// "\xNN": CR 0x0d becomes "\x0d", and DEL, NUL and both UTF-8 bytes of a C1 control are escaped.
// Tab, newline and non-control UTF-8 such as é or a no-break space are kept unchanged.
TEST_F(LogTest, ControlBytesFromOutsideAreEscapedOnEveryChannel) {
  struct Case {
    std::string message;
    std::string written;
  };
  const Case cases[] = {
      {"plain words", "plain words"},
      {"LEDGLOW_LOG=\x1b]0;x\x07", "LEDGLOW_LOG=\\x1b]0;x\\x07"},
      {"over\rwritten\x7f", "over\\x0dwritten\\x7f"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"csi \xc2\x9b"
       "2J",
       "csi \\xc2\\x9b2J"},                              // C1 as UTF-8
      {"caf\xc3\xa9 \xc2\xa0", "caf\xc3\xa9 \xc2\xa0"},  // letters and a no-break space stay
      {"tab\tand\nnewline", "tab\tand\nnewline"},
  };
  TempFolder folder("ofLog_escape");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    ofLogToConsole();
    const ConsoleOutput output = captureConsole([&] { ofLogNotice("m") << c.message; });
    EXPECT_EQ(output.out, "[m:notice] " + c.written + "\n");
    // Opening without append starts a new file for each case, and the file layout is "module:
    // level: " rather than brackets.
    ofLogToFile(folder / "log.txt", false);
    ofLogNotice("m") << c.message;
    ofLogToConsole();
    EXPECT_NE(readFile(folder / "log.txt").find("m: notice: " + c.written + "\n"),
              std::string::npos);
  }
}

// A module threshold overrides the global one in both directions. "x" at verbose shows while the
// global level is notice, and "ofShader" at error hides a warning while the global level is
// verbose.
TEST_F(LogTest, GlobalAndModuleThresholds) {
  ofSetLogLevel(OF_LOG_NOTICE);
  EXPECT_EQ(captureConsole([] { ofLogVerbose("x") << "hidden"; }).out, "");
  ofSetLogLevel("x", OF_LOG_VERBOSE);
  EXPECT_EQ(captureConsole([] { ofLogVerbose("x") << "shown"; }).out, "[x:verbose] shown\n");

  ofSetLogLevel(OF_LOG_VERBOSE);
  ofSetLogLevel("ofShader", OF_LOG_ERROR);
  ConsoleOutput output = captureConsole([] {
    ofLogWarning("ofShader") << "hidden";
    ofLogWarning() << "shown";
  });
  EXPECT_EQ(output.out, "[warning] shown\n");
  // 7 is outside the level enum, so no name is expected.
  EXPECT_EQ(ofGetLogLevelName(static_cast<ofLogLevel>(7)), "");
  EXPECT_EQ(ofGetLogLevelName(OF_LOG_SILENT), "silent");
}

TEST_F(LogTest, PaddingAndAutoSpace) {
  // Without auto-space the values are joined as they are.
  EXPECT_EQ(captureConsole([] { ofLogNotice() << 1 << 2; }).out, "[notice] 12\n");
  ofLog::setAutoSpace(true);
  // With auto-space, a space follows every streamed item, the last one included: "1 2 ".
  EXPECT_EQ(captureConsole([] { ofLogNotice() << 1 << 2; }).out, "[notice] 1 2 \n");
}

// 20000 characters checks that the printf path, both through ofLog and through ofVAArgsToString,
// returns the whole text. A null format gives an empty string.
TEST_F(LogTest, LongPrintfMessagesArriveWhole) {
  const std::string longText(20000, 'x');
  ConsoleOutput output = captureConsole([&] { ofLog(OF_LOG_NOTICE, "%s|", longText.c_str()); });
  EXPECT_EQ(output.out, "[notice] " + longText + "|\n");
  EXPECT_EQ(ofVAArgsToString("%s|", longText.c_str()), longText + "|");
  EXPECT_EQ(ofVAArgsToString(nullptr), "");
}

TEST_F(LogTest, FileChannelHeaderAndLines) {
  const std::string path = testing::TempDir() + "ledglow_log_test.txt";
  ofLogToFile(path, false);
  ofLogVerbose("ofAppRunner") << "sighandler : Signal handled " << 2;
  ofLog(OF_LOG_VERBOSE, "OF app is being terminated!");
  ofLog(OF_LOG_WARNING, "value %d", 5);
  ofLogToConsole();  // closes the file

  std::vector<std::string> lines;
  std::istringstream in(readFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Two empty lines, one header line, then the three messages.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  // The header is 39 dashes, two spaces, then year-month-day-hour-minute-second-millisecond.
  EXPECT_TRUE(std::regex_match(
      lines[2], std::regex("-{39}  \\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}")))
      << lines[2];
  // Unlike the console, the file spells the module out, "OF" included (as in the next two lines).
  EXPECT_EQ(lines[3], "ofAppRunner: verbose: sighandler : Signal handled 2");
  EXPECT_EQ(lines[4], "OF: verbose: OF app is being terminated!");
  EXPECT_EQ(lines[5], "OF: warning: value 5");

  // Appending keeps what was there and adds another header.
  ofLogToFile(path, true);
  ofLogNotice("m") << "again";
  ofLogToConsole();
  // The old last line is followed by the two empty lines and dashes of a new header, which proves
  // that appending kept the earlier content.
  EXPECT_NE(readFile(path).find("OF: warning: value 5\n\n\n---"), std::string::npos);
}

// Two threads each log 200 lines of 200 copies of one letter. A line mixing letters would show
// interleaving, and a count other than 400 would show lost or merged lines.
TEST_F(LogTest, LinesFromTwoThreadsNeverInterleave) {
  const std::string path = testing::TempDir() + "ledglow_log_threads.txt";
  ofLogToFile(path, false);
  auto writer = [](char letter) {
    const std::string text(200, letter);
    for (int i = 0; i < 200; i++) ofLogNotice("t") << text;
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  ofLogToConsole();
  std::istringstream in(readFile(path));
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("t: notice: ", 0) != 0) continue;
    // 11 is the length of "t: notice: ".
    const std::string text = line.substr(11);
    EXPECT_EQ(text, std::string(200, text[0]));
    count++;
  }
  EXPECT_EQ(count, 400);
}

// The pipe holds one page, while 1000 lines of about 60 bytes each come to tens of kilobytes, so
// most lines cannot fit. The child must get through all of them without the test reading. Once the
// test drains the pipe, the next output must be one warning counting exactly the lines that did
// not fit whole, followed by the later lines.
TEST_F(LogTest, AFullPipeCostsLinesNeverTheCallerAndTheLossIsReportedOnce) {
  OutputPipe output(1);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const int kLines = 1000;
  const std::string dots(40, '.');
  ChildProcess child([&] {
    output.becomeStandardOutput();
    // Closing its copy of the write end means the read below depends only on the test's end.
    close(go[1]);
    for (int i = 0; i < kLines; i++) ofLogNotice("full") << "line " << i << dots;
    std::cerr << "logged" << std::endl;  // standard error: what the test collects
    char emptied;
    // Blocks until the test has emptied the pipe and written one byte.
    if (::read(go[0], &emptied, 1) != 1) return;
    ofLogNotice("full") << "after";
    ofLogNotice("full") << "and again";
  });
  output.closeWriteEnd();
  close(go[0]);
  ASSERT_TRUE(child.waitForOutput("logged", 30)) << "the caller was kept waiting";
  // Takes only what is in the pipe now, which empties it before the child logs again.
  std::string received = output.read(false);
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  close(go[1]);
  ChildResult result = child.finish();
  EXPECT_TRUE(result.exited);
  // The child has exited and its write end with it, so this reads everything up to end of file.
  received += output.read(true);

  // The lines that fitted, whole and in order; the count of the others; the later lines.
  const std::vector<std::string> lines = linesOf(received);
  int whole = 0;
  while (whole < static_cast<int>(lines.size()) &&
         lines[whole] == "[full:notice] line " + std::to_string(whole) + dots) {
    whole++;
  }
  // Some lines fitted and some did not, so kLines - whole is the count the warning must give.
  ASSERT_GT(whole, 0);
  ASSERT_LT(whole, kLines);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + whole, lines.end()),
            (std::vector<std::string>{
                "[ofLog:warning] " + std::to_string(kLines - whole) + " log lines dropped",
                "[full:notice] after", "[full:notice] and again"}));
}

TEST_F(LogTest, AReaderThatKeepsUpGetsEveryLongLineWhole) {
  // Each line is several times the pipe's capacity: written in pieces as the reader makes room.
  // Keeping up means that each line finds room when it starts (a line that finds none is
  // dropped at once): on a busy machine the reader may still be behind, so the writer waits.
  OutputPipe output;
  // The 16-page pipe holds 65536 bytes, so each 300000- or 200000-byte line needs several drains
  // while it is being written.
  ChildProcess child([&] {
    output.becomeStandardOutput();
    const auto waitForRoom = [] {
      pollfd room = {STDOUT_FILENO, POLLOUT, 0};
      poll(&room, 1, 30000);
    };
    for (int i = 0; i < 10; i++) {
      waitForRoom();
      ofLogNotice("long") << std::string(300000, static_cast<char>('a' + i));
      waitForRoom();
      ofLog(OF_LOG_WARNING, "%s", std::string(200000, static_cast<char>('A' + i)).c_str());
    }
  });
  output.closeWriteEnd();
  // This read runs while the child writes, so it is the reader that keeps up. It ends at end of
  // file once the child exits.
  const std::vector<std::string> lines = linesOf(output.read(true));
  ChildResult result = child.finish();
  EXPECT_TRUE(result.exited);
  ASSERT_EQ(lines.size(), 20u);
  for (int i = 0; i < 10; i++) {
    // Lines alternate between the streamed notice and the printf warning, each one a single letter
    // throughout.
    EXPECT_EQ(lines[2 * i], "[long:notice] " + std::string(300000, static_cast<char>('a' + i)));
    EXPECT_EQ(lines[2 * i + 1], "[warning] " + std::string(200000, static_cast<char>('A' + i)));
  }
}

// Standard output is a one-page pipe that is never read, so the 500 lines overflow it. The count
// of dropped lines must appear at exit on standard error, which lands in result.output, and it
// must be at least 1.
TEST_F(LogTest, LinesLostAtTheEndAreCountedAtExitOnTheOtherStream) {
  ChildResult result = runInChild([] {
    // Standard output a pipe that stays full: this process holds its only reader to the end
    // (never closed, and reachable, so no leak either).
    static OutputPipe* output = new OutputPipe(1);
    // A write end whose read end is still open blocks or fills rather than failing with EPIPE, so
    // lines are dropped for lack of room, not for lack of a reader.
    dup2(output->fds[1], STDOUT_FILENO);
    for (int i = 0; i < 500; i++) ofLogNotice("full") << "line " << i << std::string(40, '.');
  });
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(std::regex_search(
      result.output,
      std::regex("\\[ofLog:error\\] [1-9][0-9]* log lines dropped from standard output\n")))
      << result.output;
}

TEST_F(LogTest, AForkedChildWritesWhereItsOwnStandardOutputGoes) {
  ofLogNotice("parent") << "before the fork";  // the parent's stream is set up first
  ChildResult result = runInChild([] { ofLogNotice("child") << "after the fork"; });
  // Only the child's line may appear. The parent's line from before the fork must not be written
  // again into the child's output.
  EXPECT_EQ(result.output, "[child:notice] after the fork\n");
}
