// The stand-in display's size from LEDGLOW_STANDIN_DISPLAY: WIDTHxHEIGHT taken as it is, up to
// an 8K screen's pixels, and anything else refused with a warning that names the value and the
// size used instead. The size follows the variable when it changes, whatever was asked before in
// the process. Each case runs in a child, so that the runner's own environment stays as it is.
#include "ofVideoCoreStandIn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ChildProcess.h"

TEST(VideoCoreStandInTest, DisplaySizeFromTheEnvironmentIsParsedStrictly) {
  struct Case {
    const char* value;
    const char* size;
    bool warned;
  };
  const Case cases[] = {
      {"800x600", "800x600", false},     {"16384x1", "16384x1", false},
      {"", "1920x1080", false},          {"-5x10", "1920x1080", true},
      {"640x-1", "1920x1080", true},     {"abc", "1920x1080", true},
      {"0x0", "1920x1080", true},        {"99999x10", "1920x1080", true},
      {" 800x600", "1920x1080", true},   {"800x600x3", "1920x1080", true},
      {"800X600", "1920x1080", true},    {"32767x1024", "32767x1024", false},
      {"7680x4320", "7680x4320", false}, {"32768x10", "1920x1080", true},
      {"8192x4097", "1920x1080", true},  {"16384x16384", "1920x1080", true},
  };
  for (const Case& c : cases) {
    const ChildResult result = runInChild([&c] {
      uint32_t width = 0, height = 0;
      unsetenv("LEDGLOW_STANDIN_DISPLAY");
      ofVideoCoreStandIn::calls().displaySize(0, &width, &height);  // the default, asked first
      setenv("LEDGLOW_STANDIN_DISPLAY", c.value, 1);
      ofVideoCoreStandIn::calls().hostInit();
      ofVideoCoreStandIn::calls().displaySize(0, &width, &height);
      std::printf("size %ux%u\n", width, height);
      std::fflush(stdout);
    });
    SCOPED_TRACE(std::string("LEDGLOW_STANDIN_DISPLAY=\"") + c.value + "\"\n" + result.output);
    EXPECT_TRUE(result.has(std::string("size ") + c.size));
    const std::string warning =
        std::string("[ofVideoCoreStandIn:warning] LEDGLOW_STANDIN_DISPLAY=\"") + c.value +
        "\" is not WIDTHxHEIGHT with sides of 1 to 32767 and at most 33554432 pixels: the "
        "stand-in display is 1920x1080";
    EXPECT_EQ(result.has(warning), c.warned);
    EXPECT_LE(result.output.size(), warning.size() + 20) << "one warning, not one per call";
  }
}
