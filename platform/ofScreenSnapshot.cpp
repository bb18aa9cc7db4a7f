#include "ofScreenSnapshot.h"

#include <GLES2/gl2.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ofFileUtils.h"
#include "ofImage.h"
#include "ofLog.h"
#include "ofSignalHandler.h"

namespace {

std::string snapshotPath;
std::string pathFromProgram;

// SIGUSR1 asks for a picture. It is ours from the first time snapshots are on to the end of the
// process: false when it is taken, and then pictures are written at exit only.
bool watchRequests() {
  static const bool watching = ofWatchSignal(SIGUSR1, "ofScreenSnapshot");
  return watching;
}

}  // namespace

void ofScreenSnapshot::setPath(const std::string& path) { pathFromProgram = path; }

bool ofScreenSnapshot::enable() {
  const char* path =
      pathFromProgram.empty() ? std::getenv("LEDGLOW_SNAPSHOT") : pathFromProgram.c_str();
  const char* source = pathFromProgram.empty() ? "LEDGLOW_SNAPSHOT" : "--snapshot";
  if (path == nullptr || *path == '\0') return false;
  // Relative to where the program was started, not to its data folder. Without a usable path
  // the program runs on without snapshots.
  std::string resolved = path;
  if (path[0] != '/') {
    const std::string workingDirectory = ofFilePath::getCurrentWorkingDirectory();
    if (workingDirectory.empty()) {
      ofLogError("ofAppEGLWindow") << "snapshots are off: " << source
                                   << " is relative and the working directory cannot be found";
      return false;
    }
    resolved = workingDirectory + path;
  }
  std::string problem;
  if (!ofFilePath::fitsSystemLimits(resolved, &problem)) {
    ofLogError("ofAppEGLWindow") << "snapshots are off: the path in " << source << " " << problem;
    return false;
  }
  snapshotPath = resolved;
  ofLogNotice("ofAppEGLWindow") << "snapshots go to " << snapshotPath
                                << (watchRequests() ? " at exit and on SIGUSR1" : " at exit");
  return true;
}

bool ofScreenSnapshot::enabled() { return !snapshotPath.empty(); }

bool ofScreenSnapshot::requested() {
  return enabled() && watchRequests() && ofSignalArrived(SIGUSR1);
}

bool ofScreenSnapshot::writeFromGL(int width, int height) {
  if (!enabled() || width <= 0 || height <= 0) return false;
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

  // GL rows come bottom-up; the picture is top row first, and a display shows no alpha.
  ofPixels picture;
  picture.allocate(width, height, OF_IMAGE_COLOR);
  unsigned char* out = picture.getPixels();
  for (int y = 0; y < height; y++) {
    const unsigned char* in = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
    for (int x = 0; x < width; x++, in += 4, out += 3) std::copy_n(in, 3, out);
  }
  return write(picture);
}

bool ofScreenSnapshot::write(const ofPixels& picture) {
  if (!enabled()) return false;
  const bool saved = ofSaveImage(picture, snapshotPath);
  if (saved) {
    ofLogNotice("ofAppEGLWindow") << "snapshot written to " << snapshotPath;
  } else {
    ofLogError("ofAppEGLWindow") << "snapshot: could not write " << snapshotPath;
  }
  return saved;
}
