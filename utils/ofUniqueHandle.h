// ofUniqueHandle: a std::unique_ptr that gives a C library's handle back through that library's
// own release function (udev_unref, drmModeFreeCrtc, gbm_device_destroy, XCloseDisplay...),
// whatever that function returns. Example: ofUniqueHandle<udev, udev_unref> context(udev_new());
#pragma once

#include <memory>

template <auto Release>
struct ofHandleReleaser {
  template <class T>
  void operator()(T* handle) const {
    Release(handle);
  }
};

template <class T, auto Release>
using ofUniqueHandle = std::unique_ptr<T, ofHandleReleaser<Release>>;
