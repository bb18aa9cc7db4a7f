// ofPixels_: allocation, copying and channel helpers of the owned pixel buffer, instantiated for
// 8-bit, 16-bit and float samples.
#include "ofPixels.h"

#include <algorithm>
#include <utility>

#include "ofLog.h"

// Returns the channel count for an image type; the 0 for unsupported types is what both by-type
// overloads below test to skip the work.
int ofGetNumChannelsFromImageType(ofImageType type) {
  switch (type) {
    case OF_IMAGE_GRAYSCALE:
      return 1;
    case OF_IMAGE_COLOR:
      return 3;
    case OF_IMAGE_COLOR_ALPHA:
      return 4;
    default:
      ofLogError() << "ofPixels: image type not supported";
      return 0;
  }
}

template <typename PixelType>
void ofPixels_<PixelType>::allocate(int w, int h, int numChannels) {
  // A negative size or channel count leaves the buffer exactly as it was, while zero is accepted
  // and yields an empty buffer that still counts as allocated.
  if (w < 0 || h < 0 || numChannels < 0) return;
  // Same shape keeps the existing samples, e.g. allocating 640x480x3 twice reallocates nothing.
  if (allocated && w == width && h == height && numChannels == channels) return;
  clear();
  width = w;
  height = h;
  channels = numChannels;
  // Widening w before the multiplication makes the whole product size_t, so large images do not
  // overflow int.
  pixels.resize(static_cast<size_t>(w) * h * numChannels);
  allocated = true;
}

template <typename PixelType>
void ofPixels_<PixelType>::allocate(int w, int h, ofImageType type) {
  const int numChannels = ofGetNumChannelsFromImageType(type);
  if (numChannels > 0) allocate(w, h, numChannels);
}

template <typename PixelType>
void ofPixels_<PixelType>::setFromPixels(const PixelType* data, int w, int h, int numChannels) {
  allocate(w, h, numChannels);
  // Besides null data, this catches an allocate that returned early on negative input and left an
  // older buffer of another shape; copy_n then reads exactly w * h * channels samples from data.
  if (!allocated || data == nullptr || w != width || h != height || numChannels != channels) {
    return;
  }
  std::copy_n(data, pixels.size(), pixels.begin());
}

template <typename PixelType>
void ofPixels_<PixelType>::setFromPixels(const PixelType* data, int w, int h, ofImageType type) {
  allocate(w, h, type);
  // The type is looked up again here, so an unsupported type is logged by both allocate and this
  // call; the inner allocate sees the same shape and returns at once.
  const int numChannels = ofGetNumChannelsFromImageType(type);
  if (numChannels > 0) setFromPixels(data, w, h, numChannels);
}

template <typename PixelType>
void ofPixels_<PixelType>::swapRgb() {
  if (channels < 3) return;
  // Steps one whole pixel at a time, e.g. with 4 channels it swaps samples 0 and 2, then 4 and 6;
  // the i + 2 bound stops short of a partial last pixel.
  for (size_t i = 0; i + 2 < pixels.size(); i += channels) std::swap(pixels[i], pixels[i + 2]);
}

template <typename PixelType>
void ofPixels_<PixelType>::clear() {
  // Swapping with an empty vector frees the capacity, which vector::clear would keep.
  std::vector<PixelType>().swap(pixels);
  width = height = channels = 0;
  allocated = false;
}

template <typename PixelType>
ofImageType ofPixels_<PixelType>::getImageType() const {
  // Counts such as 2 or 0 have no matching image type.
  switch (channels) {
    case 1:
      return OF_IMAGE_GRAYSCALE;
    case 3:
      return OF_IMAGE_COLOR;
    case 4:
      return OF_IMAGE_COLOR_ALPHA;
    default:
      return OF_IMAGE_UNDEFINED;
  }
}

// Explicit instantiations emit the member definitions of this file for the three typedef sample
// types; any other sample type has no definitions to link against.
template class ofPixels_<unsigned char>;
template class ofPixels_<unsigned short>;
template class ofPixels_<float>;
