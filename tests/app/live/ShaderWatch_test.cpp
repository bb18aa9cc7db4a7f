// --watch's reader: the ways editors save (in place, a new file renamed over the old one, delete
// then write again, through a link) each give one new version of the files; editors' other
// files beside them give none; a burst of saves gives the last one, and the frame loop never
// holds more than one version; included files are watched as they come and go. Waits are
// bounded polls of take(), as the frame loop does.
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

// Saves, then expects one version for it, of the files `changed` (or none when it is empty),
// into `version`; true when one came.
bool versionAfter(ShaderWatch& watch, const std::function<void()>& save, const std::string& changed,
                  ShaderWatch::Version& version) {
  save();
  if (changed.empty()) {
    letEventsSettle();
    EXPECT_FALSE(watch.take(version)) << version.changed;
    return false;
  }
  if (!nextVersion(watch, version)) {
    ADD_FAILURE() << "no version came for the save";
    return false;
  }
  EXPECT_EQ(version.changed, changed);
  return true;
}

// One save gave one version: no other follows.
void expectNoOtherVersion(ShaderWatch& watch) {
  letEventsSettle();
  ShaderWatch::Version version;
  EXPECT_FALSE(watch.take(version)) << "one save, one version: " << version.changed;
}

}  // namespace

TEST(ShaderWatchTest, EachWayOfSavingGivesOneVersionAndOtherFilesNone) {
  TempFolder folder("ShaderWatchTest");
  const std::string frag = folder.write("show.frag", "// first\n");
  const std::string vert = folder.write("show.vert", "// vertex\n");
  ShaderWatch watch(frag, vert, {frag, vert});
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
    if (!versionAfter(watch, c.save, c.changed, version)) continue;
    EXPECT_EQ(version.gone, c.gone);
    if (c.gone) {
      EXPECT_EQ(version.error, frag + ": No such file or directory");
    } else {
      EXPECT_EQ(version.error, "");
      EXPECT_EQ(version.fragment.name(), frag);
      EXPECT_EQ(version.vertex.name(), vert);
      EXPECT_EQ(version.fragment.text(), c.fragment);
    }
    expectNoOtherVersion(watch);
  }
}

TEST(ShaderWatchTest, ABurstOfSavesEndsWithTheLastAndAFileThroughALinkIsWatchedToo) {
  TempFolder folder("ShaderWatchBurst");
  ASSERT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
  const std::string real = folder.write("real/show.frag", "// 0\n");
  const std::string link = folder / "show.frag";
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  ShaderWatch watch(link, "", {link});
  ASSERT_TRUE(watch.start());

  for (int i = 1; i <= 200; i++) folder.write("real/show.frag", "// " + std::to_string(i) + "\n");
  ShaderWatch::Version version;
  int versions = 0;
  while (version.fragment.text() != "// 200\n") {
    ASSERT_TRUE(nextVersion(watch, version)) << "the last save never came";
    versions++;
  }
  EXPECT_LT(versions, 200) << "saves that come together are read together";
  EXPECT_EQ(version.changed, link);
  EXPECT_EQ(version.vertex.name(), "");
  letEventsSettle();
  EXPECT_FALSE(watch.take(version));
}

TEST(ShaderWatchTest, AFolderThatCannotBeWatchedIsOneErrorLine) {
  LogCapture log;
  ShaderWatch watch("/nonexistent-folder/show.frag", "", {"/nonexistent-folder/show.frag"});
  EXPECT_FALSE(watch.start());
  EXPECT_TRUE(
      log.contains("[ShaderWatch:error] --watch: cannot watch the folder "
                   "/nonexistent-folder: No such file or directory; the shaders will "
                   "not be reloaded"))
      << log.text();
}

// What a shader includes is watched as the files it reads change: a save of an included file
// (in another folder) is a version, a file newly included is watched from the version that
// includes it, one no longer included is left alone, and an included file deleted is gone until
// it is back.
TEST(ShaderWatchTest, IncludedFilesAreWatchedAsTheyComeAndGo) {
  TempFolder folder("ShaderWatchIncludes");
  ASSERT_EQ(mkdir((folder / "lib").c_str(), 0755), 0);
  const std::string frag = folder.write("show.frag", "#include \"lib/a.glsl\"\n");
  const std::string a = folder.write("lib/a.glsl", "// a\n");
  const std::string b = folder.write("lib/b.glsl", "// b\n");
  ShaderWatch watch(frag, "", {frag, a});
  ASSERT_TRUE(watch.start());
  ShaderWatch::Version version;

  struct Case {
    const char* how;
    std::function<void()> save;
    std::string changed;  // empty: no version may come
    std::string text;     // of the version, or its error when it is gone
  };
  const Case cases[] = {
      {"the included file", [&] { folder.write("lib/a.glsl", "// a 2\n"); }, a, "// a 2\n"},
      {"not included yet", [&] { folder.write("lib/b.glsl", "// b 2\n"); }, "", ""},
      {"b included instead of a", [&] { folder.write("show.frag", "#include \"lib/b.glsl\"\n"); },
       frag, "// b 2\n"},
      {"now b is read", [&] { folder.write("lib/b.glsl", "// b 3\n"); }, b, "// b 3\n"},
      {"a is not any more", [&] { folder.write("lib/a.glsl", "// a 3\n"); }, "", ""},
      {"b deleted", [&] { ASSERT_EQ(unlink(b.c_str()), 0); }, b,
       "show.frag:1: #include \"lib/b.glsl\": " + b + ": No such file or directory"},
      {"b back", [&] { folder.write("lib/b.glsl", "// b 4\n"); }, b, "// b 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (!versionAfter(watch, c.save, c.changed, version)) continue;
    if (version.gone) {
      EXPECT_EQ(version.error, folder.path() + "/" + c.text);
    } else {
      EXPECT_EQ(version.error, "");
      EXPECT_EQ(version.fragment.text(), c.text);
    }
    expectNoOtherVersion(watch);
  }
}
