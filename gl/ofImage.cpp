// ofImage_: image files through FreeImage (bottom-up BGR(A) bitmaps converted to top-down RGB(A)
// pixels and back) and the pixels-plus-texture image, for 8-bit, float and 16-bit samples.
#include "ofImage.h"

#include <FreeImage.h>

#include <algorithm>
#include <type_traits>
#include <utility>

#include "ofFreeImage.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

// FreeImage keeps 8-bit colour in the machine's byte order (BGR on little-endian machines);
// its 16-bit and float types are always RGB.
template <typename PixelType>
bool storedAsBgr(int channels) {
  return std::is_same<PixelType, unsigned char>::value && channels >= 3 && FI_RGBA_RED != 0;
}

template <typename PixelType>
void swapRedAndBlue(PixelType* row, int width, int channels) {
  for (int x = 0; x < width; x++) std::swap(row[x * channels], row[x * channels + 2]);
}

// Greyscale files give 1 channel, files with transparency 4, others 3.
int channelsToLoad(FIBITMAP* bitmap) {
  switch (FreeImage_GetColorType(bitmap)) {
    case FIC_MINISBLACK:
    case FIC_MINISWHITE:
      return 1;
    case FIC_RGBALPHA:
      return 4;
    default:
      return FreeImage_IsTransparent(bitmap) ? 4 : 3;
  }
}

// A new bitmap with the given channels of PixelType, or null if FreeImage cannot convert.
FIBITMAP* convertForLoading(FIBITMAP* source, int channels, unsigned char) {
  if (channels == 1) {
    return FreeImage_GetImageType(source) == FIT_BITMAP ? FreeImage_ConvertToGreyscale(source)
                                                        : FreeImage_ConvertToStandardType(source);
  }
  return channels == 3 ? FreeImage_ConvertTo24Bits(source) : FreeImage_ConvertTo32Bits(source);
}

FIBITMAP* convertForLoading(FIBITMAP* source, int channels, unsigned short) {
  if (channels == 1) return FreeImage_ConvertToUINT16(source);
  return channels == 3 ? FreeImage_ConvertToRGB16(source) : FreeImage_ConvertToRGBA16(source);
}

FIBITMAP* convertForLoading(FIBITMAP* source, int channels, float) {
  if (channels == 1) return FreeImage_ConvertToFloat(source);
  return channels == 3 ? FreeImage_ConvertToRGBF(source) : FreeImage_ConvertToRGBAF(source);
}

FREE_IMAGE_TYPE bitmapType(int channels, unsigned char) {
  (void)channels;
  return FIT_BITMAP;
}

FREE_IMAGE_TYPE bitmapType(int channels, unsigned short) {
  return channels == 1 ? FIT_UINT16 : channels == 3 ? FIT_RGB16 : FIT_RGBA16;
}

FREE_IMAGE_TYPE bitmapType(int channels, float) {
  return channels == 1 ? FIT_FLOAT : channels == 3 ? FIT_RGBF : FIT_RGBAF;
}

// FreeImage stores the bottom row first.
template <typename PixelType>
PixelType* bitmapRow(FIBITMAP* bitmap, int height, int y) {
  return reinterpret_cast<PixelType*>(FreeImage_GetScanLine(bitmap, height - 1 - y));
}

template <typename PixelType>
bool pixelsFromBitmap(FIBITMAP* bitmap, int channels, ofPixels_<PixelType>& pixels) {
  if (FreeImage_GetBPP(bitmap) != 8 * sizeof(PixelType) * channels) return false;
  const int width = FreeImage_GetWidth(bitmap);
  const int height = FreeImage_GetHeight(bitmap);
  pixels.allocate(width, height, channels);
  const size_t rowSamples = static_cast<size_t>(width) * channels;
  for (int y = 0; y < height; y++) {
    PixelType* row = pixels.getPixels() + y * rowSamples;
    std::copy_n(bitmapRow<PixelType>(bitmap, height, y), rowSamples, row);
    if (storedAsBgr<PixelType>(channels)) swapRedAndBlue(row, width, channels);
  }
  return true;
}

template <typename PixelType>
FIBITMAP* bitmapFromPixels(const ofPixels_<PixelType>& pixels) {
  const int width = pixels.getWidth(), height = pixels.getHeight();
  const int channels = pixels.getNumChannels();
  // An 8-bit FIT_BITMAP comes with a greyscale palette.
  FIBITMAP* bitmap = FreeImage_AllocateT(bitmapType(channels, PixelType()), width, height,
                                         pixels.getBitsPerPixel(), FI_RGBA_RED_MASK,
                                         FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
  if (bitmap == nullptr) return nullptr;
  const size_t rowSamples = static_cast<size_t>(width) * channels;
  for (int y = 0; y < height; y++) {
    PixelType* row = bitmapRow<PixelType>(bitmap, height, y);
    std::copy_n(pixels.getPixels() + y * rowSamples, rowSamples, row);
    if (storedAsBgr<PixelType>(channels)) swapRedAndBlue(row, width, channels);
  }
  return bitmap;
}

// The format named by the file's contents, else by its name.
FREE_IMAGE_FORMAT formatForReading(const std::string& file) {
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(file.c_str(), 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(file.c_str());
  return format;
}

}  // namespace

template <typename PixelType>
bool ofLoadImage(ofPixels_<PixelType>& pixels, const std::string& path) {
  ofInitFreeImage();
  const std::string file = ofToDataPath(path);
  const FREE_IMAGE_FORMAT format = formatForReading(file);
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
    ofLogError("ofImage") << "ofLoadImage(): couldn't load image from \"" << file
                          << "\": unknown image format";
    return false;
  }
  FIBITMAP* bitmap = FreeImage_Load(format, file.c_str(), 0);
  if (bitmap == nullptr) {
    ofLogError("ofImage") << "ofLoadImage(): couldn't load image from \"" << file << "\"";
    return false;
  }
  const int channels = channelsToLoad(bitmap);
  FIBITMAP* converted = convertForLoading(bitmap, channels, PixelType());
  FreeImage_Unload(bitmap);
  ofPixels_<PixelType> loaded;
  const bool ok = converted != nullptr && pixelsFromBitmap(converted, channels, loaded);
  if (converted != nullptr) FreeImage_Unload(converted);
  if (!ok) {
    ofLogError("ofImage") << "ofLoadImage(): couldn't convert the pixels of \"" << file << "\"";
    return false;
  }
  pixels = std::move(loaded);
  return true;
}

template <typename PixelType>
bool ofSaveImage(const ofPixels_<PixelType>& pixels, const std::string& path) {
  ofInitFreeImage();
  const std::string file = ofToDataPath(path);
  const int channels = pixels.getNumChannels();
  if (!pixels.isAllocated() || pixels.size() == 0 ||
      (channels != 1 && channels != 3 && channels != 4)) {
    ofLogError("ofImage") << "ofSaveImage(): nothing to save to \"" << file
                          << "\": pixels empty or not greyscale, RGB or RGBA";
    return false;
  }
  const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(file.c_str());
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format)) {
    ofLogError("ofImage") << "ofSaveImage(): couldn't save \"" << file
                          << "\": unknown image format";
    return false;
  }
  if (!FreeImage_FIFSupportsExportType(format, bitmapType(channels, PixelType()))) {
    ofLogError("ofImage") << "ofSaveImage(): couldn't save \"" << file
                          << "\": " << FreeImage_GetFormatFromFIF(format) << " cannot hold "
                          << pixels.getBitsPerChannel() << "-bit samples";
    return false;
  }
  FIBITMAP* bitmap = bitmapFromPixels(pixels);
  // JPEG accepts 32 bits only as CMYK: like the formats without 32-bit pixels it takes the
  // colour alone.
  const bool dropAlpha =
      channels == 4 && bitmapType(channels, PixelType()) == FIT_BITMAP &&
      (format == FIF_JPEG || !FreeImage_FIFSupportsExportBPP(format, pixels.getBitsPerPixel()));
  if (bitmap != nullptr && dropAlpha) {
    FIBITMAP* withoutAlpha = FreeImage_ConvertTo24Bits(bitmap);
    FreeImage_Unload(bitmap);
    bitmap = withoutAlpha;
  }
  const bool saved = bitmap != nullptr && FreeImage_Save(format, bitmap, file.c_str(), 0);
  if (bitmap != nullptr) FreeImage_Unload(bitmap);
  if (!saved) ofLogError("ofImage") << "ofSaveImage(): couldn't save \"" << file << "\"";
  return saved;
}

template <typename PixelType>
ofImage_<PixelType>::ofImage_() {
  ofInitFreeImage(false);
}

template <typename PixelType>
ofImage_<PixelType>::~ofImage_() {
  clear();
}

template <typename PixelType>
void ofImage_<PixelType>::allocate(int w, int h, ofImageType newType) {
  if (width == w && height == h && type == newType) return;
  pixels.allocate(w, h, newType);
  if (pixels.isAllocated() && useTexture) {
    tex.allocate(pixels.getWidth(), pixels.getHeight(), ofGetGlInternalFormat(pixels));
  }
  takeSizeFromPixels();
}

template <typename PixelType>
void ofImage_<PixelType>::clear() {
  pixels.clear();
  if (useTexture) tex.clear();
  width = height = bpp = 0;
  type = OF_IMAGE_UNDEFINED;
  useTexture = true;
}

template <typename PixelType>
bool ofImage_<PixelType>::load(const std::string& fileName) {
  ofPixels_<PixelType> loaded;
  if (!ofLoadImage(loaded, fileName)) return false;
  setFromPixels(loaded);
  return true;
}

template <typename PixelType>
bool ofImage_<PixelType>::save(const std::string& fileName) const {
  return ofSaveImage(pixels, fileName);
}

template <typename PixelType>
void ofImage_<PixelType>::setFromPixels(const PixelType* data, int w, int h, ofImageType newType,
                                        bool isOrderRGB) {
  allocate(w, h, newType);
  pixels.setFromPixels(data, w, h, newType);
  if (!isOrderRGB) pixels.swapRgb();
  update();
}

template <typename PixelType>
void ofImage_<PixelType>::setFromPixels(const ofPixels_<PixelType>& newPixels) {
  setFromPixels(newPixels.getPixels(), newPixels.getWidth(), newPixels.getHeight(),
                newPixels.getImageType(), true);
}

template <typename PixelType>
void ofImage_<PixelType>::update() {
  takeSizeFromPixels();
  if (!pixels.isAllocated() || !useTexture) return;
  const GLint format = ofGetGlInternalFormat(pixels);
  if (!tex.isAllocated() || tex.getWidth() != width || tex.getHeight() != height ||
      tex.getTextureData().glInternalFormat != format) {
    tex.allocate(width, height, format);
  }
  tex.loadData(pixels);
}

template <typename PixelType>
void ofImage_<PixelType>::takeSizeFromPixels() {
  width = pixels.getWidth();
  height = pixels.getHeight();
  bpp = pixels.getBitsPerPixel();
  type = pixels.getImageType();
}

template <typename PixelType>
void ofImage_<PixelType>::draw(float x, float y) {
  draw(x, y, 0, getWidth(), getHeight());
}

template <typename PixelType>
void ofImage_<PixelType>::draw(float x, float y, float w, float h) {
  draw(x, y, 0, w, h);
}

template <typename PixelType>
void ofImage_<PixelType>::draw(float x, float y, float z, float w, float h) {
  drawSubsection(x, y, z, w, h, 0, 0, getWidth(), getHeight());
}

template <typename PixelType>
void ofImage_<PixelType>::drawSubsection(float x, float y, float z, float w, float h, float sx,
                                         float sy, float sw, float sh) {
  if (const ofPtr<ofBaseRenderer>& renderer = ofGetCurrentRenderer()) {
    renderer->draw(*this, x, y, z, w, h, sx, sy, sw, sh);
  }
}

template <typename PixelType>
void ofImage_<PixelType>::setAnchorPercent(float xPct, float yPct) {
  if (useTexture) tex.setAnchorPercent(xPct, yPct);
}

template <typename PixelType>
void ofImage_<PixelType>::setAnchorPoint(float x, float y) {
  if (useTexture) tex.setAnchorPoint(x, y);
}

template <typename PixelType>
void ofImage_<PixelType>::resetAnchor() {
  if (useTexture) tex.resetAnchor();
}

template <typename PixelType>
void ofImage_<PixelType>::bind() {
  if (useTexture && tex.isAllocated()) tex.bind();
}

template <typename PixelType>
void ofImage_<PixelType>::unbind() {
  if (useTexture && tex.isAllocated()) tex.unbind();
}

template class ofImage_<unsigned char>;
template class ofImage_<float>;
template class ofImage_<unsigned short>;
template bool ofLoadImage(ofPixels_<unsigned char>&, const std::string&);
template bool ofLoadImage(ofPixels_<unsigned short>&, const std::string&);
template bool ofLoadImage(ofPixels_<float>&, const std::string&);
template bool ofSaveImage(const ofPixels_<unsigned char>&, const std::string&);
template bool ofSaveImage(const ofPixels_<unsigned short>&, const std::string&);
template bool ofSaveImage(const ofPixels_<float>&, const std::string&);
