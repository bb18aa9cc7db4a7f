// ofMouseReader: evdev motion, button and synchronisation records to mouse event records.
#include "ofMouseReader.h"

#include <utility>

#include "ofLog.h"
#include "ofMath.h"

namespace {
// Bits of the held-button mask, OR-ed together: left and right held give 5.
constexpr int leftButton = 1;
constexpr int middleButton = 2;
constexpr int rightButton = 4;
}  // namespace

ofMouseReader::ofMouseReader(Sink sink, float scaleX, float scaleY)
    : sink(std::move(sink)), scaleX(scaleX), scaleY(scaleY) {}

// Only the buttons are cleared; the position and any pending motion carry over.
void ofMouseReader::reset() { buttons = 0; }

bool ofMouseReader::readEvents(int fd, float maxX, float maxY) {
  input_event record;
  while (ofInputDevices::readRecord(fd, partial, record)) handleRecord(record, maxX, maxY);
  return true;
}

void ofMouseReader::handleRecord(const input_event& record, float maxX, float maxY) {
  switch (record.type) {
    case EV_REL:
    case EV_ABS:
      moveAxis(record, maxX, maxY);
      break;
    case EV_KEY:
      changeButton(record);
      break;
    case EV_SYN:
      // One event per synchronisation record however many axis records preceded it, typed Dragged
      // while any button is held.
      if (motionPending) {
        motionPending = false;
        mouseEvent.type = buttons > 0 ? ofMouseEventArgs::Dragged : ofMouseEventArgs::Moved;
        mouseEvent.button = buttons;
        sink(mouseEvent);
      }
      break;
    default:
      break;  // EV_MSC and the rest carry nothing for the pointer
  }
}

void ofMouseReader::moveAxis(const input_event& record, float maxX, float maxY) {
  float* position;
  float scale;
  float max;
  // REL_X and ABS_X share a code, as do REL_Y and ABS_Y, so one test serves both kinds of axis.
  if (record.code == REL_X) {  // also ABS_X
    position = &mouseEvent.x;
    scale = scaleX;
    max = maxX;
  } else if (record.code == REL_Y) {  // also ABS_Y
    position = &mouseEvent.y;
    scale = scaleY;
    max = maxY;
  } else {
    ofLogNotice("ofAppEGLWindow")
        << "readMouseEvents() : Unknown mouse axis (perhaps it's the scroll wheel?)";
    return;
  }
  const float distance = static_cast<float>(record.value) * scale;
  *position = ofClamp(record.type == EV_REL ? *position + distance : distance, 0, max);
  motionPending = true;
}

void ofMouseReader::changeButton(const input_event& record) {
  int bit;
  int releaseMask;
  switch (record.code) {
    case BTN_LEFT:
      bit = leftButton;
      releaseMask = leftButton;
      break;
    // Releasing the middle or the right button also clears the left one.
    case BTN_MIDDLE:
      bit = middleButton;
      releaseMask = middleButton | leftButton;
      break;
    case BTN_RIGHT:
      bit = rightButton;
      releaseMask = rightButton | leftButton;
      break;
    default:
      ofLogNotice("ofAppEGLWindow")
          << "readMouseEvents() : EV_KEY : Unknown ev.code = " << record.code;
      return;
  }
  if (record.value == 1) {
    buttons |= bit;
    mouseEvent.type = ofMouseEventArgs::Pressed;
    mouseEvent.button = buttons;
  } else if (record.value == 0) {
    mouseEvent.type = ofMouseEventArgs::Released;
    mouseEvent.button = buttons;
    buttons &= ~releaseMask;
  } else {
    // Values other than 0 and 1, such as 2, are logged and send nothing.
    ofLogNotice("ofAppEGLWindow") << "readMouseEvents() : EV_KEY : Unknown ev.value = "
                                  << record.value;
    return;
  }
  sink(mouseEvent);
}
