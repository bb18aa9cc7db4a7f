// ofPixels_: an owned pixel buffer, row-major with interleaved channels and no row padding, top
// row first: sample (y * width + x) * channels + c. Instantiated for 8-bit (ofPixels), 16-bit
// (ofShortPixels) and float (ofFloatPixels) samples. Copies are deep. Colour pixels are RGB or
// RGBA in that order; swapRgb converts from or to BGR(A).
#pragma once

#include <cstddef>
#include <vector>

#include "ofConstants.h"

template <typename PixelType>
class ofPixels_ {
 public:
  ofPixels_() = default;

  // Nothing for a negative size or channel count; nothing (contents kept) when already allocated
  // with the same size and channels; else a new buffer of undefined contents.
  void allocate(int w, int h, int channels);
  // Greyscale 1 channel, colour 3, colour with alpha 4; other types are logged and ignored.
  void allocate(int w, int h, ofImageType type);

  // Allocate, then copy w * h * channels samples from data (nothing is copied from null).
  void setFromPixels(const PixelType* data, int w, int h, int channels);
  void setFromPixels(const PixelType* data, int w, int h, ofImageType type);

  // Exchanges the first and third sample of every pixel (RGB <-> BGR); needs 3 or more channels.
  void swapRgb();

  void clear();

  // Null while not allocated.
  PixelType* getPixels() { return allocated ? pixels.data() : nullptr; }
  const PixelType* getPixels() const { return allocated ? pixels.data() : nullptr; }
  PixelType& operator[](size_t index) { return pixels[index]; }
  const PixelType& operator[](size_t index) const { return pixels[index]; }

  int getWidth() const { return width; }
  int getHeight() const { return height; }
  int getNumChannels() const { return channels; }
  int getBytesPerChannel() const { return sizeof(PixelType); }
  int getBitsPerChannel() const { return 8 * sizeof(PixelType); }
  int getBytesPerPixel() const { return channels * sizeof(PixelType); }
  int getBitsPerPixel() const { return 8 * channels * sizeof(PixelType); }
  // 1 channel greyscale, 3 colour, 4 colour with alpha, anything else undefined.
  ofImageType getImageType() const;
  // Samples in the buffer: width * height * channels.
  size_t size() const { return pixels.size(); }
  bool isAllocated() const { return allocated; }

 private:
  std::vector<PixelType> pixels;
  int width = 0;
  int height = 0;
  int channels = 0;
  bool allocated = false;
};

// Channels of an image type: 1, 3 or 4; 0 (and the error "ofPixels: image type not supported")
// for any other type.
int ofGetNumChannelsFromImageType(ofImageType type);

typedef ofPixels_<unsigned char> ofPixels;
typedef ofPixels_<unsigned short> ofShortPixels;
typedef ofPixels_<float> ofFloatPixels;
