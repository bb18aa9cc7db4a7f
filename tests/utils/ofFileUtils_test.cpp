#include "ofFileUtils.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ofUtils.h"

namespace {
std::string writeTemp(const std::string& name, const std::string& bytes) {
  const std::string path = testing::TempDir() + name;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}
}  // namespace

TEST(Buffer, KeepsATerminatingZeroAfterItsData) {
  const std::string path = writeTemp("ledglow_3000.bin", std::string(3000, 'q'));
  ofBuffer buffer = ofBufferFromFile(path, true);
  EXPECT_EQ(buffer.size(), 3000u);
  EXPECT_EQ(buffer.getBinaryBuffer()[3000], '\0');

  ofBuffer empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.getText(), "");
  EXPECT_EQ(ofBufferFromFile(testing::TempDir() + "does_not_exist").size(), 0u);
}

TEST(Buffer, TextStopsAtAZeroByte) {
  const std::string path = writeTemp("ledglow_zero.bin", std::string("ab\0cd", 5));
  ofBuffer buffer = ofBufferFromFile(path, true);
  EXPECT_EQ(buffer.size(), 5u);
  EXPECT_EQ(buffer.getText(), "ab");
}

TEST(Buffer, LineReaderOverCrLfAndCrlf) {
  ofBuffer buffer(std::string("a\r\nb\nc"));
  EXPECT_EQ(buffer.getFirstLine(), "a");
  EXPECT_EQ(buffer.getNextLine(), "b");
  EXPECT_EQ(buffer.getNextLine(), "c");
  EXPECT_TRUE(buffer.isLastLine());
  EXPECT_EQ(buffer.getNextLine(), "");

  ofBuffer crOnly(std::string("x\ry\r"));
  EXPECT_EQ(crOnly.getFirstLine(), "x");
  EXPECT_EQ(crOnly.getNextLine(), "y");
  EXPECT_TRUE(crOnly.isLastLine());
}

TEST(Buffer, WritesItsDataWithoutTheTerminator) {
  const std::string path = testing::TempDir() + "ledglow_out.bin";
  ofBuffer buffer(std::string("hello"));
  buffer.append(" world", 6);
  EXPECT_TRUE(ofBufferToFile(path, buffer, true));
  EXPECT_EQ(ofBufferFromFile(path).getText(), "hello world");
  EXPECT_EQ(ofBufferFromFile(path).size(), 11u);
}

TEST(FilePath, Helpers) {
  EXPECT_EQ(ofFilePath::removeTrailingSlash("a//"), "a/");
  EXPECT_EQ(ofFilePath::addLeadingSlash("a"), "/a");
  EXPECT_EQ(ofFilePath::addLeadingSlash(""), "");
  EXPECT_EQ(ofFilePath::join("/x/", "data/"), "/x/data/");
  EXPECT_EQ(ofFilePath::getEnclosingDirectory("/home/user/demo/bin/demo", false),
            "/home/user/demo/bin/");
  EXPECT_EQ(ofFilePath::getCurrentExePath().find("utils_tests") != std::string::npos, true);
  EXPECT_EQ(ofFilePath::getCurrentWorkingDirectory().back(), '/');
}

TEST(File, ModesAndExistence) {
  const std::string path = testing::TempDir() + "ledglow_file.txt";
  std::remove(path.c_str());
  ofFile missing;
  EXPECT_FALSE(missing.open(path, ofFile::ReadOnly));
  EXPECT_FALSE(missing.exists());

  ofFile writer(path, ofFile::WriteOnly);
  EXPECT_TRUE(writer.good());
  writer << "one\n";
  writer.close();
  ofFile appender(path, ofFile::Append);
  appender << "two\n";
  appender.close();

  ofFile reader(path, ofFile::ReadOnly);
  EXPECT_TRUE(reader.exists());
  EXPECT_EQ(reader.path(), path);
  std::string first, second;
  reader >> first >> second;
  EXPECT_EQ(first, "one");
  EXPECT_EQ(second, "two");

  ofFile reference(path, ofFile::Reference);
  EXPECT_TRUE(reference.exists());
  EXPECT_FALSE(reference.is_open());
}
