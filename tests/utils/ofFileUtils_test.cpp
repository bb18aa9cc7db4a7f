/*
 * Tests the openFrameworks file helpers: buffers and their line reader, path helpers, ofFile
 * modes, whole-file reads under a size limit, and replacing a file through a temporary one. Cases
 * that could hang, crash, kill a writer or change the process (a device read, a removed working
 * directory, a private mount) run in a child through runInChild or ChildProcess. Each such test
 * works in a TempFolder of its own.
 */
#include "ofFileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "ChildProcess.h"
#include "PrivateMount.h"
#include "TempFolder.h"
#include "ofUtils.h"

namespace fs = std::filesystem;

namespace {
std::string writeTemp(const std::string& name, const std::string& bytes) {
  // testing::TempDir() ends in a separator, so a bare name can be appended. The files are
  // overwritten on each run and never removed.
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
  // The byte just past the data is a zero, so the buffer can be read as a C string even though it
  // holds 3000 non-zero bytes.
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
  // size() still counts all 5 bytes. Only getText() stops at the first zero.
  EXPECT_EQ(buffer.getText(), "ab");
}

TEST(Buffer, LineReaderOverCrLfAndCrlf) {
  ofBuffer buffer(std::string("a\r\nb\nc"));
  // The input covers three line endings: CRLF, bare LF, and a last line with no ending at all.
  EXPECT_EQ(buffer.getFirstLine(), "a");
  EXPECT_EQ(buffer.getNextLine(), "b");
  EXPECT_EQ(buffer.getNextLine(), "c");
  EXPECT_TRUE(buffer.isLastLine());
  // Asking past the last line gives an empty string rather than failing.
  EXPECT_EQ(buffer.getNextLine(), "");

  // A lone CR also ends a line, and the trailing CR leaves no empty line after "y".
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
  // 11 bytes come back, so the terminator the buffer keeps was not written.
  EXPECT_EQ(ofBufferFromFile(path).size(), 11u);
}

TEST(FilePath, Helpers) {
  // Only one trailing slash is removed.
  EXPECT_EQ(ofFilePath::removeTrailingSlash("a//"), "a/");
  EXPECT_EQ(ofFilePath::addLeadingSlash("a"), "/a");
  EXPECT_EQ(ofFilePath::addLeadingSlash(""), "");
  EXPECT_EQ(ofFilePath::join("/x/", "data/"), "/x/data/");
  // With false the path is not taken relative to the data folder, and the directory keeps its
  // trailing slash.
  EXPECT_EQ(ofFilePath::getEnclosingDirectory("/home/user/demo/bin/demo", false),
            "/home/user/demo/bin/");
  EXPECT_EQ(ofFilePath::getCurrentExePath().find("utils_tests") != std::string::npos, true);
  EXPECT_EQ(ofFilePath::getCurrentWorkingDirectory().back(), '/');
}

TEST(File, ModesAndExistence) {
  const std::string path = testing::TempDir() + "ledglow_file.txt";
  // Removed first, so the missing case holds whatever an earlier run left behind.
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
  // "two" follows "one", so Append kept what WriteOnly wrote.
  reader >> first >> second;
  EXPECT_EQ(first, "one");
  EXPECT_EQ(second, "two");

  ofFile reference(path, ofFile::Reference);
  EXPECT_TRUE(reference.exists());
  // Reference mode names the file without opening it.
  EXPECT_FALSE(reference.is_open());
}

namespace {

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Each read runs in a child with a time limit: a reader that follows /dev/zero or waits on a pipe
// fails the case instead of the whole test program.
TEST(BufferFromFile, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse) {
  TempFolder folder("ledglow_bufferfromfile");
  folder.write("small.txt", "ten bytes.");
  // Exactly at the limit is read in full; one byte more is refused with size 0.
  fs::resize_file(folder.write("at_limit.txt", ""), OF_MAX_TEXT_FILE_SIZE);
  fs::resize_file(folder.write("over_limit.txt", ""), OF_MAX_TEXT_FILE_SIZE + 1);
  fs::create_symlink("/dev/zero", folder / "zero.frag");
  fs::create_symlink("/dev/urandom", folder / "urandom.frag");
  // A FIFO with no writer would block a plain open or read, which is why each case runs under a
  // time limit.
  ASSERT_EQ(mkfifo((folder / "pipe.frag").c_str(), 0600), 0);
  fs::create_directory(folder / "folder.frag");

  const std::string limit = std::to_string(OF_MAX_TEXT_FILE_SIZE);
  struct Case {
    const char* name;
    size_t size;
    std::string error;  // after the quoted path; empty: no error line
  };
  const Case cases[] = {
      {"small.txt", 10, ""},
      {"at_limit.txt", OF_MAX_TEXT_FILE_SIZE, ""},
      {"over_limit.txt", 0, " is larger than the limit of " + limit + " bytes; not read"},
      {"zero.frag", 0, " is not a regular file; not read"},
      {"urandom.frag", 0, " is not a regular file; not read"},
      {"pipe.frag", 0, " is not a regular file; not read"},
      {"folder.frag", 0, " is not a regular file; not read"},
      {"missing.frag", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string path = folder / c.name;
    const ChildResult result = runInChild(
        [&] {
          const unsigned size = ofBufferFromFile(path).size();
          std::cout << "size " << size << std::endl;
        },
        10);
    ASSERT_TRUE(result.exited) << c.name << (result.timedOut ? ": timed out" : "");
    EXPECT_TRUE(result.has("size " + std::to_string(c.size))) << c.name << "\n" << result.output;
    const std::string errorLine = "[ofBufferFromFile:error] \"" + path + "\"" + c.error;
    // A missing file gives size 0 with no error line from this reader, unlike the refused kinds.
    EXPECT_EQ(result.has(errorLine), !c.error.empty()) << c.name << "\n" << result.output;
    // No other error line of this reader may appear either: 0 or 1 lines in all.
    EXPECT_EQ(result.indexOfPrefix("[ofBufferFromFile:error]") >= 0, !c.error.empty()) << c.name;
  }
}

TEST(ReadWholeFile, TellsAFileThatCannotBeOpenedFromOneThatIsRefused) {
  TempFolder folder("ledglow_readwholefile");
  const std::string file = folder.write("eleven.bin", std::string("hello\0world", 11));
  ofBuffer buffer(std::string("kept"));
  std::string problem;

  EXPECT_EQ(ofReadWholeFile(folder / "missing", 100, buffer, problem),
            ofFileReadStatus::CannotOpen);
  // CannotOpen carries the system's error text.
  EXPECT_EQ(problem, "No such file or directory");
  EXPECT_EQ(ofReadWholeFile(file, 10, buffer, problem), ofFileReadStatus::Refused);
  EXPECT_EQ(problem, "is larger than the limit of 10 bytes");
  // A refused read leaves the buffer as it was.
  EXPECT_EQ(buffer.getText(), "kept");

  // A limit equal to the size (11) is allowed, and the embedded zero byte survives.
  ASSERT_EQ(ofReadWholeFile(file, 11, buffer, problem), ofFileReadStatus::Read);
  EXPECT_EQ(std::string(buffer.getBinaryBuffer(), buffer.size()), std::string("hello\0world", 11));
  EXPECT_EQ(buffer.getBinaryBuffer()[11], '\0');

  // Files under /proc report no size; they are read all the same.
  ASSERT_EQ(ofReadWholeFile("/proc/self/status", 1 << 20, buffer, problem), ofFileReadStatus::Read);
  EXPECT_NE(buffer.getText().find("Name:"), std::string::npos);
}

TEST(ReplaceFile, WritesThroughATemporaryFileAndKeepsLinksAndPermissions) {
  TempFolder folder("ledglow_replacefile");
  std::string problem;

  ASSERT_TRUE(ofReplaceFile(folder / "new.txt", "fresh", 5, problem)) << problem;
  EXPECT_EQ(readBytes(folder / "new.txt"), "fresh");

  const std::string old = folder.write("old.txt", "previous contents");
  chmod(old.c_str(), 0640);
  fs::create_symlink("old.txt", folder / "link.txt");
  // Replacing through a symlink writes the file the link points to and leaves the link in place.
  ASSERT_TRUE(ofReplaceFile(folder / "link.txt", "replaced", 8, problem)) << problem;
  EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
  EXPECT_EQ(readBytes(old), "replaced");
  // The new file gets the 0640 of the file it replaced, not the default mode.
  EXPECT_EQ(fs::status(old).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"link.txt", "new.txt", "old.txt"}))
      << "no temporary file is left behind";
}

TEST(ReplaceFile, RefusesDevicesAndMissingFoldersAndTouchesNothing) {
  TempFolder folder("ledglow_replacefile_refused");
  fs::create_symlink("/dev/full", folder / "full.png");
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {"/dev/full", "is not a regular file"},
      {folder / "full.png", "is not a regular file"},
      {folder / "absent/picture.png",
       "cannot create a temporary file beside it: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(ofReplaceFile(c.path, "data", 4, problem)) << c.path;
    EXPECT_EQ(problem, c.problem) << c.path;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_symlink(folder / "full.png"));
  // The folder holds only the link afterwards: nothing was created beside any target.
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"full.png"});
}

TEST(ReplaceFile, AFullFileSystemKeepsThePreviousFile) {
  if (!privateMountsAvailable()) GTEST_SKIP() << "no private mounts here (needs root)";
  TempFolder folder("ledglow_replacefile_full");
  const ChildResult result = runInChild([&] {
    // 64 KiB of space against a 256 KiB write forces ENOSPC partway. Exit 77 marks a mount that
    // failed even though the probe said mounts work.
    if (!mountTinyTmpfs(folder.path(), 64 * 1024)) _exit(77);
    const std::string target = folder / "picture.png";
    std::ofstream(target) << "the previous good file";
    std::string problem;
    const std::string large(256 * 1024, 'x');
    const bool replaced = ofReplaceFile(target, large.data(), large.size(), problem);
    std::cout << "replaced " << replaced << "\n" << problem << "\n" << readBytes(target) << "\n";
    for (const std::string& name : namesIn(folder.path())) std::cout << "entry " << name << "\n";
  });
  ASSERT_TRUE(result.exited) << result.output;
  ASSERT_EQ(result.exitStatus, 0) << result.output;
  // The bool prints as 0. The old content is intact and no temporary file is left in the folder.
  EXPECT_EQ(result.lines(),
            (std::vector<std::string>{"replaced 0", "writing failed: No space left on device",
                                      "the previous good file", "entry picture.png"}));
}

TEST(ReplaceFile, AWriterKilledMidWriteLeavesNoFileBesideTheTarget) {
  TempFolder folder("ledglow_replacefile_killed");
  const std::string target = folder / "snap.png";
  // 8 MiB per write, so a kill at 20, 35, 50, 65 or 80 ms is likely to land while a write is in
  // progress.
  const std::string data(8 * 1024 * 1024, 'x');
  for (int run = 0; run < 5; run++) {
    ChildProcess writer([&] {
      std::string problem;
      for (;;) ofReplaceFile(target, data.data(), data.size(), problem);
    });
    usleep(20000 + run * 15000);  // somewhere in a write: writing is nearly all it does
    writer.signal(SIGKILL);
    EXPECT_EQ(writer.finish().termSignal, SIGKILL);
  }
  // The next writer (the program's next start) finds whatever the killed ones left.
  std::string problem;
  // This call must clear anything the killed writers left: afterwards only the target is in the
  // folder.
  ASSERT_TRUE(ofReplaceFile(target, "whole", 5, problem)) << problem;
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"snap.png"});
  EXPECT_EQ(readBytes(target), "whole");
}

TEST(ReplaceFile, HiddenTemporariesOfWritersThatAreGoneAreRemoved) {
  // Where a file system has no unnamed files, a writer killed mid-write leaves ".NAME.PID-N".
  const pid_t goneWriter = fork();
  if (goneWriter == 0) _exit(0);
  ASSERT_GT(goneWriter, 0);
  // Reaped at once, so `goneWriter` is the pid of a process that has already exited.
  waitpid(goneWriter, nullptr, 0);
  const std::string gone = std::to_string(goneWriter);
  const std::string running = std::to_string(getpid());
  const std::string longName(250, 'n');
  // The 4 counts the leading ".", the "." before the pid and the "-0". With a NAME_MAX of 255 and
  // pid "12345" that is 1 + 246 + 1 + 5 + 2 = 255 characters.
  const std::string cutShort = "." + longName.substr(0, NAME_MAX - 4 - gone.size()) + "." + gone +
                               "-0";  // the name cut short to stay within NAME_MAX
  struct Case {
    std::string target;
    std::string entry;
    bool removed;
  };
  // Only a hidden entry named after this target, with the pid of a process that is gone and a "-N"
  // counter, is removed.
  const Case cases[] = {
      {"snap.png", ".snap.png." + gone + "-0", true},
      {"snap.png", ".snap.png." + gone + "-17", true},
      {longName, cutShort, true},
      {"snap.png", ".snap.png." + running + "-3", false},  // a writer still at work
      {"snap.png", ".other.png." + gone + "-0", false},    // another file's
      {"snap.png", ".snap.png." + gone, false},
      {"snap.png", ".snap.png.x-0", false},
      {"snap.png", "snap.png." + gone + "-0", false},  // not hidden
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // A fresh folder for each case, so one case's entry cannot affect another.
    TempFolder folder("ledglow_replacefile_stale");
    folder.write(c.entry, "left behind");
    std::string problem;
    ASSERT_TRUE(ofReplaceFile(folder / c.target, "whole", 5, problem)) << problem;
    EXPECT_EQ(fs::exists(folder / c.entry), !c.removed);
    EXPECT_EQ(readBytes(folder / c.target), "whole");
  }
}

TEST(FilePath, FitsSystemLimits) {
  const std::string component(255, 'c');
  std::string deep;  // 4095 characters in components of 255
  while (deep.size() + 256 < 4096) deep += "/" + component;
  // 15 components of 256 make 3840 characters. Adding "/" and 254 'd's brings the path to exactly
  // 4095.
  deep += "/" + std::string(4095 - deep.size() - 1, 'd');
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {"/tmp/picture.png", ""},
      {"relative/picture.png", ""},
      {"/" + component + "/x.png", ""},
      {deep, ""},
      {deep + "e", "is 4096 characters long; PATH_MAX allows 4095"},
      {std::string(5000, 'a'), "is 5000 characters long; PATH_MAX allows 4095"},
      {"/tmp/" + component + "c.png", "has a component of 260 characters; NAME_MAX allows 255"},
  };
  for (const Case& c : cases) {
    // Starts as "not set", so a path that fits is seen to clear the problem to "".
    std::string problem = "not set";
    EXPECT_EQ(ofFilePath::fitsSystemLimits(c.path, &problem), c.problem.empty())
        << c.path.size() << " characters";
    EXPECT_EQ(problem, c.problem) << c.path.size() << " characters";
  }
}

// A working directory that was removed: Poco::Path::current throws, the helper reports it.
TEST(FilePath, RemovedWorkingDirectoryGivesAnEmptyAnswerAndAnErrorLine) {
  TempFolder folder("ledglow_removed_cwd");
  const std::string removed = folder / "gone";
  fs::create_directory(removed);
  // Run in a child so the removal of the working directory never affects the test process itself.
  const ChildResult result = runInChild([&] {
    // Exit 77 marks a setup that failed, which is told apart from the helper's own failure.
    if (chdir(removed.c_str()) != 0 || rmdir(removed.c_str()) != 0) _exit(77);
    const std::string cwd = ofFilePath::getCurrentWorkingDirectory();
    std::cout << "cwd [" << cwd << "]" << std::endl;
  });
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_TRUE(result.has("cwd []")) << result.output;
  EXPECT_GE(result.indexOfPrefix("[ofFilePath:error] getCurrentWorkingDirectory: "), 0)
      << result.output;
}
