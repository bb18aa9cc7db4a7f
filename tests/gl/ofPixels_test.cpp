// Tests for ofPixels_: allocation rules, image types and channel counts, copying in and out,
// red/blue swapping and deep copies, for the 8-bit, 16-bit and float instantiations.
#include "ofPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "LogCapture.h"

namespace {

// The whole log line expected for an unsupported image type. It is compared against entire
// captured lines, not as a substring.
const char* const kUnsupportedType = "[error] ofPixels: image type not supported";

// Counts exact whole-line matches, so a message logged twice shows as 2 rather than just being
// present.
int countLines(const LogCapture& log, const std::string& line) {
  const std::vector<std::string> lines = log.lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

TEST(ofPixelsTest, StartsEmpty) {
  ofPixels pixels;
  EXPECT_FALSE(pixels.isAllocated());
  EXPECT_EQ(pixels.getPixels(), nullptr);
  EXPECT_EQ(pixels.getWidth(), 0);
  EXPECT_EQ(pixels.getHeight(), 0);
  EXPECT_EQ(pixels.getNumChannels(), 0);
  EXPECT_EQ(pixels.size(), 0u);
  EXPECT_EQ(pixels.getImageType(), OF_IMAGE_UNDEFINED);
}

TEST(ofPixelsTest, AllocateByTypeSetsSizeChannelsAndBitDepth) {
  struct Case {
    ofImageType type;
    int channels;
  };
  for (const Case& c :
       {Case{OF_IMAGE_GRAYSCALE, 1}, Case{OF_IMAGE_COLOR, 3}, Case{OF_IMAGE_COLOR_ALPHA, 4}}) {
    SCOPED_TRACE(c.channels);
    ofPixels pixels;
    pixels.allocate(12, 19, c.type);
    ASSERT_TRUE(pixels.isAllocated());
    EXPECT_NE(pixels.getPixels(), nullptr);
    EXPECT_EQ(pixels.getWidth(), 12);
    EXPECT_EQ(pixels.getHeight(), 19);
    EXPECT_EQ(pixels.getNumChannels(), c.channels);
    // size() counts samples, not pixels. For colour that is 12 × 19 × 3 = 684.
    EXPECT_EQ(pixels.size(), 12u * 19u * c.channels);
    EXPECT_EQ(pixels.getImageType(), c.type);
    EXPECT_EQ(pixels.getBytesPerPixel(), c.channels);
    EXPECT_EQ(pixels.getBitsPerPixel(), 8 * c.channels);
  }
}

TEST(ofPixelsTest, SampleSizeFollowsTheSampleType) {
  ofShortPixels shorts;
  shorts.allocate(2, 2, 3);
  EXPECT_EQ(shorts.getBytesPerChannel(), 2);
  // Three channels of 2-byte samples make 6 bytes per pixel, which is 48 bits.
  EXPECT_EQ(shorts.getBitsPerPixel(), 48);
  ofFloatPixels floats;
  floats.allocate(2, 2, 4);
  EXPECT_EQ(floats.getBytesPerChannel(), 4);
  EXPECT_EQ(floats.getBytesPerPixel(), 16);
  ofPixels bytes;
  bytes.allocate(2, 2, 1);
  EXPECT_EQ(bytes.getBitsPerChannel(), 8);
}

TEST(ofPixelsTest, ImageTypeComesFromTheChannelCount) {
  // Indexed by channel count. Only 1, 3 and 4 channels name a type; 0, 2 and 5 read back as
  // undefined.
  const ofImageType expected[] = {OF_IMAGE_UNDEFINED, OF_IMAGE_GRAYSCALE,   OF_IMAGE_UNDEFINED,
                                  OF_IMAGE_COLOR,     OF_IMAGE_COLOR_ALPHA, OF_IMAGE_UNDEFINED};
  for (int channels = 0; channels < 6; channels++) {
    ofPixels pixels;
    pixels.allocate(1, 1, channels);
    EXPECT_EQ(pixels.getImageType(), expected[channels]) << channels << " channels";
  }
}

TEST(ofPixelsTest, SameAllocationKeepsContentsAndADifferentOneReplacesThem) {
  ofPixels pixels;
  pixels.allocate(4, 4, 4);
  std::fill_n(pixels.getPixels(), pixels.size(), 7);
  // The same width, height and channels again keep the buffer, so the 7s written before survive.
  pixels.allocate(4, 4, 4);
  EXPECT_EQ(pixels[0], 7);
  EXPECT_EQ(pixels[pixels.size() - 1], 7);

  // Different dimensions replace the buffer: 8 × 2 × 3 = 48 samples.
  pixels.allocate(8, 2, 3);
  EXPECT_EQ(pixels.getWidth(), 8);
  EXPECT_EQ(pixels.getHeight(), 2);
  EXPECT_EQ(pixels.size(), 48u);
}

TEST(ofPixelsTest, NegativeSizesAllocateNothing) {
  ofPixels pixels;
  pixels.allocate(-1, 4, 4);
  pixels.allocate(4, -1, OF_IMAGE_COLOR);
  pixels.allocate(4, 4, -3);
  EXPECT_FALSE(pixels.isAllocated());

  pixels.allocate(2, 2, 1);
  // A negative width is refused and leaves the earlier 2×2 buffer untouched.
  pixels.allocate(-2, 2, 1);
  EXPECT_EQ(pixels.getWidth(), 2) << "an existing buffer stays";
}

TEST(ofPixelsTest, UnsupportedTypeIsLoggedAndAllocatesNothing) {
  LogCapture log;
  ofPixels pixels;
  pixels.allocate(4, 4, OF_IMAGE_UNDEFINED);
  EXPECT_FALSE(pixels.isAllocated());
  EXPECT_EQ(countLines(log, kUnsupportedType), 1);
}

TEST(ofPixelsTest, SetFromPixelsCopiesTheSamples) {
  const std::vector<unsigned char> source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ofPixels pixels;
  pixels.setFromPixels(source.data(), 2, 2, OF_IMAGE_COLOR);
  ASSERT_EQ(pixels.size(), source.size());
  EXPECT_TRUE(std::equal(source.begin(), source.end(), pixels.getPixels()));
  EXPECT_EQ(pixels.getImageType(), OF_IMAGE_COLOR);

  const std::vector<float> floats = {0.25f, 0.5f};
  ofFloatPixels floatPixels;
  floatPixels.setFromPixels(floats.data(), 2, 1, 1);
  EXPECT_FLOAT_EQ(floatPixels[1], 0.5f);
}

TEST(ofPixelsTest, SetFromPixelsWithUnsupportedTypeLogsTwiceAndCopiesNothing) {
  LogCapture log;
  const unsigned char source[4] = {1, 2, 3, 4};
  ofPixels pixels;
  // This one call is expected to log the unsupported-type line twice and leave nothing allocated.
  pixels.setFromPixels(source, 2, 2, OF_IMAGE_UNDEFINED);
  EXPECT_FALSE(pixels.isAllocated());
  EXPECT_EQ(countLines(log, kUnsupportedType), 2);
}

TEST(ofPixelsTest, SetFromNullAllocatesWithoutCopying) {
  ofPixels pixels;
  // A null source still allocates 3 × 3 × 1 = 9 samples; there is only nothing to copy.
  pixels.setFromPixels(nullptr, 3, 3, 1);
  EXPECT_TRUE(pixels.isAllocated());
  EXPECT_EQ(pixels.size(), 9u);
}

TEST(ofPixelsTest, SwapRgbExchangesRedAndBlueOfEveryPixel) {
  const unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ofPixels pixels;
  pixels.setFromPixels(rgba, 2, 1, 4);
  pixels.swapRgb();
  // Samples 0 and 2 of each 4-sample pixel trade places, while green and alpha stay. So 1,2,3,4
  // becomes 3,2,1,4.
  const std::vector<unsigned char> expected = {3, 2, 1, 4, 7, 6, 5, 8};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pixels.getPixels()));

  const unsigned char grey[2] = {1, 2};
  ofPixels greyPixels;
  greyPixels.setFromPixels(grey, 2, 1, 1);
  greyPixels.swapRgb();
  EXPECT_EQ(greyPixels[0], 1) << "nothing to swap with one channel";
}

TEST(ofPixelsTest, CopiesAreDeep) {
  ofPixels original;
  original.allocate(2, 2, 1);
  std::fill_n(original.getPixels(), original.size(), 9);
  ofPixels copy = original;
  // Writing to the copy must leave the original's 9 in place, which shows the buffer is not
  // shared.
  copy[0] = 1;
  EXPECT_EQ(original[0], 9);
  EXPECT_NE(copy.getPixels(), original.getPixels());

  ofPixels assigned;
  assigned = original;
  // Clearing the source after assignment leaves the assigned buffer and its values intact.
  original.clear();
  EXPECT_TRUE(assigned.isAllocated());
  EXPECT_EQ(assigned[3], 9);
}

TEST(ofPixelsTest, ClearForgetsTheBuffer) {
  ofShortPixels pixels;
  pixels.allocate(5, 5, 3);
  pixels.clear();
  EXPECT_FALSE(pixels.isAllocated());
  // After clear, the object reads exactly as a freshly constructed one.
  EXPECT_EQ(pixels.getPixels(), nullptr);
  EXPECT_EQ(pixels.getWidth(), 0);
  EXPECT_EQ(pixels.getNumChannels(), 0);
  EXPECT_EQ(pixels.size(), 0u);
}
