// ofEvents: the process-wide core events and the notification functions through which the
// window reports setup, frames, input and exit. Each notification first updates the shared
// input state, then calls the application's callback, then notifies the listeners in the order
// they registered. Listeners are Poco delegates; notification runs on a copy of the listener
// list, so a listener added during a notification is called from the next one on.
//
// Listeners may be added and removed from any thread, also from inside a listener while the
// event is being notified. A delegate holds its own lock while its listener runs, and that
// listener may take the event's lock (to add or remove a listener): so nothing here waits for a
// delegate while holding the event's lock. Removing takes the delegate out under the event's
// lock, then disables it outside, waiting for a call in flight on another thread; once
// ofRemoveListener returns, the listener is not called again and may be destroyed.
// Limits: events are notified from one thread at a time (the main thread); two threads each
// inside a listener of one event, each removing the other's listener, would wait for each other.
#pragma once

#include <Poco/AbstractEvent.h>
#include <Poco/Delegate.h>
#include <Poco/FIFOStrategy.h>

#include <cstddef>
#include <string>

#include "ofEventArgs.h"

// Poco's first-in, first-out listener list, which can also hand a listener over without
// disabling it, so that the disabling can wait outside the event's lock.
template <class T>
class ofListenerList : public Poco::FIFOStrategy<T, Poco::AbstractDelegate<T>> {
 public:
  using Delegate = Poco::AbstractDelegate<T>;

  const auto& listeners() const { return this->_delegates; }

  // The registered delegate equal to `delegate`, taken out of the list; null when none is.
  Poco::SharedPtr<Delegate> take(const Delegate& delegate) {
    for (auto it = this->_delegates.begin(); it != this->_delegates.end(); ++it) {
      if (delegate.equals(**it)) {
        Poco::SharedPtr<Delegate> taken = *it;
        this->_delegates.erase(it);
        return taken;
      }
    }
    return nullptr;
  }
};

template <class T>
class ofEvent
    : public Poco::AbstractEvent<T, ofListenerList<T>, Poco::AbstractDelegate<T>, Poco::FastMutex> {
 public:
  using Delegate = Poco::AbstractDelegate<T>;
  using Base =
      Poco::AbstractEvent<T, ofListenerList<T>, Poco::AbstractDelegate<T>, Poco::FastMutex>;
  static constexpr size_t kListenersOnStack = 8;

  // Registering twice leaves one registration, at the end of the list. The one replaced is not
  // disabled: its listener is still registered, and a notification in flight may call it.
  void addListener(const Delegate& delegate) {
    Poco::FastMutex::ScopedLock hold(this->_mutex);
    this->_strategy.take(delegate);
    this->_strategy.add(delegate);
  }

  // Calls the listeners registered now, outside the lock, so that a listener may add or remove
  // listeners (a removed one that has not been called yet is not called). The core events fire
  // every frame: the listeners are gathered on the stack, not in a copied list, so that a
  // notification allocates nothing (unless more than kListenersOnStack listen).
  void notify(const void* sender, T& args) {
    constexpr size_t kTooManyForTheStack = kListenersOnStack + 1;
    Poco::SharedPtr<Delegate> gathered[kListenersOnStack];
    size_t count = 0;
    {
      Poco::FastMutex::ScopedLock hold(this->_mutex);
      if (!this->_enabled) return;
      const auto& registered = this->_strategy.listeners();
      if (registered.size() > kListenersOnStack) count = kTooManyForTheStack;
      for (size_t i = 0; count != kTooManyForTheStack && i < registered.size(); i++) {
        gathered[count++] = registered[i];
      }
    }
    if (count == kTooManyForTheStack) {
      Base::notify(sender, args);
      return;
    }
    for (size_t i = 0; i < count; i++) gathered[i]->notify(sender, args);
  }

  void removeListener(const Delegate& delegate) {
    Poco::SharedPtr<Delegate> taken;
    {
      Poco::FastMutex::ScopedLock hold(this->_mutex);
      taken = this->_strategy.take(delegate);
    }
    if (taken) taken->disable();
  }
};

template <class T, class Listener>
void ofAddListener(ofEvent<T>& event, Listener* listener, void (Listener::*method)(T&)) {
  event.addListener(Poco::delegate(listener, method));
}

template <class T, class Listener>
void ofRemoveListener(ofEvent<T>& event, Listener* listener, void (Listener::*method)(T&)) {
  event.removeListener(Poco::delegate(listener, method));
}

template <class T>
void ofNotifyEvent(ofEvent<T>& event, T& args) {
  event.notify(nullptr, args);
}

class ofCoreEvents {
 public:
  ofEvent<ofEventArgs> setup;
  ofEvent<ofEventArgs> update;
  ofEvent<ofEventArgs> draw;
  ofEvent<ofEventArgs> exit;
  // Instead of update and draw, several times a second, while the window waits for its screen.
  ofEvent<ofWaitingEventArgs> waiting;

  ofEvent<ofEntryEventArgs> windowEntry;
  ofEvent<ofResizeEventArgs> windowResized;

  ofEvent<ofKeyEventArgs> keyPressed;
  ofEvent<ofKeyEventArgs> keyReleased;

  ofEvent<ofMouseEventArgs> mouseMoved;
  ofEvent<ofMouseEventArgs> mouseDragged;
  ofEvent<ofMouseEventArgs> mousePressed;
  ofEvent<ofMouseEventArgs> mouseReleased;

  ofEvent<ofMessage> gotMessage;
  ofEvent<ofDragInfo> dragEvent;
};

// The single event set: created on first use, never destroyed (listeners may run at exit).
ofCoreEvents& ofEvents();

void ofNotifySetup();
void ofNotifyUpdate();
void ofNotifyDraw();
void ofNotifyExit();
// The window waits for its screen instead of drawing, for `reason`.
void ofNotifyWaiting(const char* reason);

void ofNotifyWindowResized(int width, int height);
void ofNotifyWindowEntry(int state);

void ofNotifyKeyPressed(int key);
void ofNotifyKeyReleased(int key);
void ofNotifyKeyEvent(const ofKeyEventArgs& args);

void ofNotifyMouseMoved(int x, int y);
void ofNotifyMouseDragged(int x, int y, int button);
void ofNotifyMousePressed(int x, int y, int button);
void ofNotifyMouseReleased(int x, int y, int button);
void ofNotifyMouseEvent(const ofMouseEventArgs& args);

void ofSendMessage(ofMessage msg);
void ofSendMessage(std::string text);
void ofNotifyDragEvent(ofDragInfo info);

int ofGetMouseX();
int ofGetMouseY();
int ofGetPreviousMouseX();
int ofGetPreviousMouseY();
bool ofGetKeyPressed(int key = -1);
bool ofGetMousePressed(int button = -1);

void ofSetEscapeQuitsApp(bool quits);

// Logs "OF app is being terminated!" (verbose) and ends the process with status 0.
[[noreturn]] void exitApp();
