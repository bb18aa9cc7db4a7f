/*
 * Keeps the process-wide input state and sends each window happening to the application object and
 * the core events. The window's key and mouse records come in through ofNotifyKeyEvent and
 * ofNotifyMouseEvent, which pick the per-kind function by type. Every notification reuses one
 * static argument record per event, refilled before it fires. The mouse and key queries only read
 * the state these functions leave behind. exitApp tells the signal handler that the exit has begun
 * before calling std::exit.
 */
#include "ofEvents.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofSignalHandler.h"

namespace {

// Shared input state. Main thread only: the input thread queues records, it never notifies.
int currentMouseX = 0, currentMouseY = 0;
// On the first mouse notification these are set to the current position, so a delta computed from
// them starts at zero.
int previousMouseX = 0, previousMouseY = 0;
bool bPreMouseNotSet = true;
// A set, so a repeated press of a held key is stored once and a single release clears it.
std::set<int> pressedKeys;
std::set<int> pressedMouseButtons;
// Esc ends the process unless ofSetEscapeQuitsApp(false) ran first.
bool bEscQuits = true;

// One persistent record per notification, refilled on every call: nothing allocates per event.
ofEventArgs voidEventArgs;
ofEntryEventArgs entryArgs;
ofResizeEventArgs resizeEventArgs;
ofWaitingEventArgs waitingEventArgs;
ofKeyEventArgs keyPressedArgs, keyReleasedArgs;
ofMouseEventArgs mouseMovedArgs, mouseDraggedArgs, mousePressedArgs, mouseReleasedArgs;

// The first call with (10,20) sets both previous and current to (10,20). A later call with (15,20)
// moves previous to (10,20) and current to (15,20).
void updateMousePosition(int x, int y) {
  if (bPreMouseNotSet) {
    previousMouseX = x;
    previousMouseY = y;
    bPreMouseNotSet = false;
  } else {
    previousMouseX = currentMouseX;
    previousMouseY = currentMouseY;
  }
  currentMouseX = x;
  currentMouseY = y;
}

// Called after the application's callback, so inside mouseMoved and the others app->mouseX still
// holds the position from the previous notification.
void rememberAppMouse(ofBaseApp* app, int x, int y) {
  app->mouseX = x;
  app->mouseY = y;
}

// The int position comes back as a float. ofNotifyMouseEvent had truncated it, so any fraction
// from the window is lost.
void notifyMouse(ofEvent<ofMouseEventArgs>& event, ofMouseEventArgs& args, int x, int y,
                 int button) {
  args.x = static_cast<float>(x);
  args.y = static_cast<float>(y);
  args.button = button;
  ofNotifyEvent(event, args);
}

}  // namespace

// Function-local static initialisation is thread-safe, so the first callers on several threads
// still share one event set.
ofCoreEvents& ofEvents() {
  static ofCoreEvents* events = new ofCoreEvents;
  return *events;
}

void ofNotifySetup() {
  if (ofBaseApp* app = ofGetAppPtr()) app->setup();
  ofNotifyEvent(ofEvents().setup, voidEventArgs);
}

// The current renderer, when one exists, updates before the application and before the listeners.
void ofNotifyUpdate() {
  if (ofGetCurrentRenderer()) ofGetCurrentRenderer()->update();
  if (ofBaseApp* app = ofGetAppPtr()) app->update();
  ofNotifyEvent(ofEvents().update, voidEventArgs);
}

void ofNotifyDraw() {
  if (ofBaseApp* app = ofGetAppPtr()) app->draw();
  ofNotifyEvent(ofEvents().draw, voidEventArgs);
}

void ofNotifyExit() {
  if (ofBaseApp* app = ofGetAppPtr()) app->exit();
  ofNotifyEvent(ofEvents().exit, voidEventArgs);
}

// Only listeners are told, since ofBaseApp has no callback for this. The pointer is stored as
// given, not copied, so the text must outlive the notification.
void ofNotifyWaiting(const char* reason) {
  waitingEventArgs.reason = reason;
  ofNotifyEvent(ofEvents().waiting, waitingEventArgs);
}

void ofNotifyWindowResized(int width, int height) {
  if (ofBaseApp* app = ofGetAppPtr()) app->windowResized(width, height);
  resizeEventArgs.width = width;
  resizeEventArgs.height = height;
  ofNotifyEvent(ofEvents().windowResized, resizeEventArgs);
}

void ofNotifyWindowEntry(int state) {
  if (ofBaseApp* app = ofGetAppPtr()) app->windowEntry(state);
  entryArgs.state = state;
  ofNotifyEvent(ofEvents().windowEntry, entryArgs);
}

// Recorded before any callback, so ofGetKeyPressed(key) is already true inside keyPressed and
// inside its listeners.
void ofNotifyKeyPressed(int key) {
  pressedKeys.insert(key);
  if (ofBaseApp* app = ofGetAppPtr()) app->keyPressed(key);
  keyPressedArgs.key = key;
  ofNotifyEvent(ofEvents().keyPressed, keyPressedArgs);
  // The application and every listener see Esc before the process ends.
  if (key == 27 && bEscQuits) exitApp();
}

// Removed first, so ofGetKeyPressed(key) is already false inside keyReleased.
void ofNotifyKeyReleased(int key) {
  pressedKeys.erase(key);
  if (ofBaseApp* app = ofGetAppPtr()) app->keyReleased(key);
  keyReleasedArgs.key = key;
  ofNotifyEvent(ofEvents().keyReleased, keyReleasedArgs);
}

// Types other than Pressed and Released are dropped without notice.
void ofNotifyKeyEvent(const ofKeyEventArgs& args) {
  switch (args.type) {
    case ofKeyEventArgs::Pressed:
      ofNotifyKeyPressed(args.key);
      break;
    case ofKeyEventArgs::Released:
      ofNotifyKeyReleased(args.key);
      break;
    default:
      break;
  }
}

void ofNotifyMouseMoved(int x, int y) {
  updateMousePosition(x, y);
  if (ofBaseApp* app = ofGetAppPtr()) {
    app->mouseMoved(x, y);
    rememberAppMouse(app, x, y);
  }
  // The moved record's button is never written.
  mouseMovedArgs.x = static_cast<float>(x);
  mouseMovedArgs.y = static_cast<float>(y);
  ofNotifyEvent(ofEvents().mouseMoved, mouseMovedArgs);
}

void ofNotifyMouseDragged(int x, int y, int button) {
  updateMousePosition(x, y);
  if (ofBaseApp* app = ofGetAppPtr()) {
    app->mouseDragged(x, y, button);
    rememberAppMouse(app, x, y);
  }
  notifyMouse(ofEvents().mouseDragged, mouseDraggedArgs, x, y, button);
}

// The button is added before the callbacks, so ofGetMousePressed(button) is true inside
// mousePressed.
void ofNotifyMousePressed(int x, int y, int button) {
  updateMousePosition(x, y);
  pressedMouseButtons.insert(button);
  if (ofBaseApp* app = ofGetAppPtr()) {
    app->mousePressed(x, y, button);
    rememberAppMouse(app, x, y);
  }
  notifyMouse(ofEvents().mousePressed, mousePressedArgs, x, y, button);
}

// Both application overloads run, the one with arguments first.
void ofNotifyMouseReleased(int x, int y, int button) {
  updateMousePosition(x, y);
  pressedMouseButtons.erase(button);
  if (ofBaseApp* app = ofGetAppPtr()) {
    app->mouseReleased(x, y, button);
    app->mouseReleased();
    rememberAppMouse(app, x, y);
  }
  notifyMouse(ofEvents().mouseReleased, mouseReleasedArgs, x, y, button);
}

// The casts truncate toward zero: 12.9 becomes 12 and -0.5 becomes 0.
void ofNotifyMouseEvent(const ofMouseEventArgs& args) {
  const int x = static_cast<int>(args.x);
  const int y = static_cast<int>(args.y);
  switch (args.type) {
    case ofMouseEventArgs::Pressed:
      ofNotifyMousePressed(x, y, args.button);
      break;
    case ofMouseEventArgs::Moved:
      ofNotifyMouseMoved(x, y);
      break;
    case ofMouseEventArgs::Released:
      ofNotifyMouseReleased(x, y, args.button);
      break;
    case ofMouseEventArgs::Dragged:
      ofNotifyMouseDragged(x, y, args.button);
      break;
    default:
      break;
  }
}

void ofSendMessage(ofMessage msg) {
  if (ofBaseApp* app = ofGetAppPtr()) app->gotMessage(msg);
  ofNotifyEvent(ofEvents().gotMessage, msg);
}

void ofSendMessage(std::string text) { ofSendMessage(ofMessage(std::move(text))); }

void ofNotifyDragEvent(ofDragInfo info) {
  if (ofBaseApp* app = ofGetAppPtr()) app->dragEvent(info);
  ofNotifyEvent(ofEvents().dragEvent, info);
}

int ofGetMouseX() { return currentMouseX; }
int ofGetMouseY() { return currentMouseY; }
int ofGetPreviousMouseX() { return previousMouseX; }
int ofGetPreviousMouseY() { return previousMouseY; }

// -1 asks whether any key is held at all.
bool ofGetKeyPressed(int key) {
  return key == -1 ? !pressedKeys.empty() : pressedKeys.count(key) > 0;
}

bool ofGetMousePressed(int button) {
  return button == -1 ? !pressedMouseButtons.empty() : pressedMouseButtons.count(button) > 0;
}

void ofSetEscapeQuitsApp(bool quits) { bEscQuits = quits; }

// ofNoteExitStarted(0) goes first, which starts the signal watcher's exit deadline. If the atexit
// handlers and static destructors that std::exit runs take more than 5 s, the watcher ends the
// process with status 0.
void exitApp() {
  ofNoteExitStarted(0);
  ofLog(OF_LOG_VERBOSE, "OF app is being terminated!");
  std::exit(0);
}
