// Whole-program tests of bad files and paths: the shipped binary, headless, with a shader file
// that never ends, snapshot paths beyond the system's limits, snapshots onto a full file system
// or a device, and a working directory that was removed. Each must be reported by a log line
// while the display goes on and ends with status 0; none may hang, abort or claim a snapshot it
// did not write.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PrivateMount.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* const kSnapshotFailed = "[ofAppEGLWindow:error] snapshot: could not write ";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The most memory the process has held so far, in bytes (VmHWM); 0 if it cannot be read.
long peakMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kilobytes = 0;
      status >> kilobytes;
      return kilobytes * 1024;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// `depth` folders of 200 characters below `base`, then a file name.
std::string deepPath(const std::string& base, int depth, const std::string& name) {
  std::string path = base;
  for (int i = 0; i < depth; i++) path += "/" + std::string(200, 'd');
  return path + "/" + name;
}

// Asks for a snapshot that cannot be written: the failure must be logged, and the display must
// go on (a later request is answered too).
void expectFailedSnapshotRequest(ChildProcess& child) {
  for (int request = 0; request < 2; request++) {
    const size_t before = child.output().size();
    child.signal(SIGUSR1);
    EXPECT_TRUE(child.waitForOutput(kSnapshotFailed, 60, before)) << child.output();
  }
}

}  // namespace

// LEDs.frag links to a device that never ends: the file is refused at once, the program draws
// as with any fragment shader that fails, and its memory stays small.
TEST(LedglowFiles, ShaderFileThatNeverEndsIsRefused) {
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    SCOPED_TRACE(device);
    TempFolder folder("ledglow_endless_shader");
    const std::string binary = installCopy(folder, kShippedFile, nullptr);
    fs::create_symlink(device, folder / "data/LEDs.frag");
    ChildProcess child(binary, {},
                       offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + folder / "snap.png"}));
    ASSERT_TRUE(child.waitForOutput(kLedglowReady, 10)) << child.output();
    ASSERT_TRUE(waitForAFrame(child)) << child.output();
    const long peak = peakMemory(child.pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 300L << 20);
    child.signal(SIGINT);
    const ChildResult result = child.finish(60);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 0);
    expectInOrder(result, {"[ofBufferFromFile:error] \"" + folder / "data/LEDs.frag" +
                               "\" is not a regular file; not read",
                           "[error] Could not load shader of type GL_FRAGMENT_SHADER from file "
                           "LEDs.frag",
                           "[verbose] OF app is being terminated!"});
  }
}

// FreeImage's message buffer once overflowed on such paths: the abort began the exit, whose own
// snapshot aborted again, and only SIGKILL ended the process.
TEST(LedglowFiles, SnapshotPathBeyondTheSystemsLimitsTurnsSnapshotsOff) {
  TempFolder folder("ledglow_long_snapshot");
  const std::string longPath = folder / std::string(5000, 's') + ".png";
  const std::string deep = deepPath(folder.path(), 25, "snap.png");
  struct Case {
    const char* name;
    std::string path;
  };
  for (const Case& c : {Case{"5000 characters", longPath}, Case{"deep", deep}}) {
    SCOPED_TRACE(c.name);
    ChildProcess child(ledglowBinary(), {}, offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + c.path}));
    ASSERT_TRUE(child.waitForOutput(kLedglowReady, 60)) << child.output();
    child.signal(SIGINT);
    const ChildResult result = child.finish(60);
    ASSERT_TRUE(result.exited) << (result.timedOut ? "hung" : "signal ")
                               << (result.timedOut ? 0 : result.termSignal);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(
        result.has("[ofAppEGLWindow:error] snapshots are off: the path in "
                   "LEDGLOW_SNAPSHOT is " +
                   std::to_string(c.path.size()) + " characters long; PATH_MAX allows 4095"))
        << result.output;
    EXPECT_EQ(lineContaining(result, "snapshots go to"), -1);
    EXPECT_EQ(lineContaining(result, "snapshot: could not write"), -1);
  }
}

// A device takes no picture file: every request, and the one at exit, is an error, and the
// device and the link to it stay as they were.
TEST(LedglowFiles, SnapshotOntoDevFullIsAnError) {
  TempFolder folder("ledglow_full_snapshot");
  fs::create_symlink("/dev/full", folder / "snap.png");
  for (const std::string& target : {std::string("/dev/full"), folder / "snap.png"}) {
    SCOPED_TRACE(target);
    ChildProcess child(ledglowBinary(), {}, offscreenEnvironment({"LEDGLOW_SNAPSHOT=" + target}));
    ASSERT_TRUE(child.waitForOutput(kLedglowReady, 60)) << child.output();
    expectFailedSnapshotRequest(child);
    child.signal(SIGINT);
    const ChildResult result = child.finish(60);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(countLines(result, kSnapshotFailed + target), 3) << result.output;
    EXPECT_EQ(lineContaining(result, "snapshot written"), -1) << result.output;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_symlink(folder / "snap.png"));
}

// On a file system too small for the picture the snapshot fails as a whole: the previous good
// file is left as it was. The program runs in a mount namespace of its own, whose files the
// test reaches through /proc/<pid>/root.
TEST(LedglowFiles, SnapshotOntoAFullFileSystemKeepsThePreviousOne) {
  if (!privateMountsAvailable()) GTEST_SKIP() << "no private mounts here (needs root)";
  TempFolder folder("ledglow_tmpfs_snapshot");
  const std::string snapshot = folder / "snap.png";
  const std::string previous = "the previous good snapshot";
  const std::string binary = ledglowBinary();
  ChildProcess child([&] {
    if (!mountTinyTmpfs(folder.path(), 64 * 1024)) _exit(77);
    std::ofstream(snapshot) << previous;
    unsetenv("DISPLAY");
    setenv("LEDGLOW_DISPLAY", "offscreen", 1);
    setenv("LEDGLOW_SNAPSHOT", snapshot.c_str(), 1);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  });
  ASSERT_TRUE(child.waitForOutput(kLedglowReady, 60)) << child.output();
  expectFailedSnapshotRequest(child);
  const std::string seen = "/proc/" + std::to_string(child.pid()) + "/root" + snapshot;
  const std::string contents = readFile(seen);
  EXPECT_TRUE(contents == previous) << "the file now holds " << contents.size() << " bytes";
  const std::string folderSeen = "/proc/" + std::to_string(child.pid()) + "/root" + folder.path();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folderSeen)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"snap.png"}) << "no temporary file is left";
  child.signal(SIGINT);
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_GE(lineContaining(result, "writing failed: No space left on device"), 0) << result.output;
  EXPECT_EQ(lineContaining(result, "snapshot written"), -1) << result.output;
}

// Started from a folder that was removed, with a snapshot path relative to it: the program
// says it cannot have snapshots and runs without them.
TEST(LedglowFiles, RemovedWorkingDirectoryTurnsRelativeSnapshotsOff) {
  TempFolder folder("ledglow_removed_cwd");
  const std::string removed = folder / "gone";
  fs::create_directory(removed);
  ChildProcess child("/bin/sh",
                     {"-c", "cd \"$0\" && rmdir \"$0\" && exec \"$1\"", removed, ledglowBinary()},
                     offscreenEnvironment({"LEDGLOW_SNAPSHOT=snap.png"}));
  ASSERT_TRUE(child.waitForOutput(kLedglowReady, 60)) << child.output();
  child.signal(SIGINT);
  const ChildResult result = child.finish(60);
  ASSERT_TRUE(result.exited) << "signal " << result.termSignal << "\n" << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  expectInOrder(result, {"[ofFilePath:error] getCurrentWorkingDirectory: ",
                         "[ofAppEGLWindow:error] snapshots are off: LEDGLOW_SNAPSHOT is relative "
                         "and the working directory cannot be found",
                         kLedglowReady, "[verbose] OF app is being terminated!"});
}
