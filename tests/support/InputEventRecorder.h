// EventRecorder: a test listener on the core input and resize events that writes down every
// notification it receives, in order, as short lines ("mouseMoved 3 4", "keyPressed 97"), so a
// test can compare what the window dispatched with one list. Registered for its lifetime.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ofEvents.h"

// Every core input notification, in the order received, as "kind x y button" or "kind key".
class EventRecorder {
 public:
  EventRecorder() {
    ofAddListener(ofEvents().keyPressed, this, &EventRecorder::keyPressed);
    ofAddListener(ofEvents().keyReleased, this, &EventRecorder::keyReleased);
    ofAddListener(ofEvents().mouseMoved, this, &EventRecorder::mouseMoved);
    ofAddListener(ofEvents().mouseDragged, this, &EventRecorder::mouseDragged);
    ofAddListener(ofEvents().mousePressed, this, &EventRecorder::mousePressed);
    ofAddListener(ofEvents().mouseReleased, this, &EventRecorder::mouseReleased);
    ofAddListener(ofEvents().windowResized, this, &EventRecorder::windowResized);
  }
  ~EventRecorder() {
    ofRemoveListener(ofEvents().keyPressed, this, &EventRecorder::keyPressed);
    ofRemoveListener(ofEvents().keyReleased, this, &EventRecorder::keyReleased);
    ofRemoveListener(ofEvents().mouseMoved, this, &EventRecorder::mouseMoved);
    ofRemoveListener(ofEvents().mouseDragged, this, &EventRecorder::mouseDragged);
    ofRemoveListener(ofEvents().mousePressed, this, &EventRecorder::mousePressed);
    ofRemoveListener(ofEvents().mouseReleased, this, &EventRecorder::mouseReleased);
    ofRemoveListener(ofEvents().windowResized, this, &EventRecorder::windowResized);
  }

  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(received);
    return taken;
  }

  // Runs during every key press notification, before it is recorded.
  std::function<void()> onKeyPressed;

 private:
  void keyPressed(ofKeyEventArgs& args) {
    if (onKeyPressed) onKeyPressed();
    received.push_back("keyPressed " + std::to_string(args.key));
  }
  void keyReleased(ofKeyEventArgs& args) {
    received.push_back("keyReleased " + std::to_string(args.key));
  }
  void mouseMoved(ofMouseEventArgs& args) { recordMouse("mouseMoved", args, false); }
  void mouseDragged(ofMouseEventArgs& args) { recordMouse("mouseDragged", args, true); }
  void mousePressed(ofMouseEventArgs& args) { recordMouse("mousePressed", args, true); }
  void mouseReleased(ofMouseEventArgs& args) { recordMouse("mouseReleased", args, true); }
  void windowResized(ofResizeEventArgs& args) {
    received.push_back("windowResized " + std::to_string(args.width) + " " +
                       std::to_string(args.height));
  }
  void recordMouse(const char* kind, const ofMouseEventArgs& args, bool withButton) {
    std::string text = std::string(kind) + " " + std::to_string(static_cast<int>(args.x)) + " " +
                       std::to_string(static_cast<int>(args.y));
    if (withButton) text += " " + std::to_string(args.button);
    received.push_back(text);
  }

  std::vector<std::string> received;
};
