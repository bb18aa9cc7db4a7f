// image_fuzzer: libFuzzer entry point for the image loader (ofLoadImage from memory), fed PNG and
// JPEG bytes; inputs that start like neither are passed over, since the other formats FreeImage
// knows are not this program's to fuzz. Each input is loaded into pixels that already hold a
// picture; the harness traps when a refused input changed them, or when accepted pixels are
// beyond the pixel limit, have a channel count other than 1, 3 or 4, or hold other than
// width x height x channels samples. Crashes and out-of-bounds accesses are the sanitizers' part
// (FreeImage and its codecs are not instrumented, so only their crashes show).
// Logging is silenced: every refusal logs a line, which would swamp the run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ofFileUtils.h"
#include "ofImage.h"
#include "ofLog.h"

namespace {

bool looksLikePngOrJpeg(const uint8_t* data, size_t size) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static const uint8_t kJpeg[] = {0xff, 0xd8, 0xff};
  return (size >= sizeof(kPng) && std::memcmp(data, kPng, sizeof(kPng)) == 0) ||
         (size >= sizeof(kJpeg) && std::memcmp(data, kJpeg, sizeof(kJpeg)) == 0);
}

std::vector<unsigned char> samples(const ofPixels& pixels) {
  return std::vector<unsigned char>(pixels.getPixels(), pixels.getPixels() + pixels.size());
}

ofPixels startingPixels() {
  ofPixels pixels;
  pixels.allocate(3, 2, 4);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<unsigned char>(i * 17);
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    ofSetLogLevel(OF_LOG_SILENT);
    return true;
  }();
  (void)silenced;
  if (!looksLikePngOrJpeg(data, size)) return 0;

  const ofBuffer input(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
  const ofPixels before = startingPixels();
  ofPixels pixels = before;
  if (!ofLoadImage(pixels, input)) {
    if (pixels.getWidth() != before.getWidth() || pixels.getHeight() != before.getHeight() ||
        pixels.getNumChannels() != before.getNumChannels() || samples(pixels) != samples(before)) {
      __builtin_trap();
    }
    return 0;
  }

  const uint64_t width = static_cast<uint64_t>(pixels.getWidth());
  const uint64_t height = static_cast<uint64_t>(pixels.getHeight());
  const int channels = pixels.getNumChannels();
  if (width * height > OF_MAX_IMAGE_PIXELS) __builtin_trap();
  if (channels != 1 && channels != 3 && channels != 4) __builtin_trap();
  if (pixels.size() != width * height * channels) __builtin_trap();
  return 0;
}
