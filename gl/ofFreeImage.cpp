// ofFreeImage: the once-only start and stop of FreeImage, and its messages routed to the logger.
#include "ofFreeImage.h"

#include <FreeImage.h>

#include <mutex>

#include "ofLog.h"

namespace {

enum class LibraryState { NotStarted, Started, Stopped };

LibraryState libraryState = LibraryState::NotStarted;

// Never destroyed: the exit path may stop the library during static destruction.
std::mutex& libraryMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

// FreeImage explains its failures through this callback; a failing load or save also logs its
// own error line.
void logFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message) {
  const char* formatName = FreeImage_GetFormatFromFIF(format);
  ofLogWarning("FreeImage") << (formatName ? formatName : "") << ": " << (message ? message : "");
}

}  // namespace

void ofInitFreeImage(bool deinit) {
  std::lock_guard<std::mutex> hold(libraryMutex());
  if (!deinit && libraryState == LibraryState::NotStarted) {
    FreeImage_Initialise(FALSE);
    FreeImage_SetOutputMessage(logFreeImageMessage);
    libraryState = LibraryState::Started;
  } else if (deinit && libraryState == LibraryState::Started) {
    FreeImage_DeInitialise();
    libraryState = LibraryState::Stopped;
  }
}

void ofCloseFreeImage() { ofInitFreeImage(true); }
