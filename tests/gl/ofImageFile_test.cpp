// Image files through FreeImage without a GL context: PNG and JPEG written and read back into
// ofPixels_ (top row first, RGB(A) order, 8- and 16-bit), from files and from memory, the data
// folder rule for relative paths, and what cannot be read or written (missing, empty, truncated,
// misnamed files, paths beyond the system's limits, pictures beyond the pixel limit or beyond
// memory, full file systems), which must be logged and leave the pixels, and the previous file,
// exactly as they were. Cases that crashed or aborted once run in a child process.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "AddressSpaceLimit.h"
#include "BlankPng.h"
#include "ChildProcess.h"
#include "LogCapture.h"
#include "PrivateMount.h"
#include "TempFolder.h"
#include "ofFileUtils.h"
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

TEST_F(ofImageFileTest, LoadsFromMemoryLikeFromAFile) {
  const ofPixels written = pattern<unsigned char>(6, 4, 3);
  for (const char* name : {"memory.png", "memory.jpg"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ofSaveImage(written, file(name)));
    ofPixels fromFile, fromMemory;
    ASSERT_TRUE(ofLoadImage(fromFile, file(name)));
    ASSERT_TRUE(ofLoadImage(fromMemory, ofBuffer(readFile(folder / name))));
    EXPECT_EQ(fromMemory.getWidth(), 6);
    EXPECT_EQ(samples(fromMemory), samples(fromFile));
  }

  LogCapture log;
  ofPixels pixels = written;
  EXPECT_FALSE(ofLoadImage(pixels, ofBuffer(std::string("not a picture"))));
  EXPECT_TRUE(
      log.contains("[ofImage:error] ofLoadImage(): couldn't load image from a buffer of "
                   "13 bytes: unknown image format"))
      << log.text();
  EXPECT_EQ(samples(pixels), samples(written));
}

// FreeImage formats its failure messages into a fixed buffer that a path of some 500 characters
// overflowed (an abort); paths beyond PATH_MAX or NAME_MAX are refused before anything is tried.
TEST_F(ofImageFileTest, LongAndDeepPathsAreRefusedWithAReason) {
  const std::string dirs200 = std::string(200, 'd') + "/";
  struct Case {
    const char* name;
    std::string path;
    std::string loadReason;
    std::string saveReason;
  };
  const std::string deep = folder.path() + "/";
  const std::string longName = folder / std::string(300, 'n') + ".png";
  const Case cases[] = {
      {"5000 characters", folder / std::string(5000, 'a') + ".png",
       "the path is " + std::to_string(folder.path().size() + 5005) +
           " characters long; PATH_MAX allows 4095",
       ""},
      {"deep",
       deep +
           [&] {
             std::string d;
             for (int i = 0; i < 25; i++) d += dirs200;
             return d;
           }() +
           "picture.png",
       "the path is " + std::to_string(deep.size() + 25 * 201 + 11) +
           " characters long; PATH_MAX allows 4095",
       ""},
      {"long name", longName, "the path has a component of 304 characters; NAME_MAX allows 255",
       ""},
      {"moderately deep, missing folders", deep + dirs200 + dirs200 + dirs200 + "picture.png",
       "No such file or directory",
       "cannot create a temporary file beside it: No such file or directory"},
  };
  for (const Case& c : cases) {
    const std::string saveReason = c.saveReason.empty() ? c.loadReason : c.saveReason;
    const ChildResult result = runInChild([&] {
      ofPixels pixels = pattern<unsigned char>(4, 4, 3);
      const bool loaded = ofLoadImage(pixels, c.path);
      const bool saved = ofSaveImage(pixels, c.path);
      std::cout << "loaded " << loaded << " saved " << saved << " width " << pixels.getWidth()
                << std::endl;
    });
    ASSERT_TRUE(result.exited) << c.name << ": signal " << result.termSignal;
    EXPECT_TRUE(result.has("loaded 0 saved 0 width 4")) << c.name << "\n" << result.output;
    EXPECT_TRUE(result.has("[ofImage:error] ofLoadImage(): couldn't load image from \"" + c.path +
                           "\": " + c.loadReason))
        << c.name << "\n"
        << result.output;
    EXPECT_TRUE(result.has("[ofImage:error] ofSaveImage(): couldn't save \"" + c.path +
                           "\": " + saveReason))
        << c.name << "\n"
        << result.output;
  }
}

// 20000 x 20000 pixels in 49 kB of PNG, or in a JPEG whose frame header says so: refused from
// the header, before any pixel memory is taken. With the address space limited, a decoder that
// tried would fail to allocate.
TEST_F(ofImageFileTest, PictureBeyondThePixelLimitIsRefusedFromItsHeader) {
  writeFile(folder / "huge.png", blankPng(20000, 20000));
  ASSERT_TRUE(ofSaveImage(pattern<unsigned char>(16, 16, 3), file("small.jpg")));
  std::string jpeg = readFile(folder / "small.jpg");
  const size_t frame = jpeg.find("\xff\xc0");  // baseline frame: length, precision, height, width
  ASSERT_NE(frame, std::string::npos);
  jpeg.replace(frame + 5, 4, "\x4e\x20\x4e\x20");
  writeFile(folder / "huge.jpg", jpeg);

  for (const char* name : {"huge.png", "huge.jpg"}) {
    const ChildResult result = runInChild([&] {
      // Where the limit does not hold (sanitizers, emulators) the header is refused all the same.
      limitAddressSpace(512u << 20);
      ofPixels pixels = pattern<unsigned char>(3, 2, 1);
      const bool loaded = ofLoadImage(pixels, file(name));
      std::cout << "loaded " << loaded << " width " << pixels.getWidth() << std::endl;
    });
    ASSERT_TRUE(result.exited) << name << ": signal " << result.termSignal << "\n" << result.output;
    EXPECT_TRUE(result.has("loaded 0 width 3")) << name << "\n" << result.output;
    EXPECT_TRUE(result.has("[ofImage:error] ofLoadImage(): couldn't load image from \"" +
                           file(name) +
                           "\": 20000 x 20000 pixels, more than the limit of 67108864"))
        << name << "\n"
        << result.output;
  }
}

// A picture within the limit still needs memory; when there is not enough, the load fails
// with a line that says so and the pixels stay as they were.
TEST_F(ofImageFileTest, PictureBeyondMemoryIsReportedAndLeavesThePixels) {
  if (!canLimitAddressSpace()) GTEST_SKIP() << "address space limits do not work here";
  writeFile(folder / "large.png", blankPng(8192, 8192));
  const ChildResult result = runInChild([&] {
    // The 1-bit bitmap (8 MiB) and its 8-bit conversion (64 MiB) fit; the pixels do not.
    if (!limitAddressSpace(100u << 20)) _exit(77);
    ofPixels pixels = pattern<unsigned char>(3, 2, 1);
    const bool loaded = ofLoadImage(pixels, file("large.png"));
    std::cout << "loaded " << loaded << " width " << pixels.getWidth() << std::endl;
  });
  ASSERT_TRUE(result.exited) << "signal " << result.termSignal << "\n" << result.output;
  if (result.exitStatus == 77) GTEST_SKIP() << "the address space limit does not hold here";
  EXPECT_TRUE(result.has("loaded 0 width 3")) << result.output;
  EXPECT_GE(result.indexOfPrefix("[ofImage:error] ofLoadImage(): couldn't "), 0) << result.output;
}

TEST_F(ofImageFileTest, FailedSaveKeepsThePreviousFile) {
  // Noise does not compress: its file is larger than the file system below.
  ofPixels picture;
  picture.allocate(128, 128, 3);
  unsigned noise = 1;
  for (size_t i = 0; i < picture.size(); i++)
    picture[i] = (noise = noise * 1103515245 + 12345) >> 24;

  std::filesystem::create_symlink("/dev/full", folder / "full.png");
  {
    LogCapture log;
    EXPECT_FALSE(ofSaveImage(picture, file("full.png")));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[ofImage:error] ofSaveImage(): couldn't save \"" +
                                       file("full.png") + "\": is not a regular file"});
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "full.png"));
  }

  if (!privateMountsAvailable()) GTEST_SKIP() << "no private mounts here (needs root)";
  const ChildResult full = runInChild([&] {
    if (!mountTinyTmpfs(folder.path(), 8192)) _exit(77);
    writeFile(folder / "previous.png", "the previous good file");
    const bool saved = ofSaveImage(picture, file("previous.png"));
    std::cout << "saved " << saved << "\n" << readFile(folder / "previous.png") << std::endl;
  });
  ASSERT_TRUE(full.exited) << full.output;
  EXPECT_TRUE(full.has("saved 0")) << full.output;
  EXPECT_TRUE(full.has("the previous good file")) << full.output;
  EXPECT_TRUE(full.has("[ofImage:error] ofSaveImage(): couldn't save \"" + file("previous.png") +
                       "\": writing failed: No space left on device"))
      << full.output;
}
