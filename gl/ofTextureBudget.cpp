/*
 * Judges a picture's width and height against the per-side limit and the pixels already taken, and
 * reads pictures through ofLoadImage with that judgement as its size check, charging the budget
 * only after a successful load.
 */
#include "ofTextureBudget.h"

#include "ofImage.h"

std::string ofTextureBudget::problemWith(int width, int height) const {
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width > kMaxSide || height > kMaxSide) {
    return size + ", more than " + std::to_string(kMaxSide) + " a side";
  }
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
  if (taken + pixels > kMaxPixels) {
    return size + ": with the " + std::to_string(taken) +
           " of the pictures before, more than the " + std::to_string(kMaxPixels) + " (" +
           std::to_string(kMaxMegabytes) + " MB as textures) all pictures may have together";
  }
  return "";
}

bool ofTextureBudget::load(ofPixels& pixels, const std::string& path) {
  ofPixels loaded;
  if (!ofLoadImage(loaded, path,
                   [this](int width, int height) { return problemWith(width, height); })) {
    return false;
  }
  // Charged from the decoded size, so pictures that could only be checked after decoding count
  // against the budget too.
  taken += static_cast<std::uint64_t>(loaded.getWidth()) * loaded.getHeight();
  pixels = std::move(loaded);
  return true;
}
