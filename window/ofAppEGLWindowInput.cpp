// Native input of ofAppEGLWindow: the keyboard and mouse event devices and the udev hot-plug
// monitor, polled by the window's own worker thread, which queues key and mouse records under
// the window's mutex; the main thread dispatches them once per frame, mouse records before key
// records, outside the lock. Also the console's echo, switched off while a keyboard is open,
// and the dispatch of the events a layer with input of its own (X11) brings.
// Limits: hot-plugged devices are only reported, not opened; the worker polls every 20 ms.
#include <libudev.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <Poco/Exception.h>

#include <cstdio>
#include <memory>

#include "ofAppEGLWindow.h"
#include "ofAppRunner.h"
#include "ofEmergencyRestore.h"
#include "ofEvents.h"
#include "ofInputDevices.h"
#include "ofKeyboardReader.h"
#include "ofLog.h"
#include "ofMouseReader.h"
#include "ofUniqueFd.h"
#include "ofUniqueHandle.h"

struct ofAppEGLWindow::NativeInput {
  explicit NativeInput(ofAppEGLWindow& window)
      : keyboard([&window](const ofKeyEventArgs& event) {
          Poco::FastMutex::ScopedLock hold(window.mutex);
          window.keyEvents.push_back(event);
        }),
        mouse(
            [&window](const ofMouseEventArgs& event) {
              Poco::FastMutex::ScopedLock hold(window.mutex);
              window.mouseEvents.push_back(event);
            },
            window.mouseScaleX, window.mouseScaleY) {}

  ~NativeInput() { release(); }

  // The console's own keyboard is muted while the display runs (ofVirtualTerminal): its
  // terminal switches come through the evdev keyboard instead.
  void forwardTerminalSwitches(std::atomic<int>& requested) {
    keyboard.onTerminalSwitch([&requested](int number) { requested = number; });
  }

  // Typed keys are not echoed while the system runs; newlines still are. Standard input that is
  // not a terminal (a pipe, /dev/null, a service) is left alone.
  void switchEchoOff() {
    if (terminalChanged || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
      return;
    }
    termios quiet = savedTerminal;
    quiet.c_lflag &= ~ECHO;
    quiet.c_lflag |= ECHONL;
    terminalChanged = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    // Also put back when the program is killed; TCSANOW: an emergency must not wait for output.
    if (terminalChanged) {
      echoBack = ofEmergencyRestore(
          [](void* saved) { tcsetattr(STDIN_FILENO, TCSANOW, static_cast<termios*>(saved)); },
          &savedTerminal);
    }
  }

  void restoreTerminal() {
    if (!terminalChanged) return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    echoBack.reset();
    terminalChanged = false;
  }

  // Once the worker has stopped: the descriptors and the monitor are no longer needed, and the
  // console gets its echo back even when the exit listener never ran.
  void release() {
    restoreTerminal();
    keyboardFd.reset();
    mouseFd.reset();
    monitor.reset();
    monitorContext.reset();
    udevContext.reset();
  }

  ofKeyboardReader keyboard;
  ofMouseReader mouse;
  ofUniqueFd keyboardFd;
  ofUniqueFd mouseFd;
  // The window's reference to the udev context goes at teardown, while the worker may still be
  // reading the monitor; the monitor's own reference goes with the monitor, once it has stopped.
  ofUniqueHandle<udev, udev_unref> udevContext;
  ofUniqueHandle<udev, udev_unref> monitorContext;
  ofUniqueHandle<udev_monitor, udev_monitor_unref> monitor;
  termios savedTerminal = {};
  bool terminalChanged = false;  // only what was changed is restored
  ofEmergencyRestore echoBack;
};

namespace {

const char* const inputModule = "ofAppEGLWindow";

const char* orNull(const char* text) { return text != nullptr ? text : "(null)"; }

}  // namespace

ofAppEGLWindow::NativeInput& ofAppEGLWindow::getNativeInput() {
  if (!nativeInput) nativeInput = std::make_shared<NativeInput>(*this);
  return *nativeInput;
}

void ofAppEGLWindow::setupNativeEvents() {
  if (terminal.isOpen()) getNativeInput().forwardTerminalSwitches(requestedTerminal);
  setupNativeUDev();
  const bool mouse = setupNativeMouse();
  const bool keyboard = setupNativeKeyboard();
  if (settings.briefInputReport && !(mouse && keyboard)) {
    ofLogNotice(inputModule) << (mouse      ? "no keyboard"
                                 : keyboard ? "no mouse"
                                            : "no keyboard and no mouse")
                             << " in " << inputDeviceFolder << ": the display runs without";
  }
  startThread(true, false);
}

bool ofAppEGLWindow::setupNativeUDev() {
  NativeInput& input = getNativeInput();
  if (input.udevContext || input.monitor) return input.monitor != nullptr;
  input.udevContext.reset(udev_new());
  if (!input.udevContext) {
    ofLogError(inputModule) << "setupUDev() : Can't create udev object.";
    return false;
  }
  ofLogNotice(inputModule) << "setupUDev() : Created udev object.";
  input.monitor.reset(udev_monitor_new_from_netlink(input.udevContext.get(), "udev"));
  if (!input.monitor) {
    ofLogError(inputModule) << "setupUDev() : Can't create udev monitor.";
    return false;
  }
  input.monitorContext.reset(udev_ref(input.udevContext.get()));
  udev_monitor_filter_add_match_subsystem_devtype(input.monitor.get(), "input", nullptr);
  udev_monitor_enable_receiving(input.monitor.get());
  return udev_monitor_get_fd(input.monitor.get()) >= 0;
}

bool ofAppEGLWindow::setupNativeMouse() {
  NativeInput& input = getNativeInput();
  const std::string path = ofInputDevices::findMouse(inputDeviceFolder);
  if (!path.empty()) {
    input.mouseFd.reset(ofInputDevices::openDevice(path));
    ofLogNotice(inputModule) << "setupMouse() : mouse_fd= " << input.mouseFd.get()
                             << " devicePath=" << path;
  } else if (settings.briefInputReport) {
    return false;  // said once by setupNativeEvents
  } else {
    ofLogNotice(inputModule) << "setupMouse() : Unabled to find mouse.";
  }
  if (!input.mouseFd) {
    ofLogError(inputModule) << "setupMouse() : did not open mouse.";
  } else {
    ofLogNotice(inputModule) << "setupMouse() : mouse device name = "
                             << ofInputDevices::deviceName(input.mouseFd.get());
  }
  input.mouse.reset();
  return static_cast<bool>(input.mouseFd);
}

bool ofAppEGLWindow::setupNativeKeyboard() {
  NativeInput& input = getNativeInput();
  const std::string path = ofInputDevices::findKeyboard(inputDeviceFolder);
  if (!path.empty()) {
    input.keyboardFd.reset(ofInputDevices::openDevice(path));
    ofLogNotice(inputModule) << "setupKeyboard() : keyboard_fd= " << input.keyboardFd.get()
                             << " devicePath=" << path;
  } else if (settings.briefInputReport) {
    return false;  // said once by setupNativeEvents
  } else {
    ofLogWarning(inputModule) << "setupKeyboard() : Unabled to find keyboard.";
  }
  if (!input.keyboardFd) {
    ofLogError(inputModule) << "setupKeyboard() : did not open keyboard.";
  } else {
    ofLogNotice(inputModule) << "setupKeyboard() : keyboard device name = "
                             << ofInputDevices::deviceName(input.keyboardFd.get());
    input.switchEchoOff();
  }
  input.keyboard.reset();
  return static_cast<bool>(input.keyboardFd);
}

void ofAppEGLWindow::threadedFunction() {
  // The worker must never compete with the render loop.
  try {
    getPocoThread().setOSPriority(Poco::Thread::getMinOSPriority());
  } catch (const Poco::Exception& exception) {
    ofLogWarning(inputModule) << "threadedFunction() : unable to lower the input priority: "
                              << exception.displayText();
  }
  while (isThreadRunning()) {
    readNativeUDevEvents();
    readNativeMouseEvents();
    readNativeKeyboardEvents();
    ofSleepMillis(20);
  }
}

void ofAppEGLWindow::readNativeUDevEvents() {
  NativeInput& input = getNativeInput();
  const int udevFd = input.monitor ? udev_monitor_get_fd(input.monitor.get()) : -1;
  if (udevFd < 0 || udevFd >= FD_SETSIZE) return;
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(udevFd, &readable);
  timeval noWait = {0, 0};
  if (select(udevFd + 1, &readable, nullptr, nullptr, &noWait) <= 0) return;
  if (!FD_ISSET(udevFd, &readable)) return;

  udev_device* device = udev_monitor_receive_device(input.monitor.get());
  if (device == nullptr) {
    std::printf("No Device from receive_device(). An error occured.\n");
  } else {
    std::printf("Got Device\n");
    std::printf("   Node: %s\n", orNull(udev_device_get_devnode(device)));
    std::printf("   Subsystem: %s\n", orNull(udev_device_get_subsystem(device)));
    std::printf("   Devtype: %s\n", orNull(udev_device_get_devtype(device)));
    std::printf("   Action: %s\n", orNull(udev_device_get_action(device)));
    udev_device_unref(device);
  }
  std::fflush(stdout);
}

bool ofAppEGLWindow::readNativeMouseEvents() {
  NativeInput& input = getNativeInput();
  float maxX = 0, maxY = 0;
  {
    Poco::FastMutex::ScopedLock hold(mutex);
    maxX = mouseBoundsX;
    maxY = mouseBoundsY;
  }
  return input.mouse.readEvents(input.mouseFd.get(), maxX, maxY);
}

bool ofAppEGLWindow::readNativeKeyboardEvents() {
  NativeInput& input = getNativeInput();
  return input.keyboard.readEvents(input.keyboardFd.get());
}

void ofAppEGLWindow::checkEvents() {
  // The layer's own events, where it has them; one at a time: the exit listener may release the
  // layer while one is dispatched.
  ofNativeEvent event;
  while (!quitRequested && layer && layer->nextEvent(event)) dispatchNativeEvent(event);

  // The evdev readers' records (none when the layer brings its own input).
  if (const int wanted = requestedTerminal.exchange(0)) terminal.switchTo(wanted);

  // Swapped rather than copied: the emptied copies come back as the new queues, so nothing is
  // allocated here, and the worker is never kept waiting while the application runs.
  {
    Poco::FastMutex::ScopedLock hold(mutex);
    mouseEventsCopy.swap(mouseEvents);
  }
  for (const ofMouseEventArgs& event : mouseEventsCopy) {
    if (quitRequested) break;  // the exit listener has torn the window down
    ofNotifyMouseEvent(event);
  }
  mouseEventsCopy.clear();

  {
    Poco::FastMutex::ScopedLock hold(mutex);
    keyEventsCopy.swap(keyEvents);
  }
  for (const ofKeyEventArgs& event : keyEventsCopy) {
    if (quitRequested) break;
    ofNotifyKeyEvent(event);
  }
  keyEventsCopy.clear();
}

void ofAppEGLWindow::dispatchNativeEvent(const ofNativeEvent& event) {
  switch (event.type) {
    case ofNativeEvent::Key:
      ofNotifyKeyEvent(event.key);
      break;
    case ofNativeEvent::Mouse:
      ofNotifyMouseEvent(event.mouse);
      break;
    case ofNativeEvent::Resized:
      setCurrentWindowRect(turned(event.rect));
      nonFullscreenWindowRect = currentWindowRect;
      ofNotifyWindowResized(static_cast<int>(currentWindowRect.width),
                            static_cast<int>(currentWindowRect.height));
      break;
  }
}

void ofAppEGLWindow::destroyNativeEvents() {
  destroyNativeUDev();
  destroyNativeKeyboard();
  waitForThread(true);
  if (nativeInput) nativeInput->release();
}

void ofAppEGLWindow::destroyNativeUDev() { getNativeInput().udevContext.reset(); }

void ofAppEGLWindow::destroyNativeKeyboard() {
  NativeInput& input = getNativeInput();
  ofLogNotice(inputModule) << "destroyNativeKeyboard()";
  if (!input.keyboardFd) {
    ofLogNotice(inputModule) << "destroyNativeKeyboard() : unable to reset terminal";
    return;
  }
  input.restoreTerminal();
}
