// ofImage_: a pixel buffer (ofPixels_) paired with a texture (ofTexture) so that pixels written
// on the CPU can be uploaded with update() and drawn through the current renderer. Instantiated
// for 8-bit (ofImage), float (ofFloatImage) and 16-bit (ofShortImage) samples; GLES2 textures
// hold 8 bits per sample, so only ofImage draws faithfully. Image files (PNG, JPEG and the other
// formats FreeImage knows) are read and written through FreeImage, which only ever sees bytes in
// memory, never a path; a file that cannot be read leaves the pixels or image untouched, and a
// save that fails leaves the previous file as it was. Copies share the GL texture. Main (GL)
// thread only.
// Limits: pictures of more than OF_MAX_IMAGE_PIXELS pixels are refused, from their header alone
// where the format allows it (PNG, JPEG and most others), else once decoded; image files of more
// than OF_MAX_IMAGE_FILE_SIZE bytes are not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "ofBaseDraws.h"
#include "ofBaseHasTexture.h"
#include "ofConstants.h"
#include "ofPixels.h"
#include "ofTexture.h"

class ofBuffer;

// The largest picture decoded: 8192 x 8192 pixels, larger than any texture GLES2 hardware
// draws and 256 MiB as 8-bit RGBA.
constexpr std::uint64_t OF_MAX_IMAGE_PIXELS = 8192ull * 8192;
// The largest image file read: an uncompressed picture of OF_MAX_IMAGE_PIXELS in 8-bit RGBA.
constexpr std::size_t OF_MAX_IMAGE_FILE_SIZE = 256 * 1024 * 1024;

// A caller's own limit on a picture's size: why width x height is refused, or "".
using ofImageSizeCheck = std::function<std::string(int width, int height)>;

// Reads an image file (path through ofToDataPath) into pixels, top row first, RGB(A) order;
// greyscale files give 1 channel, files with transparency 4, others 3. The format comes from
// the contents, else from the file name. On failure (path beyond the system's limits, file
// missing or not a regular file, unknown format, picture beyond the limit or refused by
// `check`, not enough memory) logs an error, returns false and leaves pixels as they were.
// Sizes are checked from the header where the format tells them, before any pixel is decoded.
template <typename PixelType>
bool ofLoadImage(ofPixels_<PixelType>& pixels, const std::string& path,
                 const ofImageSizeCheck& check = nullptr);
// The same from the bytes of an image file in memory; the format comes from the contents.
template <typename PixelType>
bool ofLoadImage(ofPixels_<PixelType>& pixels, const ofBuffer& buffer);
// Writes pixels (1, 3 or 4 channels) to an image file whose format follows the file name's
// extension; alpha is dropped for formats without it (JPEG). The file is replaced through a
// temporary file in the same folder (ofReplaceFile), so a failed save leaves the previous one
// whole. Logs and returns false on failure.
template <typename PixelType>
bool ofSaveImage(const ofPixels_<PixelType>& pixels, const std::string& path);

template <typename PixelType>
class ofImage_ : public ofBaseDraws, public ofBaseHasTexture {
 public:
  // Starts FreeImage on first use.
  ofImage_();
  ofImage_(const ofImage_& other) = default;
  ofImage_& operator=(const ofImage_& other) = default;
  ~ofImage_() override;

  // Pixels of the size and type, and (when using a texture) a texture to match; nothing when
  // size and type are already these.
  void allocate(int w, int h, ofImageType type);
  // Forgets pixels and texture; the image uses a texture again afterwards.
  void clear();

  // Loads through ofLoadImage and uploads; on failure the image stays as it was.
  bool load(const std::string& fileName);
  bool save(const std::string& fileName) const;

  // Copies the pixels (swapping red and blue when they come in BGR order) and uploads them.
  void setFromPixels(const PixelType* data, int w, int h, ofImageType type, bool isOrderRGB = true);
  void setFromPixels(const ofPixels_<PixelType>& pixels);
  // Takes the size and type from the pixels and uploads them, re-allocating the texture when
  // its size or format no longer fits.
  void update();

  PixelType* getPixels() { return pixels.getPixels(); }
  const PixelType* getPixels() const { return pixels.getPixels(); }
  ofPixels_<PixelType>& getPixelsRef() { return pixels; }
  const ofPixels_<PixelType>& getPixelsRef() const { return pixels; }

  ofTexture& getTextureReference() override { return tex; }
  // Keeps or drops the texture for later allocations; an existing texture is not freed.
  void setUseTexture(bool bUseTex) override { useTexture = bUseTex; }
  bool isUsingTexture() const { return useTexture; }

  bool isAllocated() const { return pixels.isAllocated(); }
  bool bAllocated() const { return pixels.isAllocated(); }
  float getWidth() const override { return width; }
  float getHeight() const override { return height; }
  ofImageType getImageType() const { return type; }
  int getBitsPerPixel() const { return bpp; }

  using ofBaseDraws::draw;
  void draw(float x, float y) override;
  void draw(float x, float y, float w, float h) override;
  void draw(float x, float y, float z, float w, float h);
  // Hands the image to the current renderer, which draws the texture's source rectangle
  // (sx, sy, sw, sh) into (x, y, z, w, h).
  void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw,
                      float sh);

  // Forwarded to the texture while the image uses one.
  void setAnchorPercent(float xPct, float yPct) override;
  void setAnchorPoint(float x, float y) override;
  void resetAnchor() override;
  void bind();
  void unbind();

 private:
  void takeSizeFromPixels();

  int width = 0;
  int height = 0;
  int bpp = 0;
  ofImageType type = OF_IMAGE_UNDEFINED;
  ofPixels_<PixelType> pixels;
  bool useTexture = true;
  ofTexture tex;
};

typedef ofImage_<unsigned char> ofImage;
typedef ofImage_<float> ofFloatImage;
typedef ofImage_<unsigned short> ofShortImage;
