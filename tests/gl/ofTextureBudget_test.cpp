// The pictures read for textures: each refused by its size from its header, before a pixel is
// decoded (the time and memory a refusal costs are measured in a child of its own), and all of
// them together held to the budget; a refused picture leaves the pixels and the budget as they
// were. No GL context: pictures are read before there is one.
#include "ofTextureBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

#include "BlankPng.h"
#include "ChildProcess.h"
#include "LogCapture.h"
#include "TempFolder.h"

namespace {

// Peak resident memory of this process so far, in kB.
long peakMemoryKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

TEST(TextureBudget, APictureTooLargeIsRefusedFromItsHeaderInTimeAndMemory) {
  // 196 kB of PNG for 16384 x 4096 RGB pixels: 200 MB decoded.
  TempFolder folder("ofTextureBudget");
  const std::string big = folder.write("big.png", blankPng(16384, 4096, 8, 2));
  ASSERT_LT(std::ifstream(big, std::ios::ate | std::ios::binary).tellg(), 250 * 1024);
  const ChildResult result = runInChild([&] {
    ofTextureBudget budget;
    ofPixels pixels;
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak so far is the test runner's
    const long before = peakMemoryKb();
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = budget.load(pixels, big);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "loaded " << loaded << " taken " << budget.pixelsTaken() << " width "
              << pixels.getWidth() << "\n"
              << "seconds " << seconds << "\nkB " << peakMemoryKb() - before << std::endl;
  });
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_TRUE(result.has("loaded 0 taken 0 width 0")) << result.output;
  EXPECT_TRUE(result.has("[ofImage:error] ofLoadImage(): couldn't load image from \"" + big +
                         "\": 16384 x 4096 pixels, more than 8192 a side"))
      << result.output;
  const int secondsLine = result.indexOfPrefix("seconds ");
  const int memoryLine = result.indexOfPrefix("kB ");
  ASSERT_GE(secondsLine, 0);
  ASSERT_GE(memoryLine, 0);
  EXPECT_LT(std::stod(result.lines()[secondsLine].substr(8)), 0.5) << result.output;
  EXPECT_LT(std::stol(result.lines()[memoryLine].substr(3)), 50 * 1024) << result.output;
}

TEST(TextureBudget, PicturesTogetherAreHeldToTheBudget) {
  // Two of 8192 x 4096 fill it exactly: a pixel more does not fit, whatever its size alone.
  TempFolder folder("ofTextureBudget");
  const std::string half = folder.write("half.png", blankPng(8192, 4096));
  const std::string tiny = folder.write("tiny.png", blankPng(1, 1));
  struct Step {
    const std::string& file;
    bool taken;
  };
  ofTextureBudget budget;
  std::uint64_t expected = 0;
  for (const Step& step : {Step{half, true}, Step{half, true}, Step{tiny, false}}) {
    ofPixels pixels;
    LogCapture log;
    ASSERT_EQ(budget.load(pixels, step.file), step.taken) << log.text();
    if (step.taken) {
      expected += static_cast<std::uint64_t>(pixels.getWidth()) * pixels.getHeight();
      EXPECT_TRUE(log.lines().empty()) << log.text();
    } else {
      EXPECT_FALSE(pixels.isAllocated());
      EXPECT_EQ(log.lines(),
                std::vector<std::string>{
                    "[ofImage:error] ofLoadImage(): couldn't load image from \"" + tiny +
                    "\": 1 x 1 pixels: with the 67108864 of the pictures before, more than the "
                    "67108864 (256 MB as textures) all pictures may have together"});
    }
    EXPECT_EQ(budget.pixelsTaken(), expected);
  }
  EXPECT_EQ(expected, ofTextureBudget::kMaxPixels);
}
