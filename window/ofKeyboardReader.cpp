// ofKeyboardReader: evdev key records to key event records, with the key tables.
#include "ofKeyboardReader.h"

#include <cctype>
#include <utility>

#include "ofLog.h"

namespace {

// Codes 0 to 101 are looked up in the two character tables; this size also bounds that lookup in
// handleRecord.
constexpr int characterTableSize = 102;

// clang-format off

// Index: evdev key code. 0 still produces an event with key 0.
constexpr int lowercaseMap[characterTableSize] = {
    0,   0,   '1', '2', '3',  '4', '5', '6', '7', '8',   // 0-9
    '9', '0', '-', '=', 8,    9,   'q', 'w', 'e', 'r',   // 10-19
    't', 'y', 'u', 'i', 'o',  'p', '[', ']', 10,  0,     // 20-29
    'a', 's', 'd', 'f', 'g',  'h', 'j', 'k', 'l', ';',   // 30-39
    '\'', 10, 0,   '\\', 'z', 'x', 'c', 'v', 'b', 'n',   // 40-49
    'm', ',', '.', '/', 0,    '*', 0,   ' ', 0,   0,     // 50-59
    0,   0,   0,   0,   0,    0,   0,   0,   0,   0,     // 60-69
    0,   0,   0,   0,   0,    0,   0,   0,   0,   0,     // 70-79
    0,   0,   0,   0,   0,    0,   0,   0,   0,   0,     // 80-89
    0,   0,   0,   0,   0,    0,   0,   0,   0,   0,     // 90-99
    0,   13};                                            // 100-101

constexpr int uppercaseMap[characterTableSize] = {
    0,   0,   '!', '@', '#',  '$', '%', '^', '&', '*',   // 0-9
    '(', ')', '_', '+', 8,    9,   'Q', 'W', 'E', 'R',   // 10-19
    'T', 'Y', 'U', 'I', 'O',  'P', '{', '}', 10,  0,     // 20-29
    'A', 'S', 'D', 'F', 'G',  'H', 'J', 'K', 'L', ':',   // 30-39
    '"', 10,  0,   '\\', 'Z', 'X', 'C', 'V', 'B', 'N',   // 40-49
    'M', '<', '>', '?', 0,    '*', 0,   ' ', 0,   0,     // 50-59
    0,   0,   0,   0,   0,    0,   0,   0,   0,   0,     // 60-69
    0,   0,   0,   0,   0,    0,   0,   0,   0,   0,     // 70-79
    0,   0,   0,   0,   0,    0,   0,   0,   0,   0,     // 80-89
    0,   0,   0,   0,   0,    0,   0,   0,   0,   0,     // 90-99
    0,   13};                                            // 100-101
// clang-format on

// KEY_HOME (102) to KEY_DELETE (111), the codes right after the character tables.
static_assert(KEY_HOME == characterTableSize, "navigation keys follow the character tables");
// Indexed by code minus KEY_HOME; lastNavigationCode is the highest code it covers.
constexpr int navigationKeys[] = {362, 357, 360, 356, 358, 363, 359, 361, 364, 127};
constexpr int lastNavigationCode =
    KEY_HOME + sizeof(navigationKeys) / sizeof(navigationKeys[0]) - 1;

constexpr int firstFunctionKey = 257;  // F1

}  // namespace

ofKeyboardReader::ofKeyboardReader(Sink sink) : sink(std::move(sink)) {}

void ofKeyboardReader::reset() {
  shiftHeld = false;
  capsLockOn = false;
  controlHeld = false;
  altHeld = false;
}

void ofKeyboardReader::onTerminalSwitch(std::function<void(int terminal)> requested) {
  terminalSwitch = std::move(requested);
}

bool ofKeyboardReader::readEvents(int fd) {
  input_event record;
  while (ofInputDevices::readRecord(fd, partial, record)) handleRecord(record);
  return true;
}

// Shift picks the shifted table outright, so caps lock only raises letters of the unshifted table;
// with both active the key is whatever the shifted table holds.
int ofKeyboardReader::characterKey(int code) const {
  if (shiftHeld) return uppercaseMap[code];
  const int key = lowercaseMap[code];
  return capsLockOn ? std::toupper(key) : key;
}

void ofKeyboardReader::handleRecord(const input_event& record) {
  if (record.type != EV_KEY) return;
  // Values other than 0, 1 and 2 leave keyEvent.type as the previous record set it.
  if (record.value == 0) {
    keyEvent.type = ofKeyEventArgs::Released;
  } else if (record.value == 1 || record.value == 2) {  // press, auto-repeat
    keyEvent.type = ofKeyEventArgs::Pressed;
  }

  const int code = record.code;
  int key;
  switch (code) {
    case KEY_ESC:
      key = 27;
      break;
    case KEY_BACKSPACE:
      key = 8;
      break;
    // Control, shift and caps lock only change state and return without an event; caps lock flips
    // on the press alone, so its release and auto-repeat do nothing.
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL:
      controlHeld = record.value != 0;
      return;
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT:
      shiftHeld = record.value != 0;
      return;
    case KEY_CAPSLOCK:
      if (record.value == 1) capsLockOn = !capsLockOn;
      return;
    case KEY_F11:
      key = firstFunctionKey + 10;
      break;
    case KEY_F12:
      key = firstFunctionKey + 11;
      break;
    default:
      // F1 to F10 map onto consecutive keys from firstFunctionKey, e.g. KEY_F3 gives 259; F11 and
      // F12 are handled separately because their codes do not follow F10.
      if (code >= KEY_F1 && code <= KEY_F10) {
        key = firstFunctionKey + code - KEY_F1;
      } else if (code < characterTableSize) {
        key = characterKey(code);
      } else if (code <= lastNavigationCode) {
        key = navigationKeys[code - KEY_HOME];
      } else {
        ofLogNotice("ofAppEGLWindow")
            << "readKeyboardEvents() : input_event.code is outside of our small range.";
        return;
      }
  }
  // Alt codes fall below characterTableSize, so they were looked up in the table above and still
  // reach the sink; their held state is recorded only here.
  if (code == KEY_LEFTALT || code == KEY_RIGHTALT) altHeld = record.value != 0;
  // Keys 257 to 268 give 1 to 12; any other key gives a number outside that range and cannot
  // trigger a switch.
  const int function = key - firstFunctionKey + 1;  // F1 is 1
  if (terminalSwitch && controlHeld && altHeld && function >= 1 && function <= 12) {
    // Only the press switches; the release and auto-repeat of that combination are swallowed as
    // well, so none of its records reaches the sink.
    if (record.value == 1) terminalSwitch(function);
    return;
  }
  keyEvent.key = key;
  sink(keyEvent);
}
