// Tests for ofMouseReader, fed with input_event records through a pipe: motion scaling,
// accumulation and clamping, the button masks with the middle and right release rule, the
// pending motion reported at synchronisation, unknown axes, buttons and values, end of file.
#include "ofMouseReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "InputTestDevices.h"
#include "LogCapture.h"

namespace {

// With the reader's factor of 2.0, a relative X total of 640 lands exactly on the right edge (640
// * 2 = 1280), and a Y total of 361 overshoots the bottom (722 > 720).
const float windowWidth = 1280;
const float windowHeight = 720;

// Renders events as "type(x,y) button" joined by ", ", so an empty list gives "". Types 0 to 3 are
// printed by name and any other type by its number.
std::string describe(const std::vector<ofMouseEventArgs>& events) {
  const char* const typeNames[] = {"pressed", "moved", "released", "dragged"};
  std::ostringstream text;
  for (const ofMouseEventArgs& event : events) {
    // The stream position is non-zero only after the first event, so the separator goes between
    // events and never in front of the first.
    if (text.tellp() > 0) text << ", ";
    if (event.type >= 0 && event.type <= 3) {
      text << typeNames[event.type];
    } else {
      text << "type " << event.type;
    }
    text << "(" << event.x << "," << event.y << ") " << event.button;
  }
  return text.str();
}

InputRecord relative(uint16_t axis, int32_t value) { return {EV_REL, axis, value}; }
InputRecord absolute(uint16_t axis, int32_t value) { return {EV_ABS, axis, value}; }

class MouseReaderTest : public ::testing::Test {
 protected:
  // Makes one readEvents call on the pipe, then swaps the collected events out, so each call
  // returns only what that call produced and leaves received empty.
  std::vector<ofMouseEventArgs> read() {
    reader.readEvents(device.readEnd(), windowWidth, windowHeight);
    std::vector<ofMouseEventArgs> taken;
    taken.swap(received);
    return taken;
  }
  std::string feed(const std::vector<InputRecord>& records) {
    device.writeAll(records);
    return describe(read());
  }

  InputEventPipe device;
  std::vector<ofMouseEventArgs> received;
  // Declared after received, so the callback's target exists before the reader can call it. Both
  // 2.0f factors double every X and Y value, as the cases below expect.
  ofMouseReader reader{[this](const ofMouseEventArgs& event) { received.push_back(event); }, 2.0f,
                       2.0f};
};

TEST_F(MouseReaderTest, RelativeMotionAccumulatesUntilSynchronised) {
  EXPECT_EQ(feed({relative(REL_X, 3), relative(REL_X, 4)}), "");
  // Nothing is queued until the sync record; then the pending 3 + 4 = 7 is doubled to 14.
  EXPECT_EQ(feed({syncReport()}), "moved(14,0) 0");
}

TEST_F(MouseReaderTest, PositionCarriesFromOneReportToTheNext) {
  // The position is kept between reports: X 3 gives 6, Y 5 gives 10 with X still 6, and X 4 more
  // gives (3 + 4) * 2 = 14.
  EXPECT_EQ(feed({relative(REL_X, 3), syncReport(), relative(REL_Y, 5), syncReport(),
                  relative(REL_X, 4), syncReport()}),
            "moved(6,0) 0, moved(6,10) 0, moved(14,10) 0");
}

TEST_F(MouseReaderTest, SynchronisationWithoutMotionQueuesNothing) {
  // Neither a sync with nothing pending nor a miscellaneous record queues an event.
  EXPECT_EQ(feed({syncReport(), {EV_MSC, MSC_SCAN, 90001}, syncReport()}), "");
}

struct MotionCase {
  const char* name;
  std::vector<InputRecord> records;
  // Only the last event is compared, so earlier reports in a case are free to differ.
  const char* expected;  // the last report
};

class MotionTableTest : public MouseReaderTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(MotionTableTest, ScalesAndClampsToTheWindow) {
  // The lambda is called at once so that events can be const.
  const std::vector<ofMouseEventArgs> events = [&] {
    device.writeAll(GetParam().records);
    return read();
  }();
  // Stops the test here, so back() is never called on an empty vector.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(describe({events.back()}), GetParam().expected);
}

// Traced cases: 1000 * 2 = 2000 is clamped to 1280, and -5 * 2 = -10 is clamped to 0. Clamping is
// applied per record: 2000 becomes 1280, then -10 * 2 gives 1260 rather than 1980. Absolute values
// replace the position: the last X of 50 gives 100 and Y 30 gives 60. 700 * 2 = 1400 is clamped to
// 1280.
const MotionCase motionCases[] = {
    {"RightEdgeIsInclusive", {relative(REL_X, 640), syncReport()}, "moved(1280,0) 0"},
    {"PastTheRightEdge", {relative(REL_X, 1000), syncReport()}, "moved(1280,0) 0"},
    {"PastTheBottomEdge", {relative(REL_Y, 361), syncReport()}, "moved(0,720) 0"},
    {"BelowZero", {relative(REL_X, -5), relative(REL_Y, -1), syncReport()}, "moved(0,0) 0"},
    // Clamped at every record: coming back from past the edge starts at the edge.
    {"BackFromPastTheEdge",
     {relative(REL_X, 1000), relative(REL_X, -10), syncReport()},
     "moved(1260,0) 0"},
    {"AbsoluteIsScaledNotAdded",
     {absolute(ABS_X, 100), absolute(ABS_X, 50), absolute(ABS_Y, 30), syncReport()},
     "moved(100,60) 0"},
    {"AbsolutePastTheEdge",
     {absolute(ABS_X, 700), absolute(ABS_Y, -3), syncReport()},
     "moved(1280,0) 0"},
};

// Each case's name becomes its test name, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Motion, MotionTableTest, ::testing::ValuesIn(motionCases),
                         [](const ::testing::TestParamInfo<MotionCase>& info) {
                           return std::string(info.param.name);
                         });

struct ButtonCase {
  const char* name;
  std::vector<InputRecord> records;
  const char* expected;
  // The value getButtons() must report once all the records have been read.
  int buttonsAfter;
};

class ButtonTableTest : public MouseReaderTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTableTest, QueuesPressesReleasesAndDrags) {
  device.writeAll(GetParam().records);
  EXPECT_EQ(describe(read()), GetParam().expected);
  EXPECT_EQ(reader.getButtons(), GetParam().buttonsAfter);
}

// The masks are 1 for left, 2 for middle and 4 for right. Releasing right from 1|4 = 5, or middle
// from 1|2 = 3, reports the old mask and then leaves 0, so the next motion is "moved". Releasing
// left from 5 leaves 4, so the motion is a drag. A press after pending motion is placed at the
// moved position (2 * 2 = 4). A key value of 2 and an unknown button queue nothing.
const ButtonCase buttonCases[] = {
    {"LeftPressMoveRelease",
     {press(BTN_LEFT), relative(REL_X, 5), syncReport(), release(BTN_LEFT), syncReport()},
     "pressed(0,0) 1, dragged(10,0) 1, released(10,0) 1",
     0},
    {"RightReleaseAlsoClearsLeft",
     {press(BTN_LEFT), press(BTN_RIGHT), release(BTN_RIGHT), relative(REL_X, 1), syncReport()},
     "pressed(0,0) 1, pressed(0,0) 5, released(0,0) 5, moved(2,0) 0",
     0},
    {"MiddleReleaseAlsoClearsLeft",
     {press(BTN_LEFT), press(BTN_MIDDLE), release(BTN_MIDDLE), relative(REL_Y, 1), syncReport()},
     "pressed(0,0) 1, pressed(0,0) 3, released(0,0) 3, moved(0,2) 0",
     0},
    {"LeftReleaseKeepsRight",
     {press(BTN_RIGHT), press(BTN_LEFT), release(BTN_LEFT), relative(REL_X, 1), syncReport()},
     "pressed(0,0) 4, pressed(0,0) 5, released(0,0) 5, dragged(2,0) 4",
     4},
    {"ButtonBeforeTheSynchronisation",
     {relative(REL_X, 2), press(BTN_LEFT), syncReport()},
     "pressed(4,0) 1, dragged(4,0) 1",
     1},
    {"UnknownValueQueuesNothing", {keyRecord(BTN_LEFT, 2)}, "", 0},
    {"UnknownButtonQueuesNothing", {press(BTN_SIDE), release(BTN_SIDE)}, "", 0},
};

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTableTest, ::testing::ValuesIn(buttonCases),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(MouseReaderTest, UnknownAxesButtonsAndValuesLogNotices) {
  LogCapture log;
  // The wheel axis, BTN_SIDE (code 275) and key value 2 each log a notice and queue no event.
  EXPECT_EQ(feed({relative(REL_WHEEL, 1), syncReport(), press(BTN_SIDE), keyRecord(BTN_LEFT, 2)}),
            "");
  EXPECT_EQ(log.text(),
            "[ofAppEGLWindow:notice] readMouseEvents() : Unknown mouse axis (perhaps it's the "
            "scroll wheel?)\n"
            "[ofAppEGLWindow:notice] readMouseEvents() : EV_KEY : Unknown ev.code = 275\n"
            "[ofAppEGLWindow:notice] readMouseEvents() : EV_KEY : Unknown ev.value = 2\n");
}

TEST_F(MouseReaderTest, ResetForgetsHeldButtons) {
  EXPECT_EQ(feed({press(BTN_LEFT)}), "pressed(0,0) 1");
  reader.reset();
  // After reset the earlier left press is forgotten, so motion reports "moved" with mask 0 instead
  // of a drag.
  EXPECT_EQ(feed({relative(REL_X, 1), syncReport()}), "moved(2,0) 0");
}

TEST_F(MouseReaderTest, ReturnsAtEndOfFileWithoutDecodingAHalfRecord) {
  const input_event half = toInputEvent(press(BTN_LEFT));
  device.writeAll(std::vector<InputRecord>{relative(REL_X, 1), syncReport()});
  // Only half of the press record reaches the pipe before the writer closes.
  device.writeBytes(&half, sizeof(half) / 2);
  device.closeWriter();
  // The first read returns the whole records; the second read finds end of file. The button mask
  // stays 0 because the half record is never decoded.
  EXPECT_EQ(describe(read()), "moved(2,0) 0");
  EXPECT_EQ(describe(read()), "");
  EXPECT_EQ(reader.getButtons(), 0);
}

}  // namespace
