/*
 * Helpers for tests that run the built ledglow program. The binary and data paths come from
 * compile-time macros and are built once. installCopy lays out a copy with chosen shader files.
 * The environment builders prefix the display choice. waitForAFrame and the line helpers read what
 * the child wrote.
 */
#include "ShippedProgram.h"

#include <glob.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "TempFolder.h"

const char* const kLedglowReady = "FRAMEBUFFER_COMPLETE - OK";
const char* const kShippedFile = "<the shipped file>";

const std::string& ledglowBinary() {
  static const std::string binary = LEDGLOW_BINARY;
  return binary;
}

const std::string& ledglowSourceData() {
  static const std::string data = LEDGLOW_SOURCE_DIR "/data/";
  return data;
}

// Mesa's llvmpipe draws a frame that holds only a simple shader's rectangle on its linear path,
// in 8-bit fixed point: uniforms such as 0.5 * 0.99 come out wrong (0 instead of 126). A frame
// waited for before the next is such a frame. The pictures here are judged on the exact path.
const char* const kExactSoftwareRasterizer = "LP_PERF=no_rast_linear";

std::vector<std::string> offscreenEnvironment(std::vector<std::string> more) {
  // Prepended, so the entries in `more` come after the defaults. The bare "DISPLAY" entry removes
  // it, so an off-screen run never reaches an X server.
  more.insert(more.begin(), {"DISPLAY", "LEDGLOW_DISPLAY=offscreen", kExactSoftwareRasterizer});
  return more;
}

std::vector<std::string> x11Environment(std::vector<std::string> more) {
  more.insert(more.begin(), {"LEDGLOW_DISPLAY=x11", kExactSoftwareRasterizer});
  return more;
}

std::string installCopy(const TempFolder& folder, const char* vertex, const char* fragment) {
  namespace fs = std::filesystem;
  fs::create_directory(folder / "data");
  fs::copy_file(ledglowBinary(), folder / "ledglow");
  auto place = [&](const char* content, const std::string& file) {
    const std::string target = folder / ("data/" + file);
    // Compared by pointer, not by text: only the kShippedFile constant itself selects the copy. A
    // string with the same characters is written as content.
    if (content == kShippedFile) {
      fs::copy_file(ledglowSourceData() + file, target);
    } else if (content != nullptr) {
      folder.write("data/" + file, content);
    }
  };
  place(vertex, "LEDs.vert");
  place(fragment, "LEDs.frag");
  return folder / "ledglow";
}

bool waitForAFrame(ChildProcess& child, double seconds) {
  // Only output after this point counts. A "snapshot written" line from an earlier frame cannot
  // satisfy the wait.
  const size_t before = child.output().size();
  child.signal(SIGUSR1);
  return child.waitForOutput("snapshot written", seconds, before);
}

int lineContaining(const ChildResult& result, const std::string& text, int from) {
  const std::vector<std::string> lines = result.lines();
  // A `from` at or past the last line skips the loop and gives -1.
  for (size_t i = static_cast<size_t>(from); i < lines.size(); i++) {
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

void expectInOrder(const ChildResult& result, const std::vector<std::string>& markers) {
  int at = 0;
  for (const std::string& marker : markers) {
    const int found = lineContaining(result, marker, at);
    // ASSERT_ leaves only this helper on failure. The caller goes on, with the failure recorded.
    ASSERT_GE(found, 0) << "missing after line " << at << ": " << marker << "\n" << result.output;
    // The next marker is searched from the line after this match, so two markers never share one
    // line.
    at = found + 1;
  }
}

int countLines(const ChildResult& result, const std::string& line) {
  int count = 0;
  for (const std::string& each : result.lines()) count += each == line;
  return count;
}

std::vector<std::string> matchingPaths(const std::string& pattern) {
  std::vector<std::string> paths;
  // Zeroed so that globfree is safe to call on every path, including when glob finds nothing.
  glob_t found = {};
  // Flags 0 leave glob's sorting on, which gives the sorted order the header promises.
  if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
    paths.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
  }
  globfree(&found);
  return paths;
}
