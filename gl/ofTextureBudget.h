// ofTextureBudget: what the pictures read for textures may cost together, decided from each
// picture's header before it is decoded. A small file can describe a picture far larger than
// any texture (a 196 kB PNG of 16384 x 4096 pixels decodes to 200 MB), and pictures that fit one
// by one can exhaust a small machine together (seven of 8192 x 8192 take 1.8 GB as RGBA
// textures, and as much again while they are read). So each picture's sides are limited, and
// the pixels of all of them together. Used on the thread that reads the pictures.
// Limits: formats whose header does not tell the size (few: FreeImage reads the size of PNG,
// JPEG, BMP, GIF, TIFF, WebP and most others without decoding) are checked once decoded, within
// the image loader's own limits (OF_MAX_IMAGE_PIXELS, OF_MAX_IMAGE_FILE_SIZE). Where GL's largest
// texture is smaller than kMaxSide, the uploader scales a picture down to it.
#pragma once

#include <cstdint>
#include <string>

#include "ofPixels.h"

class ofTextureBudget {
 public:
  // Larger than any texture GLES2 hardware draws.
  static constexpr int kMaxSide = 8192;
  // All pictures together: one of kMaxSide a side, 256 MiB as 8-bit RGBA.
  static constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
  static constexpr std::uint64_t kMaxMegabytes = kMaxPixels * 4 / (1024 * 1024);

  // Why a picture of width x height does not fit beside those taken already, or "".
  std::string problemWith(int width, int height) const;
  // Reads the picture at `path` through ofLoadImage, refused by its size (from its header where
  // the format tells it) when it does not fit, and takes it into the budget. On failure the
  // image loader has said why, and pixels and budget are as they were.
  bool load(ofPixels& pixels, const std::string& path);

  std::uint64_t pixelsTaken() const { return taken; }

 private:
  std::uint64_t taken = 0;
};
