/*
 * Holds pictures as tightly packed top-down RGBA rows. They are filled from a PNG through
 * FreeImage, or from an X11 window or the whole screen through XGetImage. The counting methods and
 * the expectation helpers then judge a picture; ledPictureProblem does so by its size and by pixel
 * counts.
 */
#include "Picture.h"

// Before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <FreeImage.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

std::array<uint8_t, 4> Picture::at(int x, int y) const {
  // Rows are width * 4 bytes: in a 1280-wide picture, (2, 1) starts at byte (1280 + 2) * 4 = 5128.
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

int Picture::count(uint8_t r, uint8_t g, uint8_t b) const {
  int n = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    // Alpha is not compared; only an exact RGB match counts.
    if (rgba[i] == r && rgba[i + 1] == g && rgba[i + 2] == b) n++;
  }
  return n;
}

int Picture::countColourful(int threshold) const {
  int n = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const int hi = std::max({rgba[i], rgba[i + 1], rgba[i + 2]});
    const int lo = std::min({rgba[i], rgba[i + 1], rgba[i + 2]});
    // The spread between the largest and smallest channel measures colour: a grey like (200, 200,
    // 200) has spread 0 and never counts.
    if (hi - lo > threshold) n++;
  }
  return n;
}

Picture loadPng(const std::string& path) {
  Picture picture;
  FIBITMAP* loaded = FreeImage_Load(FIF_PNG, path.c_str(), PNG_DEFAULT);
  if (loaded == nullptr) return picture;
  // Conversion to 32 bits gives four bytes per pixel in FreeImage's channel order, read below
  // through the FI_RGBA_* indices. The original is freed at once, and a failed load or conversion
  // returns a picture with no pixels.
  FIBITMAP* bitmap = FreeImage_ConvertTo32Bits(loaded);
  FreeImage_Unload(loaded);
  if (bitmap == nullptr) return picture;
  picture.width = static_cast<int>(FreeImage_GetWidth(bitmap));
  picture.height = static_cast<int>(FreeImage_GetHeight(bitmap));
  picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  for (int y = 0; y < picture.height; y++) {
    // FreeImage keeps the bottom row first.
    const BYTE* row = FreeImage_GetScanLine(bitmap, picture.height - 1 - y);
    uint8_t* out = picture.rgba.data() + static_cast<size_t>(y) * picture.width * 4;
    for (int x = 0; x < picture.width; x++, row += 4, out += 4) {
      out[0] = row[FI_RGBA_RED];
      out[1] = row[FI_RGBA_GREEN];
      out[2] = row[FI_RGBA_BLUE];
      out[3] = row[FI_RGBA_ALPHA];
    }
  }
  FreeImage_Unload(bitmap);
  return picture;
}

namespace {
Window findWindow(Display* display, Window parent, int width, int height) {
  Window root, parentOut, *children = nullptr;
  unsigned count = 0;
  // Only the direct children of parent are searched, and the first viewable one of exactly width x
  // height wins.
  if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; i++) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && attributes.width == width &&
        attributes.height == height) {
      found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

// The content of `window` (width x height from its top-left corner) as a picture.
Picture grab(Display* display, Window window, int width, int height) {
  Picture picture;
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const unsigned long pixel = XGetPixel(image, x, y);
      uint8_t* out = picture.rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
      // Each channel comes from the image's own mask, shifted down: red from bits 16 to 23, green
      // from 8 to 15, blue from 0 to 7; alpha is always 255.
      out[0] = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
      out[1] = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
      out[2] = static_cast<uint8_t>(pixel & image->blue_mask);
      out[3] = 255;
    }
  }
  XDestroyImage(image);
  return picture;
}
}  // namespace

Picture grabX11Window(int width, int height) {
  Picture picture;
  // XOpenDisplay(nullptr) uses the display named by DISPLAY; with no display, or no window of that
  // size, the picture stays empty.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return picture;
  Window window = findWindow(display, DefaultRootWindow(display), width, height);
  if (window != 0) picture = grab(display, window, width, height);
  XCloseDisplay(display);
  return picture;
}

Picture grabX11Screen() {
  Picture picture;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return picture;
  const int screen = DefaultScreen(display);
  picture = grab(display, RootWindow(display, screen), DisplayWidth(display, screen),
                 DisplayHeight(display, screen));
  XCloseDisplay(display);
  return picture;
}

void expectPixelNear(const Picture& picture, int x, int y, std::array<int, 3> rgb, int tolerance) {
  // ASSERT_TRUE returns from this function on failure, so at() is never called outside the
  // picture.
  ASSERT_TRUE(x >= 0 && x < picture.width && y >= 0 && y < picture.height)
      << "(" << x << ", " << y << ") is outside the " << picture.width << "x" << picture.height
      << " picture";
  const std::array<uint8_t, 4> pixel = picture.at(x, y);
  // Only red, green and blue are checked; alpha is ignored.
  for (size_t c = 0; c < 3; c++) {
    EXPECT_NEAR(pixel[c], rgb[c], tolerance) << "pixel (" << x << ", " << y << ") channel " << c;
  }
}

// Comparing with "" makes gtest print the problem text on failure.
void expectLedPicture(const Picture& picture) { EXPECT_EQ(ledPictureProblem(picture), ""); }

std::string ledPictureProblem(const Picture& picture) {
  if (picture.empty()) return "no picture";
  if (picture.width != 1280 || picture.height != 720) {
    return std::to_string(picture.width) + "x" + std::to_string(picture.height) + ", not 1280x720";
  }
  // The checks run in order and the first failing one is reported. More than a tenth of 1280 x
  // 720, that is over 92160 pixels, must be exactly (200, 200, 200).
  if (picture.count(200, 200, 200) <= 1280 * 720 / 10) return "no grey background";
  // More than a twentieth, over 46080 pixels, must pass countColourful with its default threshold.
  if (picture.countColourful() <= 1280 * 720 / 20) return "no lit LEDs";
  return "";
}
