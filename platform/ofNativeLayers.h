// ofNativeLayers: the table of native display layers and the choice among them at run time.
//
// LEDGLOW_DISPLAY (or the window's settings) names the layer: auto (the default), videocore,
// x11, kms or offscreen; a card or a connector asked for means the console display (kms), and
// is a bad request beside another name. In auto the layers are tried in the table's order: the
// VideoCore display where the Pi's host library was built in; an X11 window when it is wanted
// (DISPLAY is set); the console through KMS; the off-screen stand-in. A layer that cannot be made
// or whose EGL set-up fails is passed over with its reason, and one line names the layer taken and
// why the others were passed over. Display hardware that is there but cannot be used (no
// permission, another program drives it) ends the choice with an error saying what to do: a display
// that was meant to be seen never silently becomes an invisible one. A named layer that cannot run
// is an error too; there is no fallback then. The outcome goes back to the caller, which decides
// what follows (the program ends with an exit status).
// Adding a layer: one class (ofNativeLayer), its request if it has settings of its own, and one
// row of the table.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ofNativeLayer.h"

class ofNativeLayers {
 public:
  // The valid names, for messages: "auto, videocore, x11, kms, offscreen".
  static std::string names();

  enum class Outcome {
    Taken,           // a layer was made and brought up
    NoneWorked,      // auto: every layer was passed over
    CannotRun,       // the named layer, or display hardware found in auto, cannot be used
    InvalidRequest,  // what was asked for (a mode, a card, a connector) does not exist, or
                     // not with the layer named
    UnknownName,     // the name is not a layer's
  };
  // What the window asks for: the part every layer reads, and each layer's own.
  struct Request {
    ofNativeLayerRequest common;
    ofVideoCoreRequest videoCore;  // the VideoCore display and its off-screen stand-in
    ofKmsRequest kms;
  };
  struct Choice {
    std::unique_ptr<ofNativeLayer> layer;
    Outcome outcome = Outcome::NoneWorked;
  };

  // Makes the layer `name` names (empty: the one LEDGLOW_DISPLAY names, else auto), or in auto
  // the first that works, and hands each candidate to `bringUp` (the EGL set-up), which accepts
  // it or not. Logs the choice (module "ofAppEGLWindow").
  static Choice choose(const std::string& name, Request request,
                       const std::function<bool(ofNativeLayer&)>& bringUp);
};
