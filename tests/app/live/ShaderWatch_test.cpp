// --watch's reader: the ways editors save (in place, a new file renamed over the old one, delete
// then write again, through a link) each give one new version of the files; editors' other
// files beside them give none; a burst of saves gives the last one, and the frame loop never
// holds more than one version. Waits are bounded polls of take(), as the frame loop does.
#include "ShaderWatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "LogCapture.h"
#include "TempFolder.h"

namespace {

// The next version, polled as the frame loop would; false after `seconds` without one.
bool nextVersion(ShaderWatch& watch, ShaderWatch::Version& version, double seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (watch.take(version)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Long enough for any event to have come through the settling of the watch.
void letEventsSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

}  // namespace

TEST(ShaderWatchTest, EachWayOfSavingGivesOneVersionAndOtherFilesNone) {
  TempFolder folder("ShaderWatchTest");
  const std::string frag = folder.write("show.frag", "// first\n");
  const std::string vert = folder.write("show.vert", "// vertex\n");
  ShaderWatch watch(frag, vert);
  ASSERT_TRUE(watch.start());
  ShaderWatch::Version version;
  EXPECT_FALSE(watch.take(version)) << "nothing saved yet";

  struct Case {
    const char* how;
    std::function<void()> save;
    std::string changed;  // empty: no version may come
    std::string fragment;
    bool gone;
  };
  const Case cases[] = {
      {"in place", [&] { folder.write("show.frag", "// in place\n"); }, frag, "// in place\n",
       false},
      {"renamed over",
       [&] {
         const std::string temporary = folder.write(".show.frag.swp", "// renamed\n");
         ASSERT_EQ(std::rename(temporary.c_str(), frag.c_str()), 0);
       },
       frag, "// renamed\n", false},
      {"deleted", [&] { ASSERT_EQ(unlink(frag.c_str()), 0); }, frag, "", true},
      {"written again", [&] { folder.write("show.frag", "// again\n"); }, frag, "// again\n",
       false},
      {"another file beside", [&] { folder.write("show.frag~", "// backup\n"); }, "", "", false},
      {"the vertex shader", [&] { folder.write("show.vert", "// vertex 2\n"); }, vert, "// again\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.save();
    if (c.changed.empty()) {
      letEventsSettle();
      EXPECT_FALSE(watch.take(version)) << version.changed;
      continue;
    }
    ASSERT_TRUE(nextVersion(watch, version));
    EXPECT_EQ(version.changed, c.changed);
    EXPECT_EQ(version.gone, c.gone);
    EXPECT_EQ(version.fragment.name, frag);
    EXPECT_EQ(version.vertex.name, vert);
    if (c.gone) {
      EXPECT_EQ(version.error, frag + ": No such file or directory");
    } else {
      EXPECT_EQ(version.error, "");
      EXPECT_EQ(version.fragment.text, c.fragment);
    }
    letEventsSettle();
    EXPECT_FALSE(watch.take(version)) << "one save, one version: " << version.changed;
  }
}

TEST(ShaderWatchTest, ABurstOfSavesEndsWithTheLastAndAFileThroughALinkIsWatchedToo) {
  TempFolder folder("ShaderWatchBurst");
  ASSERT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
  const std::string real = folder.write("real/show.frag", "// 0\n");
  const std::string link = folder / "show.frag";
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  ShaderWatch watch(link, "");
  ASSERT_TRUE(watch.start());

  for (int i = 1; i <= 200; i++) folder.write("real/show.frag", "// " + std::to_string(i) + "\n");
  ShaderWatch::Version version;
  int versions = 0;
  while (version.fragment.text != "// 200\n") {
    ASSERT_TRUE(nextVersion(watch, version)) << "the last save never came";
    versions++;
  }
  EXPECT_LT(versions, 200) << "saves that come together are read together";
  EXPECT_EQ(version.changed, link);
  EXPECT_EQ(version.vertex.name, "");
  letEventsSettle();
  EXPECT_FALSE(watch.take(version));
}

TEST(ShaderWatchTest, AFolderThatCannotBeWatchedIsOneErrorLine) {
  LogCapture log;
  ShaderWatch watch("/nonexistent-folder/show.frag", "");
  EXPECT_FALSE(watch.start());
  EXPECT_TRUE(
      log.contains("[ShaderWatch:error] --watch: cannot watch the folder "
                   "/nonexistent-folder: No such file or directory; the shaders will "
                   "not be reloaded"))
      << log.text();
}
