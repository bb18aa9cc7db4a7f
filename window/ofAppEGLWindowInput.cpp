// Native input of ofAppEGLWindow: the keyboard and mouse event devices and the udev hot-plug
// monitor, polled by the window's own worker thread, which queues key and mouse records under
// the window's mutex; the main thread dispatches them once per frame, mouse records before key
// records, outside the lock. Also the console's echo, switched off while a keyboard is open.
// Limits: hot-plugged devices are only reported, not opened; the worker polls every 20 ms.
#include <libudev.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <Poco/Exception.h>

#include <cstdio>
#include <memory>

#include <X11/Xlib.h>

#include "ofAppEGLWindow.h"
#include "ofAppRunner.h"
#include "ofEmergencyRestore.h"
#include "ofEvents.h"
#include "ofInputDevices.h"
#include "ofKeyboardReader.h"
#include "ofLog.h"
#include "ofMouseReader.h"

struct ofAppEGLWindow::NativeInput {
  explicit NativeInput(ofAppEGLWindow& window)
      : keyboard([&window](const ofKeyEventArgs& event) {
          window.lock();
          window.keyEvents.push_back(event);
          window.unlock();
        }),
        mouse(
            [&window](const ofMouseEventArgs& event) {
              window.lock();
              window.mouseEvents.push_back(event);
              window.unlock();
            },
            window.mouseScaleX, window.mouseScaleY) {}

  ~NativeInput() { release(); }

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
    if (keyboardFd >= 0) close(keyboardFd);
    if (mouseFd >= 0) close(mouseFd);
    if (monitor != nullptr) {
      udev* monitorContext = udev_monitor_get_udev(monitor);
      udev_monitor_unref(monitor);
      udev_unref(monitorContext);
    }
    if (udevContext != nullptr) udev_unref(udevContext);
    keyboardFd = -1;
    mouseFd = -1;
    udevFd = -1;
    monitor = nullptr;
    udevContext = nullptr;
  }

  ofKeyboardReader keyboard;
  ofMouseReader mouse;
  int keyboardFd = -1;
  int mouseFd = -1;
  int udevFd = -1;
  udev* udevContext = nullptr;
  udev_monitor* monitor = nullptr;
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
  setupNativeUDev();
  setupNativeMouse();
  setupNativeKeyboard();
  startThread(true, false);
}

bool ofAppEGLWindow::setupNativeUDev() {
  NativeInput& input = getNativeInput();
  if (input.udevContext != nullptr || input.monitor != nullptr) return input.udevFd >= 0;
  input.udevContext = udev_new();
  if (input.udevContext == nullptr) {
    ofLogError(inputModule) << "setupUDev() : Can't create udev object.";
    return false;
  }
  ofLogNotice(inputModule) << "setupUDev() : Created udev object.";
  input.monitor = udev_monitor_new_from_netlink(input.udevContext, "udev");
  if (input.monitor == nullptr) {
    ofLogError(inputModule) << "setupUDev() : Can't create udev monitor.";
    return false;
  }
  // The monitor's own reference to the context, released with the monitor once the worker has
  // stopped: the window's reference goes earlier, while the worker may still be reading.
  udev_ref(input.udevContext);
  udev_monitor_filter_add_match_subsystem_devtype(input.monitor, "input", nullptr);
  udev_monitor_enable_receiving(input.monitor);
  input.udevFd = udev_monitor_get_fd(input.monitor);
  return input.udevFd >= 0;
}

bool ofAppEGLWindow::setupNativeMouse() {
  NativeInput& input = getNativeInput();
  const std::string path = ofInputDevices::findMouse(inputDeviceFolder);
  if (!path.empty()) {
    input.mouseFd = ofInputDevices::openDevice(path);
    ofLogNotice(inputModule) << "setupMouse() : mouse_fd= " << input.mouseFd
                             << " devicePath=" << path;
  } else {
    ofLogNotice(inputModule) << "setupMouse() : Unabled to find mouse.";
  }
  if (input.mouseFd < 0) {
    ofLogError(inputModule) << "setupMouse() : did not open mouse.";
  } else {
    ofLogNotice(inputModule) << "setupMouse() : mouse device name = "
                             << ofInputDevices::deviceName(input.mouseFd);
  }
  input.mouse.reset();
  return input.mouseFd >= 0;
}

bool ofAppEGLWindow::setupNativeKeyboard() {
  NativeInput& input = getNativeInput();
  const std::string path = ofInputDevices::findKeyboard(inputDeviceFolder);
  if (!path.empty()) {
    input.keyboardFd = ofInputDevices::openDevice(path);
    ofLogNotice(inputModule) << "setupKeyboard() : keyboard_fd= " << input.keyboardFd
                             << " devicePath=" << path;
  } else {
    ofLogWarning(inputModule) << "setupKeyboard() : Unabled to find keyboard.";
  }
  if (input.keyboardFd < 0) {
    ofLogError(inputModule) << "setupKeyboard() : did not open keyboard.";
  } else {
    ofLogNotice(inputModule) << "setupKeyboard() : keyboard device name = "
                             << ofInputDevices::deviceName(input.keyboardFd);
    input.switchEchoOff();
  }
  input.keyboard.reset();
  return input.keyboardFd >= 0;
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
  if (input.udevFd < 0 || input.udevFd >= FD_SETSIZE) return;
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(input.udevFd, &readable);
  timeval noWait = {0, 0};
  if (select(input.udevFd + 1, &readable, nullptr, nullptr, &noWait) <= 0) return;
  if (!FD_ISSET(input.udevFd, &readable)) return;

  udev_device* device = udev_monitor_receive_device(input.monitor);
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
  return input.mouse.readEvents(input.mouseFd, currentWindowRect.width, currentWindowRect.height);
}

bool ofAppEGLWindow::readNativeKeyboardEvents() {
  NativeInput& input = getNativeInput();
  return input.keyboard.readEvents(input.keyboardFd);
}

void ofAppEGLWindow::checkEvents() {
  if (usingX11) {
    if (x11Display == nullptr) return;  // the X display could not be opened
    XEvent event;
    while (XCheckWindowEvent(x11Display, x11Window, ~0L, &event) ||
           XCheckTypedEvent(x11Display, ClientMessage, &event)) {
      handleX11Event(event);
    }
    return;
  }

  // Swapped rather than copied: the emptied copies come back as the new queues, so nothing is
  // allocated here, and the worker is never kept waiting while the application runs.
  lock();
  mouseEventsCopy.swap(mouseEvents);
  unlock();
  for (const ofMouseEventArgs& event : mouseEventsCopy) {
    if (quitRequested) break;  // the exit listener has torn the window down
    ofNotifyMouseEvent(event);
  }
  mouseEventsCopy.clear();

  lock();
  keyEventsCopy.swap(keyEvents);
  unlock();
  for (const ofKeyEventArgs& event : keyEventsCopy) {
    if (quitRequested) break;
    ofNotifyKeyEvent(event);
  }
  keyEventsCopy.clear();
}

void ofAppEGLWindow::destroyNativeEvents() {
  destroyNativeUDev();
  destroyNativeMouse();
  destroyNativeKeyboard();
  waitForThread(true);
  if (nativeInput) nativeInput->release();
}

void ofAppEGLWindow::destroyNativeUDev() {
  NativeInput& input = getNativeInput();
  if (input.udevContext != nullptr) udev_unref(input.udevContext);
  input.udevContext = nullptr;
}

void ofAppEGLWindow::destroyNativeMouse() {}

void ofAppEGLWindow::destroyNativeKeyboard() {
  NativeInput& input = getNativeInput();
  ofLogNotice(inputModule) << "destroyNativeKeyboard()";
  if (input.keyboardFd < 0) {
    ofLogNotice(inputModule) << "destroyNativeKeyboard() : unable to reset terminal";
    return;
  }
  input.restoreTerminal();
}
