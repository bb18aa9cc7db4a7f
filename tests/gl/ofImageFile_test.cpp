// Image files through FreeImage without a GL context: PNG and JPEG written and read back into
// ofPixels_ (top row first, RGB(A) order, 8- and 16-bit), the data folder rule for relative
// paths, and files that cannot be read (missing, empty, truncated, misnamed), which must be
// logged and leave the pixels exactly as they were.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "ofImage.h"
#include "ofUtils.h"

namespace fs = std::filesystem;

namespace {

// Every pixel differs from its neighbours, so that a flip, a mirror or a channel swap shows.
template <typename PixelType>
ofPixels_<PixelType> pattern(int w, int h, int channels, int scale = 1) {
  ofPixels_<PixelType> pixels;
  pixels.allocate(w, h, channels);
  for (size_t i = 0; i < pixels.size(); i++) {
    pixels[i] = static_cast<PixelType>(((i * 37 + i / channels * 11) % 256) * scale);
  }
  return pixels;
}

template <typename PixelType>
std::vector<PixelType> samples(const ofPixels_<PixelType>& pixels) {
  return std::vector<PixelType>(pixels.getPixels(), pixels.getPixels() + pixels.size());
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ofImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.ok()); }

  std::string file(const std::string& name) const { return folder / name; }

  TempFolder folder{"ofImageFileTest"};
};

}  // namespace

TEST_F(ofImageFileTest, PngRoundTripKeepsEveryByteAndTheRowOrder) {
  for (int channels : {1, 3, 4}) {
    SCOPED_TRACE(::testing::Message() << channels << " channels");
    const ofPixels written = pattern<unsigned char>(7, 5, channels);
    ASSERT_TRUE(ofSaveImage(written, file("round.png")));
    ofPixels read;
    ASSERT_TRUE(ofLoadImage(read, file("round.png")));
    EXPECT_EQ(read.getWidth(), 7);
    EXPECT_EQ(read.getHeight(), 5);
    EXPECT_EQ(read.getNumChannels(), channels);
    EXPECT_EQ(samples(read), samples(written));
  }
}

TEST_F(ofImageFileTest, PixelsAreStoredTopRowFirstInRgbOrder) {
  // 1x2: a red pixel above a blue one.
  const unsigned char rgb[6] = {255, 0, 0, 0, 0, 255};
  ofPixels pixels;
  pixels.setFromPixels(rgb, 1, 2, OF_IMAGE_COLOR);
  ASSERT_TRUE(ofSaveImage(pixels, file("order.png")));

  FIBITMAP* bitmap = FreeImage_Load(FIF_PNG, file("order.png").c_str(), 0);
  ASSERT_NE(bitmap, nullptr);
  RGBQUAD top{}, bottom{};
  FreeImage_GetPixelColor(bitmap, 0, 1, &top);  // FreeImage counts rows from the bottom
  FreeImage_GetPixelColor(bitmap, 0, 0, &bottom);
  FreeImage_Unload(bitmap);
  EXPECT_EQ(top.rgbRed, 255);
  EXPECT_EQ(top.rgbBlue, 0);
  EXPECT_EQ(bottom.rgbBlue, 255);
}

TEST_F(ofImageFileTest, SixteenBitPngRoundTrip) {
  const ofShortPixels written = pattern<unsigned short>(4, 3, 3, 257);
  ASSERT_TRUE(ofSaveImage(written, file("deep.png")));
  ofShortPixels read;
  ASSERT_TRUE(ofLoadImage(read, file("deep.png")));
  EXPECT_EQ(read.getNumChannels(), 3);
  EXPECT_EQ(samples(read), samples(written));

  ofPixels bytes;
  ASSERT_TRUE(ofLoadImage(bytes, file("deep.png")));
  EXPECT_EQ(bytes[0], written[0] >> 8) << "16-bit files load into 8-bit pixels too";
}

TEST_F(ofImageFileTest, JpegDropsAlphaAndKeepsTheColoursClose) {
  ofPixels written;
  written.allocate(16, 16, 4);
  for (size_t i = 0; i < written.size(); i += 4) {
    written[i] = 200;
    written[i + 1] = 40;
    written[i + 2] = 90;
    written[i + 3] = 128;
  }
  ASSERT_TRUE(ofSaveImage(written, file("photo.jpg")));
  ofPixels read;
  ASSERT_TRUE(ofLoadImage(read, file("photo.jpg")));
  EXPECT_EQ(read.getNumChannels(), 3);
  EXPECT_NEAR(read[0], 200, 4);
  EXPECT_NEAR(read[1], 40, 4);
  EXPECT_NEAR(read[2], 90, 4);
}

TEST_F(ofImageFileTest, RelativePathsResolveInTheDataFolder) {
  const std::string previousRoot = ofToDataPath("");
  ofSetDataPathRoot(folder.path() + "/");
  const bool saved = ofSaveImage(pattern<unsigned char>(2, 2, 3), "relative.png");
  ofPixels read;
  const bool loaded = ofLoadImage(read, "relative.png");
  ofSetDataPathRoot(previousRoot);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(fs::exists(folder / "relative.png"));
}

TEST_F(ofImageFileTest, ContentsDecideTheFormatOverTheName) {
  const ofPixels written = pattern<unsigned char>(3, 3, 3);
  ASSERT_TRUE(ofSaveImage(written, file("real.png")));
  fs::copy_file(folder / "real.png", folder / "named.jpg");
  ofPixels read;
  ASSERT_TRUE(ofLoadImage(read, file("named.jpg")));
  EXPECT_EQ(samples(read), samples(written));
}

TEST_F(ofImageFileTest, UnreadableFilesAreLoggedAndLeaveThePixelsAlone) {
  ASSERT_TRUE(ofSaveImage(pattern<unsigned char>(32, 32, 4), file("whole.png")));
  const std::string png = readFile(folder / "whole.png");
  writeFile(folder / "truncated.png", png.substr(0, png.size() / 2));
  writeFile(folder / "empty.png", "");
  writeFile(folder / "text.png", "this is not a picture\n");
  writeFile(folder / "text.unknown", "this is not a picture either\n");

  const ofPixels original = pattern<unsigned char>(5, 4, 3);
  for (const char* name :
       {"truncated.png", "empty.png", "text.png", "text.unknown", "missing.png", "missing"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    ofPixels pixels = original;
    EXPECT_FALSE(ofLoadImage(pixels, file(name)));
    EXPECT_TRUE(log.contains("[ofImage:error] ofLoadImage(): couldn't "));
    EXPECT_EQ(pixels.getWidth(), 5);
    EXPECT_EQ(pixels.getNumChannels(), 3);
    EXPECT_EQ(samples(pixels), samples(original));
  }
}

TEST_F(ofImageFileTest, UnsavableRequestsAreLoggedAndWriteNothing) {
  struct Case {
    const char* name;
    bool allocated;
  };
  for (const Case& c :
       {Case{"no-extension", true}, Case{"picture.unknown", true}, Case{"empty.png", false}}) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    ofPixels pixels;
    if (c.allocated) pixels = pattern<unsigned char>(2, 2, 3);
    EXPECT_FALSE(ofSaveImage(pixels, file(c.name)));
    EXPECT_TRUE(log.contains("[ofImage:error] ofSaveImage(): "));
    EXPECT_FALSE(fs::exists(folder / c.name));
  }

  LogCapture log;
  EXPECT_FALSE(ofSaveImage(pattern<float>(2, 2, 3), file("float.png")));
  EXPECT_TRUE(log.contains("cannot hold 32-bit samples"));
  EXPECT_FALSE(fs::exists(folder / "float.png"));
}
