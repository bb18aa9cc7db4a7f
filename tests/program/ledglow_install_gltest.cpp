// Whole-program tests of where an installed program finds its data: a copy of the shipped
// binary in prefix/bin/ with data in prefix/bin/data/ (as in the build tree) or
// prefix/share/ledglow/ (as `cmake --install` and the package lay it out), or both, or none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The shipped shaders copied into `folder` (made with its parents).
void placeShippedData(const std::string& folder) {
  fs::create_directories(folder);
  for (const char* file : {"LEDs.vert", "LEDs.frag"}) {
    fs::copy_file(ledglowSourceData() + file, folder + "/" + file);
  }
}

const char* const kRedFragment =
    "precision mediump float;\n"
    "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";

}  // namespace

TEST(LedglowInstall, DataBesideTheProgramFirstThenShareLedglowBesideItsFolder) {
  enum Layout { kBeside = 1, kShare = 2, kBesideRed = 4 };
  struct Case {
    const char* name;
    int layout;
    int exitStatus;
    const char* expect;  // "leds", "red", or a line the run logs
  };
  const Case cases[] = {
      {"data/ beside", kBeside, 0, "leds"},
      {"share/ledglow/ only", kShare, 0, "leds"},
      {"both: the one beside wins", kShare | kBesideRed, 0, "red"},
      // Neither: the shaders are missing (and --strict makes that an exit status).
      {"none", 0, 1, "[error] Could not load shader of type GL_VERTEX_SHADER from file LEDs.vert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder prefix("ledglow_install");
    const std::string bin = prefix / "bin";
    fs::create_directories(bin);
    fs::copy_file(ledglowBinary(), bin + "/ledglow");
    if (c.layout & kBeside) placeShippedData(bin + "/data");
    if (c.layout & kShare) placeShippedData(prefix / "share/ledglow");
    if (c.layout & kBesideRed) {
      placeShippedData(bin + "/data");
      prefix.write("bin/data/LEDs.frag", kRedFragment);
    }
    const std::string snapshot = prefix / "s.png";
    // Run from elsewhere: the working directory plays no part.
    ChildProcess child(bin + "/ledglow", {"--frames", "3", "--snapshot", snapshot, "--strict"},
                       offscreenEnvironment(), "/");
    const ChildResult result = child.finish(120);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.output;
    const std::string expect = c.expect;
    if (expect == "leds") {
      expectLedPicture(loadPng(snapshot));
    } else if (expect == "red") {
      const Picture picture = loadPng(snapshot);
      EXPECT_GT(picture.count(255, 0, 0), picture.width * picture.height / 2);
    } else {
      EXPECT_EQ(countLines(result, expect), 1) << result.output;
    }
  }
}

// The program as the package installs it (scripts/run-package-tests.sh names it): on PATH, with
// its data in /usr/share/ledglow and none beside it.
TEST(LedglowInstall, TheInstalledPackageDrawsWithTheDataItInstalled) {
  const char* program = std::getenv("LEDGLOW_INSTALLED_PROGRAM");
  if (program == nullptr) GTEST_SKIP() << "LEDGLOW_INSTALLED_PROGRAM names no installed program";
  const std::string folder = fs::path(program).parent_path();
  EXPECT_FALSE(fs::exists(folder + "/data"));
  EXPECT_TRUE(fs::exists(folder + "/../share/ledglow/LEDs.frag"));
  TempFolder scratch("ledglow_installed");
  const std::string snapshot = scratch / "s.png";
  ChildProcess child(program, {"--frames", "3", "--snapshot", snapshot}, offscreenEnvironment(),
                     scratch.path());
  const ChildResult result = child.finish(120);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  expectLedPicture(loadPng(snapshot));
}
