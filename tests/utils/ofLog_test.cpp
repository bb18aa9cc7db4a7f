#include "ofLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "ofUtils.h"

namespace {

struct ConsoleOutput {
  std::string out;
  std::string err;
};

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

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LogTest : public ::testing::Test {
 protected:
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
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
    const Case& c = cases[i];
    ConsoleOutput output = captureConsole(c.log);
    EXPECT_EQ(c.onStderr ? output.err : output.out, c.expected) << "case " << i;
    EXPECT_EQ(c.onStderr ? output.out : output.err, "") << "case " << i;
  }
}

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
  EXPECT_EQ(ofGetLogLevelName(static_cast<ofLogLevel>(7)), "");
  EXPECT_EQ(ofGetLogLevelName(OF_LOG_SILENT), "silent");
}

TEST_F(LogTest, PaddingAndAutoSpace) {
  EXPECT_EQ(captureConsole([] { ofLogNotice() << 1 << 2; }).out, "[notice] 12\n");
  ofLog::setAutoSpace(true);
  EXPECT_EQ(captureConsole([] { ofLogNotice() << 1 << 2; }).out, "[notice] 1 2 \n");
}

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
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_TRUE(std::regex_match(
      lines[2], std::regex("-{39}  \\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}")))
      << lines[2];
  EXPECT_EQ(lines[3], "ofAppRunner: verbose: sighandler : Signal handled 2");
  EXPECT_EQ(lines[4], "OF: verbose: OF app is being terminated!");
  EXPECT_EQ(lines[5], "OF: warning: value 5");

  // Appending keeps what was there and adds another header.
  ofLogToFile(path, true);
  ofLogNotice("m") << "again";
  ofLogToConsole();
  EXPECT_NE(readFile(path).find("OF: warning: value 5\n\n\n---"), std::string::npos);
}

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
    const std::string text = line.substr(11);
    EXPECT_EQ(text, std::string(200, text[0]));
    count++;
  }
  EXPECT_EQ(count, 400);
}
