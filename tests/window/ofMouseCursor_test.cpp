// Tests for the cursor picture: the built-in run-length data decodes to the 12x19 arrow pixel
// for pixel, and the decoder stays inside its buffers whatever the stream holds.
#include "ofMouseCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// One string per cursor row: 'K' is opaque black, 'W' opaque white, '.' fully transparent, as
// expectedPixel maps them.
const char* const kArrow[ofMouseCursorHeight] = {
    "K...........", "KK..........", "KWK.........", "KWWK........", "KWWWK.......",
    "KWWWWK......", "KWWWWWK.....", "KWWWWWWK....", "KWWWWWWWK...", "KWWWWWWWWK..",
    "KWWWWWWWWWK.", "KWWWWWWWWWWK", "KWWWWWWKKKKK", "KWWWKWWK....", "KWWK.KWWK...",
    "KWK..KWWK...", "KK....KWWK..", "......KWWK..", ".......KK...",
};

std::array<unsigned char, 4> expectedPixel(char code) {
  switch (code) {
    case 'K':
      return {0, 0, 0, 255};
    case 'W':
      return {255, 255, 255, 255};
    default:
      return {255, 255, 255, 0};
  }
}

// 12 * 19 pixels * 4 bytes = 912 bytes.
const size_t kCursorBytes = ofMouseCursorWidth * ofMouseCursorHeight * 4;

// Three 32-bit words, low byte first: width, height and bytes per pixel.
std::vector<unsigned char> header(uint32_t width, uint32_t height, uint32_t bytesPerPixel) {
  std::vector<unsigned char> bytes;
  for (uint32_t word : {width, height, bytesPerPixel}) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back((word >> shift) & 0xff);
  }
  return bytes;
}

}  // namespace

TEST(ofMouseCursorTest, DecodesToTheArrowPixelForPixel) {
  // The buffer is filled with 0x5a first, so any pixel the decoder skipped would show as a
  // mismatch.
  std::vector<unsigned char> rgba(kCursorBytes, 0x5a);
  ASSERT_TRUE(ofDecodeMouseCursor(rgba.data(), rgba.size()));
  for (int y = 0; y < ofMouseCursorHeight; y++) {
    for (int x = 0; x < ofMouseCursorWidth; x++) {
      const unsigned char* pixel = &rgba[(y * ofMouseCursorWidth + x) * 4];
      const std::array<unsigned char, 4> actual = {pixel[0], pixel[1], pixel[2], pixel[3]};
      EXPECT_EQ(actual, expectedPixel(kArrow[y][x])) << "pixel (" << x << ", " << y << ")";
    }
  }
}

TEST(ofMouseCursorTest, HeaderDeclaresTheCursorSize) {
  // The built-in data opens with a header declaring 12 x 19 pixels at 4 bytes each.
  EXPECT_EQ(std::vector<unsigned char>(mouse_cursor_data, mouse_cursor_data + 12),
            header(12, 19, 4));
}

TEST(ofMouseCursorTest, WritesExactly912BytesAndRefusesASmallerBuffer) {
  std::vector<unsigned char> rgba(kCursorBytes + 16, 0x5a);
  ASSERT_TRUE(ofDecodeMouseCursor(rgba.data(), rgba.size()));
  // The 16 spare bytes keep their fill, so the decoder writes exactly the picture size even into a
  // larger buffer.
  for (size_t i = kCursorBytes; i < rgba.size(); i++) EXPECT_EQ(rgba[i], 0x5a) << i;

  std::vector<unsigned char> small(kCursorBytes - 1, 0x5a);
  EXPECT_FALSE(ofDecodeMouseCursor(small.data(), small.size()));
  // A buffer one byte short is refused with nothing written, and a null buffer is refused too.
  for (unsigned char byte : small) ASSERT_EQ(byte, 0x5a);
  EXPECT_FALSE(ofDecodeMouseCursor(nullptr, kCursorBytes));
}

TEST(ofMouseCursorTest, RepeatPacketsAreCutAtThePictureEnd) {
  // 2x1 picture, one packet repeating a pixel 127 times.
  std::vector<unsigned char> stream = header(2, 1, 4);
  stream.insert(stream.end(), {0xff, 1, 2, 3, 4});
  std::vector<unsigned char> out(8 + 4, 0);
  // Only 8 bytes of the 12-byte vector are offered. The 127-pixel repeat is cut after two pixels,
  // and the last 4 bytes stay zero.
  ASSERT_TRUE(ofDecodeRunLengthImage(stream.data(), stream.size(), out.data(), 8));
  EXPECT_EQ(out, (std::vector<unsigned char>{1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 0, 0}));
}

TEST(ofMouseCursorTest, MixedPacketsDecodeInOrder) {
  std::vector<unsigned char> stream = header(3, 1, 2);
  // 0x01 copies one literal 2-byte pixel (9, 8), and 0x82 repeats the pixel (7, 6) twice, filling
  // 3 pixels in 6 bytes.
  stream.insert(stream.end(), {0x01, 9, 8, 0x82, 7, 6});
  std::vector<unsigned char> out(6, 0);
  ASSERT_TRUE(ofDecodeRunLengthImage(stream.data(), stream.size(), out.data(), out.size()));
  EXPECT_EQ(out, (std::vector<unsigned char>{9, 8, 7, 6, 7, 6}));
}

TEST(ofMouseCursorTest, CorruptStreamsFailWithoutOverrunningEitherBuffer) {
  struct Case {
    std::string name;
    std::vector<unsigned char> stream;
  };
  auto withPackets = [](std::vector<unsigned char> packets) {
    std::vector<unsigned char> stream = header(2, 2, 4);
    stream.insert(stream.end(), packets.begin(), packets.end());
    return stream;
  };
  // The 2 x 2 cases: a literal run of 4 pixels with only 6 bytes behind it, a repeat given 2 of
  // its 4 pixel bytes, packets that produce no pixels, and a repeat of 3 where 4 are needed.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"short header", {12, 0, 0, 0, 19}},
      {"zero width", header(0, 19, 4)},
      {"huge size", header(0xffffffff, 0xffffffff, 4)},
      {"zero bytes per pixel", header(12, 19, 0)},
      {"header only", header(2, 2, 4)},
      {"literal runs past the end", withPackets({0x04, 1, 2, 3, 4, 5, 6})},
      {"repeat without its pixel", withPackets({0x84, 1, 2})},
      {"empty packets only", withPackets({0x00, 0x00, 0x80, 1, 2, 3, 4})},
      {"too few pixels", withPackets({0x83, 1, 2, 3, 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is copied into a buffer of exactly its size, so that a read past it would
    // show under the address sanitizer.
    std::unique_ptr<unsigned char[]> stream(new unsigned char[c.stream.size()]);
    std::copy(c.stream.begin(), c.stream.end(), stream.get());
    // The decoder is offered 16 bytes; the 8 guard bytes of 0xee after them must survive every
    // case.
    std::vector<unsigned char> out(2 * 2 * 4 + 8, 0xee);
    EXPECT_FALSE(ofDecodeRunLengthImage(stream.get(), c.stream.size(), out.data(), 16));
    for (size_t i = 16; i < out.size(); i++) ASSERT_EQ(out[i], 0xee) << "wrote past the buffer";
  }
}
