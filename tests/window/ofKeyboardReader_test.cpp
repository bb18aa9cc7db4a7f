// Tests for ofKeyboardReader, fed with input_event records through a pipe: the key tables with
// shift and caps lock, special keys, auto-repeat, ignored keys and records, end of file and
// records that arrive in pieces.
#include "ofKeyboardReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestDevices.h"
#include "LogCapture.h"

namespace {

// Renders events as "pressed N" or "released N" (any other type by its number), joined by commas,
// so a whole sequence is compared as one string.
std::string describe(const std::vector<ofKeyEventArgs>& events) {
  std::string text;
  for (const ofKeyEventArgs& event : events) {
    if (!text.empty()) text += ", ";
    text += event.type == ofKeyEventArgs::Pressed    ? "pressed "
            : event.type == ofKeyEventArgs::Released ? "released "
                                                     : "type " + std::to_string(event.type) + " ";
    text += std::to_string(event.key);
  }
  return text;
}

class KeyboardReaderTest : public ::testing::Test {
 protected:
  // Drains what the callback collected during this readEvents call and swaps it out, so each call
  // returns only new events.
  std::vector<ofKeyEventArgs> read() {
    reader.readEvents(device.readEnd());
    std::vector<ofKeyEventArgs> taken;
    taken.swap(received);
    return taken;
  }

  InputEventPipe device;
  std::vector<ofKeyEventArgs> received;
  // The reader reports each decoded key through this callback, which appends it to received.
  ofKeyboardReader reader{[this](const ofKeyEventArgs& event) { received.push_back(event); }};
};

// The name becomes the test's name, the records are written to the pipe, and expected is the
// describe() text.
struct KeyCase {
  const char* name;
  std::vector<InputRecord> records;
  const char* expected;
};

class KeyTableTest : public KeyboardReaderTest, public ::testing::WithParamInterface<KeyCase> {};

// Checks that the pipe took every record before reading, so a short write cannot pass as an empty
// result.
TEST_P(KeyTableTest, QueuesTheExpectedRecords) {
  device.writeAll(GetParam().records);
  ASSERT_TRUE(device.allWritten());
  EXPECT_EQ(describe(read()), GetParam().expected);
}

// Letters map to their characters (97 for 'a', 65 for 'A'), function keys from 257, navigation
// keys 356 to 364. Caps lock raises letters only, even with shift held. The shift state is applied
// to each record as it arrives, so a release after shift goes up gives 97. Repeats of caps lock do
// not toggle it.
const KeyCase keyCases[] = {
    {"LetterA", {press(KEY_A), release(KEY_A)}, "pressed 97, released 97"},
    {"ShiftA", {press(KEY_LEFTSHIFT), press(KEY_A), release(KEY_A)}, "pressed 65, released 65"},
    {"ShiftReleasedBetween",
     {press(KEY_RIGHTSHIFT), press(KEY_A), release(KEY_RIGHTSHIFT), release(KEY_A)},
     "pressed 65, released 97"},
    {"CapsLockA", {press(KEY_CAPSLOCK), release(KEY_CAPSLOCK), press(KEY_A)}, "pressed 65"},
    {"CapsLockShiftA",
     {press(KEY_CAPSLOCK), release(KEY_CAPSLOCK), press(KEY_LEFTSHIFT), press(KEY_A)},
     "pressed 65"},
    {"CapsLockDigit", {press(KEY_CAPSLOCK), release(KEY_CAPSLOCK), press(KEY_1)}, "pressed 49"},
    {"CapsLockShiftDigit",
     {press(KEY_CAPSLOCK), press(KEY_LEFTSHIFT), press(KEY_1), press(KEY_2)},
     "pressed 33, pressed 64"},
    {"CapsLockTwiceIsOff",
     {press(KEY_CAPSLOCK), release(KEY_CAPSLOCK), press(KEY_CAPSLOCK), release(KEY_CAPSLOCK),
      press(KEY_A)},
     "pressed 97"},
    {"CapsLockRepeatDoesNotToggle",
     {press(KEY_CAPSLOCK), repeat(KEY_CAPSLOCK), repeat(KEY_CAPSLOCK), release(KEY_CAPSLOCK),
      press(KEY_A)},
     "pressed 65"},
    {"AutoRepeat",
     {press(KEY_A), repeat(KEY_A), repeat(KEY_A), release(KEY_A)},
     "pressed 97, pressed 97, pressed 97, released 97"},
    {"Escape", {press(KEY_ESC), release(KEY_ESC)}, "pressed 27, released 27"},
    {"Backspace", {press(KEY_BACKSPACE)}, "pressed 8"},
    {"FunctionKeys",
     {press(KEY_F1), press(KEY_F10), press(KEY_F11), press(KEY_F12)},
     "pressed 257, pressed 266, pressed 267, pressed 268"},
    {"NavigationKeys",
     {press(KEY_HOME), press(KEY_UP), press(KEY_PAGEUP), press(KEY_LEFT), press(KEY_RIGHT),
      press(KEY_END), press(KEY_DOWN), press(KEY_PAGEDOWN), press(KEY_INSERT), press(KEY_DELETE)},
     "pressed 362, pressed 357, pressed 360, pressed 356, pressed 358, pressed 363, pressed 359, "
     "pressed 361, pressed 364, pressed 127"},
    {"ShiftDoesNotChangeSpecialKeys", {press(KEY_LEFTSHIFT), press(KEY_UP)}, "pressed 357"},
    {"WhitespaceAndPunctuation",
     {press(KEY_TAB), press(KEY_ENTER), press(KEY_SPACE), press(KEY_GRAVE), press(KEY_BACKSLASH),
      press(KEY_KPASTERISK), press(KEY_LINEFEED)},
     "pressed 9, pressed 10, pressed 32, pressed 10, pressed 92, pressed 42, pressed 13"},
    {"ShiftedPunctuation",
     {press(KEY_LEFTSHIFT), press(KEY_APOSTROPHE), press(KEY_SEMICOLON), press(KEY_SLASH),
      press(KEY_BACKSLASH)},
     "pressed 34, pressed 58, pressed 63, pressed 92"},
    {"ControlKeysQueueNothing",
     {press(KEY_LEFTCTRL), release(KEY_LEFTCTRL), press(KEY_RIGHTCTRL), release(KEY_RIGHTCTRL)},
     ""},
    {"LeftAltIsKeyZero", {press(KEY_LEFTALT), release(KEY_LEFTALT)}, "pressed 0, released 0"},
    {"CodeOutOfRange", {press(KEY_MUTE), release(KEY_MUTE)}, ""},
    {"OtherRecordTypesIgnored", {{EV_MSC, MSC_SCAN, 30}, syncReport(), {EV_LED, 1, 1}}, ""},
    {"UnknownValueKeepsType", {release(KEY_A), keyRecord(KEY_A, 7)}, "released 97, released 97"},
};

// Names each instance after its case, so a failure shows which key table entry broke.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTableTest, ::testing::ValuesIn(keyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.name);
                         });

// The text must match exactly: one notice line and nothing more.
TEST_F(KeyboardReaderTest, CodeOutOfRangeLogsANotice) {
  LogCapture log;
  device.write(press(KEY_MUTE));
  EXPECT_TRUE(read().empty());
  EXPECT_EQ(log.text(),
            "[ofAppEGLWindow:notice] readKeyboardEvents() : input_event.code is outside of our "
            "small range.\n");
}

// Shift and caps lock state carries over from one readEvents call to the next. With both held,
// semicolon gives ':' (58); after reset clears them, it gives ';' (59).
TEST_F(KeyboardReaderTest, ShiftAndCapsLockSurviveBetweenReadsUntilReset) {
  device.writeAll(std::vector<InputRecord>{press(KEY_CAPSLOCK), press(KEY_LEFTSHIFT)});
  EXPECT_TRUE(read().empty());
  device.write(press(KEY_SEMICOLON));
  EXPECT_EQ(describe(read()), "pressed 58");

  reader.reset();
  device.write(press(KEY_SEMICOLON));
  EXPECT_EQ(describe(read()), "pressed 59");
}

// End of file returns true, and a second call after the close yields no events.
TEST_F(KeyboardReaderTest, ReturnsAtEndOfFile) {
  device.writeAll(std::vector<InputRecord>{press(KEY_A), release(KEY_A)});
  device.closeWriter();
  EXPECT_TRUE(reader.readEvents(device.readEnd()));
  EXPECT_EQ(describe(received), "pressed 97, released 97");
  received.clear();
  EXPECT_TRUE(reader.readEvents(device.readEnd()));
  EXPECT_TRUE(received.empty());
}

// The first half is held inside the reader until the second half arrives, then decoded as one
// press of B (98).
TEST_F(KeyboardReaderTest, RecordArrivingInPiecesIsDecodedWhole) {
  const input_event event = toInputEvent(press(KEY_B));
  const auto* bytes = reinterpret_cast<const unsigned char*>(&event);
  const size_t half = sizeof(event) / 2;

  device.writeBytes(bytes, half);
  EXPECT_TRUE(read().empty());
  device.writeBytes(bytes + half, sizeof(event) - half);
  EXPECT_EQ(describe(read()), "pressed 98");
}

// A half record left when the writer closes is never completed, so later reads stay empty.
TEST_F(KeyboardReaderTest, TrailingHalfRecordIsNeverDecoded) {
  const input_event event = toInputEvent(press(KEY_B));
  device.write(press(KEY_A));
  device.writeBytes(&event, sizeof(event) / 2);
  device.closeWriter();
  EXPECT_EQ(describe(read()), "pressed 97");
  EXPECT_TRUE(read().empty());
}

// On the console, where the terminal's own keyboard is muted, Ctrl+Alt+Fn switches terminals
// through the display: a request, not a key. Elsewhere (no listener) it stays a key.
TEST_F(KeyboardReaderTest, CtrlAltFunctionKeysAskForATerminalOnlyWhenListenedFor) {
  // Left Ctrl and Alt are held through F2 (press, repeat and release) and F12. Then Alt goes up
  // before F3, right Alt goes down, and right Ctrl goes up before F4.
  const std::vector<InputRecord> typed = {
      press(KEY_LEFTCTRL), press(KEY_LEFTALT),     press(KEY_F2),        repeat(KEY_F2),
      release(KEY_F2),     press(KEY_F12),         release(KEY_LEFTALT), press(KEY_F3),
      press(KEY_RIGHTALT), release(KEY_RIGHTCTRL), press(KEY_F4)};
  device.writeAll(typed);
  // With no listener, Ctrl queues nothing, each Alt record is key 0, and every function key record
  // (F2 = 258, F12 = 268) passes through.
  EXPECT_EQ(describe(read()),
            "pressed 0, pressed 258, pressed 258, released 258, pressed 268, released 0, "
            "pressed 259, pressed 0, pressed 260");

  std::vector<int> requested;
  reader.reset();
  reader.onTerminalSwitch([&requested](int terminal) { requested.push_back(terminal); });
  device.writeAll(typed);
  // Alt's own records stay keys; only the press of each function key asks, once, and only while
  // both Ctrl and Alt are held.
  EXPECT_EQ(describe(read()), "pressed 0, released 0, pressed 259, pressed 0, pressed 260");
  // Only F2 and F12 arrive while both are held. The release of right Ctrl ends the hold begun by
  // left Ctrl, so F4 stays a key.
  EXPECT_EQ(requested, (std::vector<int>{2, 12}));
}

// A descriptor of -1 returns true and queues nothing.
TEST_F(KeyboardReaderTest, NoDeviceYieldsNothing) {
  EXPECT_TRUE(reader.readEvents(-1));
  EXPECT_TRUE(received.empty());
}

}  // namespace
