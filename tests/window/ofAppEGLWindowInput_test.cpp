// Tests for the input side of ofAppEGLWindow without a GL context: the per-frame dispatch of
// queued records (mouse before keys, outside the lock), the native devices end to end through
// the worker thread (FIFOs in a temporary folder stand in for the devices), the set-up and
// teardown messages, the console echo on a pseudo-terminal and on a standard input that is not
// a terminal, and the dispatch of a layer's own events (X11's are translated and tested in
// tests/platform/ofNativeLayerX11_test.cpp).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "InputEventRecorder.h"
#include "InputTestDevices.h"
#include "LogCapture.h"
#include "ofAppEGLWindow.h"
#include "ofEvents.h"

namespace {

// Exposes the protected input members of ofAppEGLWindow to the tests and adds helpers that reach
// its two record queues under the window's own lock, the way the worker thread fills them.
class InputWindow : public ofAppEGLWindow {
 public:
  using ofAppEGLWindow::checkEvents;
  using ofAppEGLWindow::destroyNativeEvents;
  using ofAppEGLWindow::destroyNativeKeyboard;
  using ofAppEGLWindow::dispatchNativeEvent;
  using ofAppEGLWindow::setupNativeEvents;
  using ofAppEGLWindow::setupNativeKeyboard;
  using ofAppEGLWindow::setupNativeMouse;

  // Sends the device search to the temporary folder instead of the system's devices; it must be
  // set before setupNativeEvents, setupNativeMouse or setupNativeKeyboard look for devices, as
  // NativeInputTest::SetUp does.
  void setDeviceFolder(const std::string& folder) { inputDeviceFolder = folder; }
  // Gives the window a size without any GL surface, so mouse records from a native device have a
  // rectangle to be placed in.
  void setWindowRect(float width, float height) {
    setCurrentWindowRect(ofRectangle(0, 0, width, height));
  }
  const ofRectangle& getCurrentRect() const { return currentWindowRect; }
  const ofRectangle& getNonFullscreenRect() const { return nonFullscreenWindowRect; }

  // Takes the lock around the push as the worker does, so a test that queues from inside a handler
  // contends for the same mutex that checkEvents uses.
  void queue(const ofMouseEventArgs& event) {
    lock();
    mouseEvents.push_back(event);
    unlock();
  }
  void queue(const ofKeyEventArgs& event) {
    lock();
    keyEvents.push_back(event);
    unlock();
  }
  // Counts both queues under the lock; the worker test polls it until the records the thread read
  // have arrived.
  size_t queuedRecords() {
    lock();
    const size_t count = mouseEvents.size() + keyEvents.size();
    unlock();
    return count;
  }
  // tryLock succeeds only when no one holds the mutex; it is released at once, so the probe leaves
  // the window as it found it.
  bool mutexIsFree() {
    if (!mutex.tryLock()) return false;
    mutex.unlock();
    return true;
  }
};

// A bare key record with just a type and key; the other fields keep their defaults.
ofKeyEventArgs keyRecordOf(int type, int key) {
  ofKeyEventArgs event;
  event.type = type;
  event.key = key;
  return event;
}

ofMouseEventArgs mouseRecordOf(int type, float x, float y, int button) {
  ofMouseEventArgs event;
  event.type = type;
  event.x = x;
  event.y = y;
  event.button = button;
  return event;
}

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Dispatch

TEST(WindowDispatchTest, MouseRecordsGoBeforeKeyRecordsWhateverTheirOrder) {
  // Keys are queued first and interleaved with mouse records, so a dispatch that kept arrival
  // order would yield a different list than the one expected.
  InputWindow window;
  EventRecorder recorder;
  window.queue(keyRecordOf(ofKeyEventArgs::Pressed, 'a'));
  window.queue(mouseRecordOf(ofMouseEventArgs::Moved, 3, 4, 0));
  window.queue(keyRecordOf(ofKeyEventArgs::Released, 'a'));
  window.queue(mouseRecordOf(ofMouseEventArgs::Pressed, 3, 4, 1));
  window.queue(mouseRecordOf(ofMouseEventArgs::Released, 3, 4, 1));

  // One pass empties both queues: mouse records in their own order, then key records in theirs.
  window.checkEvents();
  EXPECT_EQ(recorder.take(), (Lines{"mouseMoved 3 4", "mousePressed 3 4 1", "mouseReleased 3 4 1",
                                    "keyPressed 97", "keyReleased 97"}));
  EXPECT_EQ(window.queuedRecords(), 0u);
  // A second pass with nothing queued must dispatch nothing, which shows the first pass did not
  // leave records behind.
  window.checkEvents();
  EXPECT_TRUE(recorder.take().empty());
}

// The handler probes the mutex and queues a new record while checkEvents is dispatching; a
// dispatch holding the lock would make the probe fail.
TEST(WindowDispatchTest, DispatchesOutsideTheLockAndKeepsRecordsQueuedMeanwhile) {
  InputWindow window;
  EventRecorder recorder;
  bool freeDuringDispatch = false;
  bool queuedMeanwhile = false;
  recorder.onKeyPressed = [&] {
    // Acts only on the first press; otherwise dispatching 'b' would queue yet another 'b' and the
    // second pass would not end with a single line.
    if (queuedMeanwhile) return;
    freeDuringDispatch = window.mutexIsFree();
    window.queue(keyRecordOf(ofKeyEventArgs::Pressed, 'b'));  // as the worker would
    queuedMeanwhile = true;
  };
  window.queue(keyRecordOf(ofKeyEventArgs::Pressed, 'a'));

  window.checkEvents();
  EXPECT_TRUE(freeDuringDispatch);
  EXPECT_EQ(recorder.take(), (Lines{"keyPressed 97"}));
  window.checkEvents();
  // The record queued during the first pass is kept for the next one instead of being dispatched
  // or dropped in the pass that was running.
  EXPECT_EQ(recorder.take(), (Lines{"keyPressed 98"}));
}

// ---------------------------------------------------------------------------------------------
// Native devices

// Replaces standard input for the life of the object.
class StandardInputReplacement {
 public:
  // The duplicate keeps the real standard input so the destructor can put it back; after dup2,
  // descriptor 0 refers to the same file as fd, so the caller may close fd, as the worker test
  // does with /dev/null.
  explicit StandardInputReplacement(int fd) : saved(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
  ~StandardInputReplacement() {
    dup2(saved, STDIN_FILENO);
    close(saved);
  }

 private:
  int saved;
};

class NativeInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(devices.ok());
    window.setDeviceFolder(devices.folder());
    window.setWindowRect(1280, 720);
  }
  // A test that stopped early must not leave the worker running into a destroyed window.
  void TearDown() override { window.waitForThread(true); }

  // Declared before the window, so the folder outlives the window and its worker, which are
  // destroyed first.
  TempDeviceFolder devices;
  InputWindow window;
};

// The folder is empty, so neither device is found; each failure is only logged, with the program's
// exact wording, and nothing throws.
TEST_F(NativeInputTest, MissingDevicesAreOnlyLogged) {
  LogCapture log;
  EXPECT_FALSE(window.setupNativeMouse());
  EXPECT_FALSE(window.setupNativeKeyboard());
  window.destroyNativeKeyboard();
  EXPECT_EQ(log.lines(), (Lines{"[ofAppEGLWindow:notice] setupMouse() : Unabled to find mouse.",
                                "[ofAppEGLWindow:error] setupMouse() : did not open mouse.",
                                "[ofAppEGLWindow:warning] setupKeyboard() : Unabled to find "
                                "keyboard.",
                                "[ofAppEGLWindow:error] setupKeyboard() : did not open keyboard.",
                                "[ofAppEGLWindow:notice] destroyNativeKeyboard()",
                                "[ofAppEGLWindow:notice] destroyNativeKeyboard() : unable to "
                                "reset terminal"}));
}

// FIFOs named like by-path event devices stand in for a keyboard and a mouse that the worker
// thread reads.
TEST_F(NativeInputTest, WorkerQueuesDeviceRecordsForTheNextDispatch) {
  const std::string keyboardPath = devices.folder() + "platform-test-event-kbd";
  const std::string mousePath = devices.folder() + "platform-test-event-mouse";
  ASSERT_TRUE(devices.addFifo("platform-test-event-kbd"));
  ASSERT_TRUE(devices.addFifo("platform-test-event-mouse"));
  LogCapture log;
  EventRecorder recorder;
  // Not a terminal: the console settings are left alone.
  const int devNull = open("/dev/null", O_RDONLY);
  StandardInputReplacement input(devNull);
  close(devNull);

  window.setupNativeEvents();
  EXPECT_TRUE(window.isThreadRunning());
  EXPECT_TRUE(log.contains("[ofAppEGLWindow:notice] setupUDev() : Created udev object.\n"));
  EXPECT_TRUE(log.contains("devicePath=" + keyboardPath + "\n"));
  EXPECT_TRUE(log.contains("devicePath=" + mousePath + "\n"));
  EXPECT_TRUE(log.contains(
      "[ofAppEGLWindow:notice] setupKeyboard() : keyboard device name = Unknown Device\n"));
  EXPECT_TRUE(
      log.contains("[ofAppEGLWindow:notice] setupMouse() : mouse device name = Unknown Device\n"));
  EXPECT_FALSE(log.contains("keyboard.")) << log.text();
  EXPECT_FALSE(log.contains("mouse.")) << log.text();

  // The window holds the read ends, so these opens do not wait.
  const int keyboard = open(keyboardPath.c_str(), O_WRONLY);
  const int mouse = open(mousePath.c_str(), O_WRONLY);
  ASSERT_GE(keyboard, 0);
  ASSERT_GE(mouse, 0);
  const input_event keyRecords[] = {toInputEvent(press(KEY_A)), toInputEvent(release(KEY_A))};
  const input_event mouseRecords[] = {toInputEvent({EV_REL, REL_X, 3}),
                                      toInputEvent({EV_REL, REL_Y, 4}), toInputEvent(syncReport())};
  ASSERT_EQ(write(keyboard, keyRecords, sizeof(keyRecords)), ssize_t(sizeof(keyRecords)));
  ASSERT_EQ(write(mouse, mouseRecords, sizeof(mouseRecords)), ssize_t(sizeof(mouseRecords)));
  // End of file on both devices from here on: the worker must go on polling, not spin or stop.
  close(keyboard);
  close(mouse);

  // Waits up to 500 × 10 ms = 5 s for three records: the two relative motions closed by one sync
  // report make one mouse record, and the key press and release make one record each.
  for (int wait = 0; wait < 500 && window.queuedRecords() < 3; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(window.queuedRecords(), 3u);
  window.checkEvents();
  // The mouse record comes before the keys even though both devices were written at about the same
  // time.
  EXPECT_EQ(recorder.take(), (Lines{"mouseMoved 6 8", "keyPressed 97", "keyReleased 97"}));

  log.clear();
  // Destroying stops the worker and closes the keyboard; with standard input on /dev/null, the
  // keyboard teardown logs no terminal reset failure, unlike the missing-device case.
  window.destroyNativeEvents();
  EXPECT_FALSE(window.isThreadRunning());
  EXPECT_EQ(log.lines(), (Lines{"[ofAppEGLWindow:notice] destroyNativeKeyboard()"}));
}

// A pseudo-terminal as standard input, as when started from a console.
class PseudoTerminal {
 public:
  // Opens the controller side and then the terminal side; if any step fails, fd() stays -1 and the
  // test that uses it stops at its assertion.
  PseudoTerminal() {
    controller = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) return;
    const char* name = ptsname(controller);
    if (name != nullptr) terminal = open(name, O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (terminal >= 0) close(terminal);
    if (controller >= 0) close(controller);
  }
  int fd() const { return terminal; }

 private:
  int controller = -1;
  int terminal = -1;
};

// An empty regular file is enough for the keyboard set-up to succeed, while the pseudo-terminal
// stands in for the console it changes.
TEST_F(NativeInputTest, EchoIsOffWhileTheKeyboardIsOpenAndRestoredAfterwards) {
  ASSERT_TRUE(devices.addFile("platform-test-event-kbd"));
  PseudoTerminal console;
  ASSERT_GE(console.fd(), 0);
  termios before;
  ASSERT_EQ(tcgetattr(console.fd(), &before), 0);
  // ECHO is forced on and ECHONL off first, so clearing one and setting the other during the
  // keyboard's life can be observed.
  before.c_lflag |= ECHO;
  before.c_lflag &= ~ECHONL;
  ASSERT_EQ(tcsetattr(console.fd(), TCSANOW, &before), 0);
  StandardInputReplacement input(console.fd());
  LogCapture log;

  ASSERT_TRUE(window.setupNativeKeyboard());
  termios during;
  ASSERT_EQ(tcgetattr(console.fd(), &during), 0);
  EXPECT_EQ(during.c_lflag & ECHO, 0u);
  EXPECT_NE(during.c_lflag & ECHONL, 0u);
  // Only the two echo flags may differ while the keyboard is open; every other local mode stays as
  // it was.
  EXPECT_EQ(during.c_lflag & ~(ECHO | ECHONL), before.c_lflag & ~(ECHO | ECHONL));

  window.destroyNativeEvents();
  termios after;
  ASSERT_EQ(tcgetattr(console.fd(), &after), 0);
  // The teardown brings back the flags exactly as they were before set-up, the echo flags
  // included.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

// ---------------------------------------------------------------------------------------------
// Events of a layer with its own input

TEST(LayerEventTest, ResizeSetsTheWindowRectAndNotifies) {
  // A Resized native event sets both the current and the non-fullscreen rectangles to the event's
  // rectangle, position included, and reports only the size to listeners.
  InputWindow window;
  EventRecorder recorder;
  ofNativeEvent event;
  event.type = ofNativeEvent::Resized;
  event.rect.set(5, 6, 640, 480);
  window.dispatchNativeEvent(event);
  EXPECT_EQ(window.getCurrentRect(), ofRectangle(5, 6, 640, 480));
  EXPECT_EQ(window.getNonFullscreenRect(), ofRectangle(5, 6, 640, 480));
  EXPECT_EQ(recorder.take(), (Lines{"windowResized 640 480"}));
}

}  // namespace
