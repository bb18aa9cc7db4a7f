#include "ofVideoCoreStandIn.h"

#include <cstdlib>
#include <string>

#include "ofLog.h"

namespace {

// An off-screen surface larger than this is refused by GL implementations.
constexpr uint32_t maxDisplaySide = 16384;

uint32_t displayWidth = 1920;
uint32_t displayHeight = 1080;
bool displaySizeSettled = false;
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

void settleDisplaySize() {
  if (displaySizeSettled) return;
  displaySizeSettled = true;
  const char* size = std::getenv("LEDGLOW_STANDIN_DISPLAY");
  if (size == nullptr || *size == '\0') return;
  const std::string text = size;
  const size_t x = text.find('x');
  const uint32_t width = x == std::string::npos ? 0 : parseSide(text.substr(0, x));
  const uint32_t height = x == std::string::npos ? 0 : parseSide(text.substr(x + 1));
  if (width == 0 || height == 0) {
    ofLogWarning("ofVideoCoreStandIn")
        << "LEDGLOW_STANDIN_DISPLAY=\"" << text << "\" is not WIDTHxHEIGHT with sides of 1 to "
        << maxDisplaySide << ": the stand-in display is " << displayWidth << "x" << displayHeight;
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
  displaySizeSettled = true;
  displayWidth = width;
  displayHeight = height;
}

const ofVideoCoreStandIn::Element& ofVideoCoreStandIn::lastElement() { return element; }
