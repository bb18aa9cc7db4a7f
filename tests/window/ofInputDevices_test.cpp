// Tests for ofInputDevices: discovery in a temporary folder standing in for /dev/input/by-path,
// the open flags, the name of a device that has none, and whole-record reads from pipes.
#include "ofInputDevices.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "InputTestDevices.h"

namespace {

// Gives each test a fresh temporary folder. SetUp stops the test at once if the folder could not
// be made.
class DeviceFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(devices.ok()); }

  TempDeviceFolder devices;
  // This is a reference into devices, which is declared first and so is built first. The path ends
  // in a slash, and the tests append entry names to it directly.
  const std::string& folder = devices.folder();
};

TEST(StringEndsWithTest, ComparesThePlainSuffix) {
  struct Case {
    const char* text;
    const char* suffix;
    bool expected;
  };
  // A plain suffix compare: a trailing ".old" after the suffix fails, text shorter than the suffix
  // fails, and an empty suffix matches any text.
  const Case cases[] = {
      {"platform-usb-0:1:1.0-event-kbd", "event-kbd", true},      {"event-kbd", "event-kbd", true},
      {"platform-usb-0:1:1.0-event-kbd.old", "event-kbd", false}, {"kbd", "event-kbd", false},
      {"platform-usb-0:1:1.0-event-mouse", "event-kbd", false},   {"anything", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ofInputDevices::stringEndsWith(c.text, c.suffix), c.expected) << c.text;
  }
}

// Only entries whose names end exactly in event-kbd or event-mouse count. A folder with that
// ending is passed over, while a FIFO is accepted like a device node.
TEST_F(DeviceFolderTest, FindsEntriesEndingWithTheDeviceSuffix) {
  devices.addFile("platform-usb-0:1:1.0-kbd");
  devices.addFolder("platform-folder-event-kbd");
  ASSERT_TRUE(devices.addFifo("platform-usb-0:1:1.2-event-kbd"));
  devices.addFile("platform-usb-0:1:1.3-event-mouse");
  devices.addFile("platform-usb-0:1:1.3-mouse");

  EXPECT_EQ(ofInputDevices::findKeyboard(folder), folder + "platform-usb-0:1:1.2-event-kbd");
  EXPECT_EQ(ofInputDevices::findMouse(folder), folder + "platform-usb-0:1:1.3-event-mouse");
}

TEST_F(DeviceFolderTest, FolderWithoutTrailingSlashGivesTheSamePath) {
  devices.addFile("a-event-kbd");
  // Strips the trailing slash. The found path still has exactly one slash between the folder and
  // the name.
  const std::string withoutSlash = folder.substr(0, folder.size() - 1);
  EXPECT_EQ(ofInputDevices::findKeyboard(withoutSlash), folder + "a-event-kbd");
}

TEST_F(DeviceFolderTest, FindsNothingWithoutAMatchingEntry) {
  devices.addFolder("only-a-folder-event-kbd");
  devices.addFile("a-event-mouse.bak");
  EXPECT_EQ(ofInputDevices::findKeyboard(folder), "");
  EXPECT_EQ(ofInputDevices::findMouse(folder), "");
  // A folder that does not exist gives the same empty result as one with no match.
  EXPECT_EQ(ofInputDevices::findKeyboard(folder + "missing/"), "");
}

// A FIFO with no writer would block a blocking open, so reaching the flag checks already shows
// that O_NONBLOCK was passed.
TEST_F(DeviceFolderTest, OpensReadOnlyAndNonBlocking) {
  ASSERT_TRUE(devices.addFifo("a-event-kbd"));
  // A FIFO without a writer would block a blocking open.
  const int fd = ofInputDevices::openDevice(folder + "a-event-kbd");
  ASSERT_GE(fd, 0);
  const int flags = fcntl(fd, F_GETFL);
  EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
  EXPECT_NE(flags & O_NONBLOCK, 0);
  close(fd);

  // A missing path gives -1.
  EXPECT_EQ(ofInputDevices::openDevice(folder + "missing-event-kbd"), -1);
}

// A plain file does not answer the name query, so it falls back to "Unknown Device". A descriptor
// of -1 gets the same fallback.
TEST_F(DeviceFolderTest, DeviceWithoutANameIsUnknown) {
  devices.addFile("a-event-kbd");
  const int fd = ofInputDevices::openDevice(folder + "a-event-kbd");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ofInputDevices::deviceName(fd), "Unknown Device");
  close(fd);
  EXPECT_EQ(ofInputDevices::deviceName(-1), "Unknown Device");
}

// The partial record keeps bytes across calls, and readOne always reads from the pipe's read end
// into the same event.
class ReadRecordTest : public ::testing::Test {
 protected:
  bool readOne() { return ofInputDevices::readRecord(device.readEnd(), partial, event); }

  InputEventPipe device;
  ofInputDevices::PartialRecord partial;
  input_event event = {};
};

TEST_F(ReadRecordTest, ReadsWholeRecordsOneAtATime) {
  device.write({EV_KEY, KEY_A, 1});
  device.write({EV_REL, REL_Y, -7});
  ASSERT_TRUE(readOne());
  EXPECT_EQ(event.type, EV_KEY);
  EXPECT_EQ(event.code, KEY_A);
  EXPECT_EQ(event.value, 1);
  ASSERT_TRUE(readOne());
  EXPECT_EQ(event.type, EV_REL);
  EXPECT_EQ(event.code, REL_Y);
  EXPECT_EQ(event.value, -7);
  EXPECT_FALSE(readOne());  // no more data: the non-blocking read fails at once
}

// The record arrives in three pieces: 5 bytes, then up to half its size (8 bytes of a 16-byte
// record, 12 of a 24-byte one), then the rest.
TEST_F(ReadRecordTest, KeepsThePiecesOfARecordUntilItIsWhole) {
  const input_event whole = toInputEvent({EV_KEY, KEY_Q, 2});
  const auto* bytes = reinterpret_cast<const unsigned char*>(&whole);
  const size_t first = 5;
  const size_t second = sizeof(whole) / 2;

  device.writeBytes(bytes, first);
  EXPECT_FALSE(readOne());
  device.writeBytes(bytes + first, second - first);
  EXPECT_FALSE(readOne());
  // The unfinished bytes are kept rather than dropped, and size counts how many have arrived so
  // far.
  EXPECT_EQ(partial.size, second);
  device.writeBytes(bytes + second, sizeof(whole) - second);
  ASSERT_TRUE(readOne());
  EXPECT_EQ(event.code, KEY_Q);
  EXPECT_EQ(event.value, 2);
  // Completing a record leaves the partial buffer empty for the next one.
  EXPECT_EQ(partial.size, 0u);
}

// The record written before the close is still delivered. Every read after it returns false.
TEST_F(ReadRecordTest, StopsAtEndOfFile) {
  device.write({EV_KEY, KEY_A, 0});
  device.closeWriter();
  EXPECT_TRUE(readOne());
  EXPECT_FALSE(readOne());
  EXPECT_FALSE(readOne());
}

TEST_F(ReadRecordTest, FailsWithoutADevice) {
  EXPECT_FALSE(ofInputDevices::readRecord(-1, partial, event));
}

}  // namespace

TEST(InputRecordLayout, MatchesThePlatformRecord) {
  // 16 bytes on a 32-bit Pi (32-bit time fields), 24 on a 64-bit host: readers must use the
  // platform's record, never a fixed size.
  EXPECT_EQ(sizeof(input_event), sizeof(long) == 4 ? 16u : 24u);
  // Type follows the two long-sized time fields, and value follows the 2-byte type and the 2-byte
  // code.
  EXPECT_EQ(offsetof(input_event, type), 2 * sizeof(long));
  EXPECT_EQ(offsetof(input_event, value), 2 * sizeof(long) + 4);
}
