// ofEvents: the process-wide core events and the notification functions through which the
// window reports setup, frames, input and exit. Each notification first updates the shared
// input state, then calls the application's callback, then notifies the listeners in the order
// they registered. Listeners are Poco delegates; notification runs on a copy of the listener
// list, so a listener added during a notification is called from the next one on.
#pragma once

#include <Poco/Delegate.h>
#include <Poco/FIFOEvent.h>

#include <string>

#include "ofEventArgs.h"

template <class T>
class ofEvent : public Poco::FIFOEvent<T, Poco::FastMutex> {};

// Registering twice leaves one registration: an equal delegate is removed first.
template <class T, class Listener>
void ofAddListener(ofEvent<T>& event, Listener* listener, void (Listener::*method)(T&)) {
  event -= Poco::delegate(listener, method);
  event += Poco::delegate(listener, method);
}

template <class T, class Listener>
void ofRemoveListener(ofEvent<T>& event, Listener* listener, void (Listener::*method)(T&)) {
  event -= Poco::delegate(listener, method);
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
