// ofImage against a real GL context: allocation of pixels and texture, update() uploading with
// or without re-allocation, images without texture, clearing, loading files into the image, and
// the mouse cursor drawn as the window draws it.
#include "ofImage.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "GLES2RendererFixture.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "ofMouseCursor.h"

// The edge hack is turned back on before the base TearDown, so the default is restored even when
// the cursor test stops between disabling and re-enabling it.
class ofImageTest : public GLES2RendererFixture {
 protected:
  void TearDown() override {
    ofEnableTextureEdgeHack();
    GLES2RendererFixture::TearDown();
  }
};

// 12 × 19 pixels × 4 channels = 912 bytes. The texture is allocated at the next powers of two, 16
// × 32.
TEST_F(ofImageTest, CursorSizedAllocationGivesPixelsAndAPowerOfTwoTexture) {
  ofImage image;
  image.allocate(12, 19, OF_IMAGE_COLOR_ALPHA);
  EXPECT_TRUE(image.isAllocated());
  EXPECT_EQ(image.getWidth(), 12);
  EXPECT_EQ(image.getHeight(), 19);
  EXPECT_EQ(image.getBitsPerPixel(), 32);
  EXPECT_EQ(image.getImageType(), OF_IMAGE_COLOR_ALPHA);
  EXPECT_EQ(image.getPixelsRef().size(), 912u);
  const ofTextureData& data = image.getTextureReference().getTextureData();
  EXPECT_EQ(data.allocWidth, 16);
  EXPECT_EQ(data.allocHeight, 32);
  EXPECT_EQ(data.glInternalFormat, GL_RGBA);
}

// Allocating again with the same size and type reuses both buffers. The byte written at index 911
// survives, and the texture name is unchanged.
TEST_F(ofImageTest, SameAllocationAgainKeepsPixelsAndTexture) {
  ofImage image;
  image.allocate(12, 19, OF_IMAGE_COLOR_ALPHA);
  std::fill_n(image.getPixels(), 912, 77);
  const GLuint texture = image.getTextureReference().getTextureData().textureId;
  image.allocate(12, 19, OF_IMAGE_COLOR_ALPHA);
  EXPECT_EQ(image.getPixels()[911], 77);
  EXPECT_EQ(image.getTextureReference().getTextureData().textureId, texture);
}

// The upload reuses the texture. maxS = 12/16 = 0.75 and maxT = 19/32 = 0.59375 mark the used part
// of the power-of-two texture.
TEST_F(ofImageTest, UpdateUploadsInPlaceAndReallocatesOnlyForANewSize) {
  ofImage image;
  image.allocate(12, 19, OF_IMAGE_COLOR_ALPHA);
  ASSERT_TRUE(ofDecodeMouseCursor(image.getPixels(), image.getPixelsRef().size()));
  const GLuint texture = image.getTextureReference().getTextureData().textureId;
  image.update();
  const ofTextureData& data = image.getTextureReference().getTextureData();
  EXPECT_EQ(data.textureId, texture);
  EXPECT_EQ(data.maxS, 0.75f);
  EXPECT_EQ(data.maxT, 0.59375f);

  // The pixels are resized directly, behind the image's back. update() then derives 40 wide and 3
  // channels from them, so the texture is reallocated to 64 wide with GL_RGB.
  image.getPixelsRef().allocate(40, 20, 3);
  image.update();
  EXPECT_EQ(image.getWidth(), 40);
  EXPECT_EQ(image.getImageType(), OF_IMAGE_COLOR);
  EXPECT_FALSE(glIsTexture(texture)) << "the old texture went with the re-allocation";
  EXPECT_EQ(image.getTextureReference().getTextureData().allocWidth, 64);
  EXPECT_EQ(image.getTextureReference().getTextureData().glInternalFormat, GL_RGB);
}

// setUseTexture(false) comes before allocate, so only CPU pixels exist. The draw must log nothing
// and leave the frame pixel black.
TEST_F(ofImageTest, WithoutTextureNothingIsAllocatedOnTheGpuAndNothingDrawn) {
  ofImage image;
  image.setUseTexture(false);
  image.allocate(8, 8, OF_IMAGE_COLOR);
  EXPECT_TRUE(image.isAllocated());
  EXPECT_FALSE(image.getTextureReference().isAllocated());
  LogCapture log;
  blackFrameWhiteInk();
  image.draw(0, 0);
  EXPECT_TRUE(log.lines().empty()) << log.text();
  EXPECT_EQ(context->pixel(4, 4), (RGBA{0, 0, 0, 255}));

  image.clear();
  EXPECT_TRUE(image.isUsingTexture()) << "clear() turns the texture back on";
  EXPECT_FALSE(image.isAllocated());
  EXPECT_EQ(image.getImageType(), OF_IMAGE_UNDEFINED);
}

TEST_F(ofImageTest, SetFromPixelsInBgrOrderSwapsToRgb) {
  const unsigned char bgr[3] = {1, 2, 3};
  ofImage image;
  // The final false marks BGR input, so bytes 1,2,3 are stored as 3,2,1.
  image.setFromPixels(bgr, 1, 1, OF_IMAGE_COLOR, false);
  EXPECT_EQ(image.getPixels()[0], 3);
  EXPECT_EQ(image.getPixels()[2], 1);
  EXPECT_TRUE(image.getTextureReference().isAllocated());
  EXPECT_EQ(image.getTextureReference().getWidth(), 1);
}

// A copy holds the same GL texture name. Destroying the original leaves it alive, and clearing the
// last holder deletes it.
TEST_F(ofImageTest, CopiesShareTheTextureAndTheLastDeletesIt) {
  auto image = std::make_unique<ofImage>();
  image->allocate(4, 4, OF_IMAGE_COLOR);
  const GLuint texture = image->getTextureReference().getTextureData().textureId;
  ofImage copy = *image;
  image.reset();
  EXPECT_TRUE(glIsTexture(texture));
  copy.clear();
  EXPECT_FALSE(glIsTexture(texture));
}

// The window's cursor: decoded pixels, one upload, drawn without edge inset over the frame.
TEST_F(ofImageTest, CursorDrawnAtAPointPutsItsTipOnThatPixel) {
  ofImage cursor;
  cursor.allocate(12, 19, OF_IMAGE_COLOR_ALPHA);
  // The decode writes into the 912-byte pixel buffer, which is uploaded once by the update()
  // below.
  ASSERT_TRUE(ofDecodeMouseCursor(cursor.getPixels(), cursor.getPixelsRef().size()));
  cursor.update();

  ofBackground(200);
  ofEnableAlphaBlending();
  ofSetColor(255);
  // With the edge hack off, no inset is applied, so cursor pixel (x, y) lands exactly on frame
  // pixel (100+x, 50+y).
  ofDisableTextureEdgeHack();
  cursor.draw(100, 50);
  ofEnableTextureEdgeHack();
  ofDisableAlphaBlending();

  // Opaque pixels replace the background, transparent ones leave it.
  const RGBA grey = {200, 200, 200, 255};
  const unsigned char* picture = cursor.getPixels();
  for (int y = 0; y < 19; y++) {
    for (int x = 0; x < 12; x++) {
      const unsigned char* source = picture + (y * 12 + x) * 4;
      const RGBA expected = source[3] == 255 ? RGBA{source[0], source[1], source[2], 255} : grey;
      EXPECT_EQ(context->pixel(100 + x, 50 + y), expected) << "cursor pixel " << x << ", " << y;
    }
  }
  EXPECT_EQ(context->pixel(100, 50), (RGBA{0, 0, 0, 255})) << "the tip";
  // These points lie one step outside the cursor: left of the tip, above it, x = 112 just past the
  // 12-pixel width, and y = 69 just past the 19-pixel height.
  for (const auto& outside : {std::array<int, 2>{99, 50}, {100, 49}, {112, 61}, {107, 69}}) {
    EXPECT_EQ(context->pixel(outside[0], outside[1]), grey) << outside[0] << ", " << outside[1];
  }
}

TEST_F(ofImageTest, LoadFillsPixelsAndTextureAndAFailedLoadChangesNothing) {
  const TempFolder folder("ofImageTest");

  ofImage source;
  source.allocate(5, 3, OF_IMAGE_COLOR);
  // i × 10 is stored as unsigned char, so values above 255 wrap. The 45 bytes are 5 × 3 pixels × 3
  // channels.
  for (size_t i = 0; i < source.getPixelsRef().size(); i++) source.getPixels()[i] = i * 10;
  ASSERT_TRUE(source.save(folder / "five.png"));

  ofImage image;
  ASSERT_TRUE(image.load(folder / "five.png"));
  EXPECT_EQ(image.getWidth(), 5);
  EXPECT_EQ(image.getImageType(), OF_IMAGE_COLOR);
  EXPECT_TRUE(std::equal(image.getPixels(), image.getPixels() + 45, source.getPixels()));
  EXPECT_TRUE(image.getTextureReference().isAllocated());
  EXPECT_EQ(image.getTextureReference().getWidth(), 5);

  std::ofstream(folder / "bad.png") << "not a png";
  const GLuint texture = image.getTextureReference().getTextureData().textureId;
  LogCapture log;
  // The failed load must log an error and keep the width, the pixels and the texture name from the
  // earlier load.
  EXPECT_FALSE(image.load(folder / "bad.png"));
  EXPECT_TRUE(log.contains("[ofImage:error]"));
  EXPECT_EQ(image.getWidth(), 5);
  EXPECT_TRUE(std::equal(image.getPixels(), image.getPixels() + 45, source.getPixels()));
  EXPECT_EQ(image.getTextureReference().getTextureData().textureId, texture);
}
