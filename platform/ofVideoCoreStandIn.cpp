#include "ofVideoCoreStandIn.h"

#include <cstdlib>
#include <string>

#include "ofLog.h"

namespace {

// The largest side a display reports (the off-screen layer bounds what it draws by GL's largest
// renderbuffer), and the largest display: an 8K screen, 128 MiB for each RGBA buffer of it.
constexpr uint32_t maxDisplaySide = 32767;
constexpr uint64_t maxDisplayPixels = 32ull * 1024 * 1024;

constexpr uint32_t defaultWidth = 1920;
constexpr uint32_t defaultHeight = 1080;
uint32_t displayWidth = defaultWidth;
uint32_t displayHeight = defaultHeight;
bool displaySizeSet = false;      // by setDisplaySize, which wins over the environment
std::string displaySizeReadFrom;  // the value of LEDGLOW_STANDIN_DISPLAY the size is for
ofVideoCoreStandIn::Element element;

// A side: digits only, 1 to maxDisplaySide; 0 otherwise.
uint32_t parseSide(const std::string& text) {
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  const unsigned long side = std::stoul(text);
  return side <= maxDisplaySide ? static_cast<uint32_t>(side) : 0;
}

// The size for the current value of LEDGLOW_STANDIN_DISPLAY (unset or empty: the default).
// Parsed again whenever the value changed, as in a forked child that set its own; a bad value
// is said once, not on every call.
void settleDisplaySize() {
  if (displaySizeSet) return;
  const char* size = std::getenv("LEDGLOW_STANDIN_DISPLAY");
  const std::string text = size != nullptr ? size : "";
  if (text == displaySizeReadFrom) return;
  displaySizeReadFrom = text;
  displayWidth = defaultWidth;
  displayHeight = defaultHeight;
  if (text.empty()) return;
  const size_t x = text.find('x');
  const uint32_t width = x == std::string::npos ? 0 : parseSide(text.substr(0, x));
  const uint32_t height = x == std::string::npos ? 0 : parseSide(text.substr(x + 1));
  if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > maxDisplayPixels) {
    ofLogWarning("ofVideoCoreStandIn")
        << "LEDGLOW_STANDIN_DISPLAY=\"" << text << "\" is not WIDTHxHEIGHT with sides of 1 to "
        << maxDisplaySide << " and at most " << maxDisplayPixels
        << " pixels: the stand-in display is " << displayWidth << "x" << displayHeight;
    return;
  }
  displayWidth = width;
  displayHeight = height;
}

void hostInit() { settleDisplaySize(); }

int32_t displaySize(uint16_t display, uint32_t* width, uint32_t* height) {
  settleDisplaySize();
  if (display != 0) return -1;
  *width = displayWidth;
  *height = displayHeight;
  return 0;
}

ofDispmanxHandle displayOpen(uint32_t device) { return device + 1; }

ofDispmanxHandle updateStart(int32_t priority) {
  return static_cast<ofDispmanxHandle>(priority) + 1;
}

ofDispmanxHandle elementAdd(ofDispmanxHandle, ofDispmanxHandle, int32_t layer,
                            const ofDispmanxRect* destination, ofDispmanxHandle,
                            const ofDispmanxRect* sourceRect, uint32_t protection,
                            ofDispmanxAlpha* alpha, void* clamp, uint32_t transform) {
  element.added = true;
  element.removed = false;
  element.layer = layer;
  element.destination = *destination;
  element.source = *sourceRect;
  element.alpha = *alpha;
  element.protection = protection;
  element.transform = transform;
  element.clamp = clamp != nullptr;
  return 1;
}

int updateSubmitSync(ofDispmanxHandle) { return 0; }

int elementRemove(ofDispmanxHandle, ofDispmanxHandle) {
  element.removed = true;
  return 0;
}

int displayClose(ofDispmanxHandle) { return 0; }

}  // namespace

const ofDispmanxCalls& ofVideoCoreStandIn::calls() {
  static const ofDispmanxCalls standIn = {hostInit,      displaySize, displayOpen,
                                          updateStart,   elementAdd,  updateSubmitSync,
                                          elementRemove, displayClose};
  return standIn;
}

void ofVideoCoreStandIn::setDisplaySize(uint32_t width, uint32_t height) {
  displaySizeSet = true;
  displayWidth = width;
  displayHeight = height;
}

const ofVideoCoreStandIn::Element& ofVideoCoreStandIn::lastElement() { return element; }
