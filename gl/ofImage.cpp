// ofImage_: image files through FreeImage (bottom-up BGR(A) bitmaps converted to top-down RGB(A)
// pixels and back) and the pixels-plus-texture image, for 8-bit, float and 16-bit samples.
// Files are read and written here; FreeImage decodes from and encodes to memory. It formats
// its messages into a fixed buffer that a long path overflows, so it never gets one.
#include "ofImage.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "ofFileUtils.h"
#include "ofFreeImage.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

// These deleters for std::unique_ptr release each FreeImage bitmap and memory stream on every
// return path, including the early failures in decodeImage and ofSaveImage.
struct BitmapUnloader {
  void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
// Owns one FIBITMAP; decodeImage tests for an empty Bitmap to detect a failed FreeImage call.
typedef std::unique_ptr<FIBITMAP, BitmapUnloader> Bitmap;

struct MemoryCloser {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

// The bytes of an image file, read by FreeImage through its I/O callbacks.
struct MemoryReader {
  // data and size cover the whole file, and position is the next byte to read; seekMemory and
  // readMemory keep it within 0..size.
  const char* data;
  long size;
  long position;
};

// Copies up to size * count bytes and returns the number of whole items read: with size 4, count 3
// and 8 bytes left, it copies 8 bytes and returns 2.
unsigned DLL_CALLCONV readMemory(void* into, unsigned size, unsigned count, fi_handle handle) {
  MemoryReader& reader = *static_cast<MemoryReader*>(handle);
  // A size of 0 would divide by zero on the return below, and a reader at or past the end reports
  // nothing read.
  if (size == 0 || reader.position >= reader.size) return 0;
  const std::uint64_t available = static_cast<std::uint64_t>(reader.size - reader.position);
  // The product is taken in 64 bits, so a large count cannot wrap the unsigned product.
  const std::uint64_t wanted = static_cast<std::uint64_t>(size) * count;
  const std::uint64_t copied = std::min(available, wanted);
  std::memcpy(into, reader.data + reader.position, copied);
  reader.position += static_cast<long>(copied);
  return static_cast<unsigned>(copied / size);
}

// The handle is for reading only, so any write through it reports 0 items written.
unsigned DLL_CALLCONV writeNothing(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV seekMemory(fi_handle handle, long offset, int origin) {
  MemoryReader& reader = *static_cast<MemoryReader*>(handle);
  // Any origin other than SEEK_SET or SEEK_CUR is treated as SEEK_END.
  const long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? reader.position : reader.size;
  // Targets outside 0..size are refused: with size 100 and position 40, a SEEK_CUR of 70 would
  // reach 110 and returns -1, while -40 reaches 0 and succeeds.
  if (offset < -base || offset > reader.size - base) return -1;
  reader.position = base + offset;
  return 0;
}

long DLL_CALLCONV tellMemory(fi_handle handle) {
  return static_cast<MemoryReader*>(handle)->position;
}

// decodeImage passes this I/O table with a MemoryReader as the handle.
FreeImageIO memoryReading() {
  FreeImageIO io;
  io.read_proc = readMemory;
  io.write_proc = writeNothing;
  io.seek_proc = seekMemory;
  io.tell_proc = tellMemory;
  return io;
}

// The name after the last "/": enough for FreeImage to tell a format by its extension.
std::string fileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Why the picture's size is refused, or "": the pixel limit, then the caller's own.
std::string sizeProblem(FIBITMAP* bitmap, const ofImageSizeCheck& check) {
  const unsigned width = FreeImage_GetWidth(bitmap), height = FreeImage_GetHeight(bitmap);
  // The product is taken in 64 bits because 70000 x 70000 would wrap a 32-bit unsigned. For
  // example, 10000 x 9000 = 90,000,000 exceeds 8192 x 8192 = 67,108,864, so it is refused before
  // the caller's check runs.
  if (static_cast<std::uint64_t>(width) * height > OF_MAX_IMAGE_PIXELS) {
    return std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the limit of " + std::to_string(OF_MAX_IMAGE_PIXELS);
  }
  // A null check adds no limit beyond the pixel limit.
  return check ? check(static_cast<int>(width), static_cast<int>(height)) : "";
}

// FreeImage keeps 8-bit colour in the machine's byte order (BGR on little-endian machines);
// its 16-bit and float types are always RGB.
template <typename PixelType>
bool storedAsBgr(int channels) {
  // FI_RGBA_RED is the byte index of red within an 8-bit pixel, and a value other than 0 means red
  // and blue are swapped. A 1-channel image is never swapped.
  return std::is_same<PixelType, unsigned char>::value && channels >= 3 && FI_RGBA_RED != 0;
}

template <typename PixelType>
void swapRedAndBlue(PixelType* row, int width, int channels) {
  // Swaps samples 0 and 2 of each pixel and leaves alpha at index 3 alone; the same swap converts
  // in either direction.
  for (int x = 0; x < width; x++) std::swap(row[x * channels], row[x * channels + 2]);
}

// Greyscale files give 1 channel, files with transparency 4, others 3.
int channelsToLoad(FIBITMAP* bitmap) {
  // Other colour types, such as palettes and plain RGB, get 4 channels only when FreeImage reports
  // transparency, for example a palette with a transparent entry.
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
  // The unnamed last parameter only chooses the overload by PixelType, since callers pass
  // PixelType().
  if (channels == 1) {
    // An 8-bit bitmap is converted to greyscale directly; other types, such as 16-bit greyscale,
    // first go through FreeImage's conversion to a standard 8-bit bitmap.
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

// For 8-bit samples the bits per pixel (8, 24 or 32) carry the channel count, so the type is the
// same for every count.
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
  // y counts from the top: with a height of 480, y = 0 reads scanline 479.
  return reinterpret_cast<PixelType*>(FreeImage_GetScanLine(bitmap, height - 1 - y));
}

template <typename PixelType>
bool pixelsFromBitmap(FIBITMAP* bitmap, int channels, ofPixels_<PixelType>& pixels) {
  // Refuses a converted bitmap that does not hold exactly `channels` samples of PixelType per
  // pixel; for example, 3 channels of unsigned short must be 48 bits.
  if (FreeImage_GetBPP(bitmap) != 8 * sizeof(PixelType) * channels) return false;
  const int width = FreeImage_GetWidth(bitmap);
  const int height = FreeImage_GetHeight(bitmap);
  // If this allocation throws std::bad_alloc, the catch in decodeImage handles it.
  pixels.allocate(width, height, channels);
  // Rows are copied one at a time because FreeImage pads each scanline, so rows are not
  // contiguous. The size_t row length also keeps y * rowSamples from overflowing int.
  const size_t rowSamples = static_cast<size_t>(width) * channels;
  for (int y = 0; y < height; y++) {
    PixelType* row = pixels.getPixels() + y * rowSamples;
    std::copy_n(bitmapRow<PixelType>(bitmap, height, y), rowSamples, row);
    if (storedAsBgr<PixelType>(channels)) swapRedAndBlue(row, width, channels);
  }
  return true;
}

// Builds a new bitmap that the caller owns, or returns null when FreeImage cannot allocate one.
// The loop mirrors pixelsFromBitmap: it flips rows and swaps red and blue back.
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

// `source` says where the bytes came from; `why`, when given, starts with ": ".
bool loadFailed(const std::string& source, const std::string& why) {
  // Always returns false, so callers can return its result directly.
  ofLogError("ofImage") << "ofLoadImage(): couldn't load image from " << source << why;
  return false;
}

// Decodes the bytes of an image file into pixels. `fileName` names the format when the contents
// do not (may be empty); `source` says where the bytes came from, for the messages.
template <typename PixelType>
bool decodeImage(const char* data, std::size_t size, const std::string& fileName,
                 const std::string& source, const ofImageSizeCheck& check,
                 ofPixels_<PixelType>& pixels) {
  auto fail = [&](const std::string& why) { return loadFailed(source, why); };
  // The reader starts at byte 0, and the size is cast to long, the type used by FreeImage's seek
  // and tell.
  MemoryReader reader{data, static_cast<long>(size), 0};
  FreeImageIO io = memoryReading();
  // The format is guessed from the leading bytes first; only an unrecognised signature falls back
  // to the file name, which the buffer overload leaves empty.
  FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromHandle(&io, &reader, 0);
  if (format == FIF_UNKNOWN && !fileName.empty()) {
    format = FreeImage_GetFIFFromFilename(fileName.c_str());
  }
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
    return fail(": unknown image format");
  }
  auto decode = [&](int flags) {
    // Each decode rewinds the reader, because the format probe and any header read have moved it.
    reader.position = 0;
    return Bitmap(FreeImage_LoadFromHandle(format, &io, &reader, flags));
  };
  // A small file can describe a picture far larger than memory: its header is read first where
  // the format allows that.
  std::string refused;
  // With FIF_LOAD_NOPIXELS only the header is decoded, so an oversized picture is refused before
  // any pixel memory is allocated.
  if (FreeImage_FIFSupportsNoPixels(format)) {
    const Bitmap header = decode(FIF_LOAD_NOPIXELS);
    if (!header) return fail("");
    refused = sizeProblem(header.get(), check);
    if (!refused.empty()) return fail(": " + refused);
  }
  const Bitmap bitmap = decode(0);
  if (!bitmap) return fail("");
  // The size is checked again after the full decode. For formats without header-only loading this
  // is the only check, and for the rest `check` may run twice for one file.
  refused = sizeProblem(bitmap.get(), check);
  if (!refused.empty()) return fail(": " + refused);

  const int channels = channelsToLoad(bitmap.get());
  ofPixels_<PixelType> loaded;
  // bitmap is declared outside the try so that the catch can still report its size.
  try {
    const Bitmap converted(convertForLoading(bitmap.get(), channels, PixelType()));
    // A null conversion and a bit-depth mismatch are both logged as conversion failures.
    if (!converted || !pixelsFromBitmap(converted.get(), channels, loaded)) {
      ofLogError("ofImage") << "ofLoadImage(): couldn't convert the pixels of " << source;
      return false;
    }
  } catch (const std::bad_alloc&) {
    return fail(": not enough memory for " + std::to_string(FreeImage_GetWidth(bitmap.get())) +
                " x " + std::to_string(FreeImage_GetHeight(bitmap.get())) + " pixels");
  }
  // The caller's pixels are written only here, after every step has succeeded, so any failure
  // leaves them unchanged.
  pixels = std::move(loaded);
  return true;
}

}  // namespace

template <typename PixelType>
bool ofLoadImage(ofPixels_<PixelType>& pixels, const std::string& path,
                 const ofImageSizeCheck& check) {
  ofInitFreeImage();
  const std::string file = ofToDataPath(path);
  const std::string source = "\"" + file + "\"";
  std::string problem;
  // The path is checked before anything is read, and problem names the limit that was exceeded.
  if (!ofFilePath::fitsSystemLimits(file, &problem)) {
    return loadFailed(source, ": the path " + problem);
  }
  ofBuffer bytes;
  // The size limit is passed to the read, and any status other than Read fails with the reason
  // left in problem.
  if (ofReadWholeFile(file, OF_MAX_IMAGE_FILE_SIZE, bytes, problem) != ofFileReadStatus::Read) {
    return loadFailed(source, ": " + problem);
  }
  // fileNameOf keeps only the name: "images/a.png" gives "a.png", and a path without '/' is kept
  // whole because npos + 1 wraps to 0.
  return decodeImage(bytes.getBinaryBuffer(), bytes.size(), fileNameOf(file), source, check,
                     pixels);
}

template <typename PixelType>
bool ofLoadImage(ofPixels_<PixelType>& pixels, const ofBuffer& buffer) {
  ofInitFreeImage();
  // No size check is passed, so only OF_MAX_IMAGE_PIXELS applies. Messages name the source by its
  // size, for example "a buffer of 1024 bytes".
  return decodeImage(buffer.getBinaryBuffer(), buffer.size(), "",
                     "a buffer of " + std::to_string(buffer.size()) + " bytes", nullptr, pixels);
}

template <typename PixelType>
bool ofSaveImage(const ofPixels_<PixelType>& pixels, const std::string& path) {
  ofInitFreeImage();
  const std::string file = ofToDataPath(path);
  auto fail = [&](const std::string& why) {
    ofLogError("ofImage") << "ofSaveImage(): couldn't save \"" << file << "\"" << why;
    return false;
  };
  const int channels = pixels.getNumChannels();
  // These checks come before the path checks, so an empty image or a 2-channel one is refused
  // without touching the file system.
  if (!pixels.isAllocated() || pixels.size() == 0 ||
      (channels != 1 && channels != 3 && channels != 4)) {
    ofLogError("ofImage") << "ofSaveImage(): nothing to save to \"" << file
                          << "\": pixels empty or not greyscale, RGB or RGBA";
    return false;
  }
  std::string problem;
  if (!ofFilePath::fitsSystemLimits(file, &problem)) return fail(": the path " + problem);
  // When saving, the format comes only from the extension, because there are no contents to probe.
  const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(fileNameOf(file).c_str());
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format)) {
    return fail(": unknown image format");
  }
  // Refuses a sample type the format cannot export, naming the format and the bits per channel.
  if (!FreeImage_FIFSupportsExportType(format, bitmapType(channels, PixelType()))) {
    return fail(std::string(": ") + FreeImage_GetFormatFromFIF(format) + " cannot hold " +
                std::to_string(pixels.getBitsPerChannel()) + "-bit samples");
  }
  Bitmap bitmap(bitmapFromPixels(pixels));
  // JPEG accepts 32 bits only as CMYK: like the formats without 32-bit pixels it takes the
  // colour alone.
  const bool dropAlpha =
      channels == 4 && bitmapType(channels, PixelType()) == FIT_BITMAP &&
      (format == FIF_JPEG || !FreeImage_FIFSupportsExportBPP(format, pixels.getBitsPerPixel()));
  // Only 8-bit RGBA loses its alpha. ConvertTo24Bits returns a new bitmap and reset frees the
  // 32-bit one; a failed conversion leaves bitmap empty for the check below.
  if (bitmap && dropAlpha) bitmap.reset(FreeImage_ConvertTo24Bits(bitmap.get()));
  // The encoded bytes stay in this stream, and data from FreeImage_AcquireMemory points into it,
  // so the stream must outlive the ofReplaceFile call.
  const std::unique_ptr<FIMEMORY, MemoryCloser> encoded(FreeImage_OpenMemory());
  BYTE* data = nullptr;
  DWORD size = 0;
  // Every failure from allocating the bitmap through acquiring the encoded bytes gets the same
  // message.
  if (!bitmap || !encoded || !FreeImage_SaveToMemory(format, bitmap.get(), encoded.get(), 0) ||
      !FreeImage_AcquireMemory(encoded.get(), &data, &size)) {
    return fail(": the picture could not be encoded");
  }
  if (!ofReplaceFile(file, reinterpret_cast<const char*>(data), size, problem)) {
    return fail(": " + problem);
  }
  return true;
}

template <typename PixelType>
ofImage_<PixelType>::ofImage_() {
  ofInitFreeImage(false);
}

template <typename PixelType>
ofImage_<PixelType>::~ofImage_() {
  // Frees the pixels, and the texture too while the image uses one.
  clear();
}

template <typename PixelType>
void ofImage_<PixelType>::allocate(int w, int h, ofImageType newType) {
  // Compares the cached width, height and type rather than the pixels, so a repeat call with the
  // same values does nothing.
  if (width == w && height == h && type == newType) return;
  pixels.allocate(w, h, newType);
  // The texture is sized from the pixels as actually allocated, and only while useTexture is set.
  if (pixels.isAllocated() && useTexture) {
    tex.allocate(pixels.getWidth(), pixels.getHeight(), ofGetGlInternalFormat(pixels));
  }
  // Runs last, so the cached fields describe what was actually allocated.
  takeSizeFromPixels();
}

template <typename PixelType>
void ofImage_<PixelType>::clear() {
  pixels.clear();
  if (useTexture) tex.clear();
  width = height = bpp = 0;
  type = OF_IMAGE_UNDEFINED;
  // Turns texture use back on, whatever setUseTexture chose before.
  useTexture = true;
}

// The loaded pixels are moved in, not copied: a large picture is held once, and nothing can
// fail half-way through replacing the image.
template <typename PixelType>
bool ofImage_<PixelType>::load(const std::string& fileName) {
  ofPixels_<PixelType> loaded;
  if (!ofLoadImage(loaded, fileName)) return false;
  pixels = std::move(loaded);
  update();
  return true;
}

template <typename PixelType>
bool ofImage_<PixelType>::save(const std::string& fileName) const {
  return ofSaveImage(pixels, fileName);
}

template <typename PixelType>
void ofImage_<PixelType>::setFromPixels(const PixelType* data, int w, int h, ofImageType newType,
                                        bool isOrderRGB) {
  // allocate sizes the pixels and texture first, so the update() below finds a matching texture
  // and only uploads.
  allocate(w, h, newType);
  pixels.setFromPixels(data, w, h, newType);
  // Input in BGR order is swapped once, after the copy.
  if (!isOrderRGB) pixels.swapRgb();
  update();
}

template <typename PixelType>
void ofImage_<PixelType>::setFromPixels(const ofPixels_<PixelType>& newPixels) {
  // Passes isOrderRGB as true, so the pixels are copied without a swap.
  setFromPixels(newPixels.getPixels(), newPixels.getWidth(), newPixels.getHeight(),
                newPixels.getImageType(), true);
}

template <typename PixelType>
void ofImage_<PixelType>::update() {
  // The cached fields are refreshed first because the size comparisons below read them.
  takeSizeFromPixels();
  if (!pixels.isAllocated() || !useTexture) return;
  const GLint format = ofGetGlInternalFormat(pixels);
  // The texture is reallocated only when it is missing or when its size or internal format has
  // changed; uploads with the same size and format reuse it.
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
  // Draws at the image's own size, at z = 0.
  draw(x, y, 0, getWidth(), getHeight());
}

template <typename PixelType>
void ofImage_<PixelType>::draw(float x, float y, float w, float h) {
  draw(x, y, 0, w, h);
}

template <typename PixelType>
void ofImage_<PixelType>::draw(float x, float y, float z, float w, float h) {
  // The source rectangle is the whole image, from (0, 0) to its width and height.
  drawSubsection(x, y, z, w, h, 0, 0, getWidth(), getHeight());
}

template <typename PixelType>
void ofImage_<PixelType>::drawSubsection(float x, float y, float z, float w, float h, float sx,
                                         float sy, float sw, float sh) {
  // Nothing is drawn while no renderer is set.
  if (const ofPtr<ofBaseRenderer>& renderer = ofGetCurrentRenderer()) {
    renderer->draw(*this, x, y, z, w, h, sx, sy, sw, sh);
  }
}

template <typename PixelType>
void ofImage_<PixelType>::setAnchorPercent(float xPct, float yPct) {
  // The anchor is stored on the texture, so this call is ignored while the image has no texture.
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
  // Does nothing until a texture is allocated, for example before the first load.
  if (useTexture && tex.isAllocated()) tex.bind();
}

template <typename PixelType>
void ofImage_<PixelType>::unbind() {
  if (useTexture && tex.isAllocated()) tex.unbind();
}

// The members are defined in this file, so only these three sample types can be used from other
// files; any other type fails to link.
template class ofImage_<unsigned char>;
template class ofImage_<float>;
template class ofImage_<unsigned short>;
// Likewise for the free functions: one instance for each overload and sample type.
template bool ofLoadImage(ofPixels_<unsigned char>&, const std::string&, const ofImageSizeCheck&);
template bool ofLoadImage(ofPixels_<unsigned short>&, const std::string&, const ofImageSizeCheck&);
template bool ofLoadImage(ofPixels_<float>&, const std::string&, const ofImageSizeCheck&);
template bool ofLoadImage(ofPixels_<unsigned char>&, const ofBuffer&);
template bool ofLoadImage(ofPixels_<unsigned short>&, const ofBuffer&);
template bool ofLoadImage(ofPixels_<float>&, const ofBuffer&);
template bool ofSaveImage(const ofPixels_<unsigned char>&, const std::string&);
template bool ofSaveImage(const ofPixels_<unsigned short>&, const std::string&);
template bool ofSaveImage(const ofPixels_<float>&, const std::string&);
