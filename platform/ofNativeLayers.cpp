/*
 * Picks the native display layer from a fixed table. The layer is either the one the caller or
 * LEDGLOW_DISPLAY names, or, in auto, the first row whose layer can be made and whose EGL set-up
 * (the caller's bringUp) succeeds. choose settles the name and rejects console-only options beside
 * another layer, then hands off to named or automatic. Both return a Choice whose layer is set
 * only when the outcome is Taken.
 */
#include "ofNativeLayers.h"

#include <cstdlib>

#include "ofLog.h"
#include "ofNativeLayerKms.h"
#include "ofNativeLayerOffscreen.h"
#include "ofNativeLayerVideoCore.h"
#include "ofNativeLayerX11.h"

namespace {

const char* const module = "ofAppEGLWindow";

using Request = ofNativeLayers::Request;

// A table row: the name matched against the requested name, the title used in "trying" messages,
// and a factory that passes the layer only its parts of the request.
struct Entry {
  const char* name;   // as LEDGLOW_DISPLAY names it
  const char* title;  // in "...; trying <title>"
  // Makes the layer from the parts of the request it reads.
  std::unique_ptr<ofNativeLayer> (*create)(const Request&, ofNativeLayerRefusal&);
};

// In the order auto tries them.
const Entry layers[] = {
    {"videocore", "the VideoCore display",
     [](const Request& request, ofNativeLayerRefusal& refusal) {
       return ofNativeLayerVideoCore::create(request.common, request.videoCore, refusal);
     }},
    {"x11", "X11",
     [](const Request& request, ofNativeLayerRefusal& refusal) {
       return ofNativeLayerX11::create(request.common, refusal);
     }},
    {"kms", "the console display",
     [](const Request& request, ofNativeLayerRefusal& refusal) {
       // In auto a card without a display is passed over: only a console display asked for
       // waits for one.
       if (request.common.named)
         return ofNativeLayerKms::create(request.common, request.kms, refusal);
       // The request is const, so a copy carries the cleared whileWaiting.
       ofKmsRequest console = request.kms;
       console.whileWaiting = nullptr;
       return ofNativeLayerKms::create(request.common, console, refusal);
     }},
    {"offscreen", "the off-screen stand-in",
     [](const Request& request, ofNativeLayerRefusal& refusal) {
       return ofNativeLayerOffscreen::create(request.common, request.videoCore, refusal);
     }},
};

// Exact, case-sensitive match on the row name; nullptr for an unknown name, which choose reports
// with the list from names().
const Entry* find(const std::string& name) {
  for (const Entry& entry : layers) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// An empty list takes the first reason bare: joined("", "a") is "a", joined("a", "b") is "a; b".
std::string joined(const std::string& reasons, const std::string& reason) {
  return reasons.empty() ? reason : reasons + "; " + reason;
}

// One try, no fallback. A layer that bringUp rejects is dropped and reported as an EGL failure.
// The log prefers the refusal's remedy over its why, and the outcome is InvalidRequest only when
// the layer flagged the request as bad.
ofNativeLayers::Choice named(const Entry& entry, const Request& request,
                             const std::function<bool(ofNativeLayer&)>& bringUp) {
  ofNativeLayers::Choice choice;
  ofNativeLayerRefusal refusal;
  choice.layer = entry.create(request, refusal);
  if (choice.layer && !bringUp(*choice.layer)) {
    refusal.why = choice.layer->describe() + ": EGL set-up failed";
    choice.layer.reset();
  }
  if (!choice.layer) {
    ofLogError(module) << "display layer " << entry.name << " (LEDGLOW_DISPLAY) cannot run: "
                       << (refusal.remedy.empty() ? refusal.why : refusal.remedy);
    choice.outcome = refusal.badRequest ? ofNativeLayers::Outcome::InvalidRequest
                                        : ofNativeLayers::Outcome::CannotRun;
    return choice;
  }
  ofLogNotice(module) << "display layer: " << choice.layer->describe()
                      << " (LEDGLOW_DISPLAY=" << entry.name << ")";
  choice.outcome = ofNativeLayers::Outcome::Taken;
  return choice;
}

ofNativeLayers::Choice automatic(const Request& request,
                                 const std::function<bool(ofNativeLayer&)>& bringUp) {
  ofNativeLayers::Choice choice;
  std::string passedOver;
  for (const Entry& entry : layers) {
    // The row after this one, or nullptr on the last, so only a non-final failure gets a suffix:
    // x11 failing logs "...; trying the console display".
    const Entry* next = &entry + 1 < std::end(layers) ? &entry + 1 : nullptr;
    const std::string trying = next ? std::string("; trying ") + next->title : "";
    ofNativeLayerRefusal refusal;
    std::unique_ptr<ofNativeLayer> layer = entry.create(request, refusal);
    if (!layer) {
      // A bad request or a refusal with a remedy ends auto at once instead of falling through to
      // the next row.
      if (refusal.badRequest) {
        ofLogError(module) << refusal.why;
        choice.outcome = ofNativeLayers::Outcome::InvalidRequest;
        return choice;
      }
      if (!refusal.remedy.empty()) {
        ofLogError(module) << "cannot use the display: " << refusal.remedy;
        choice.outcome = ofNativeLayers::Outcome::CannotRun;
        return choice;
      }
      // A refusal without failed set is not logged here, but its why, when present, still joins
      // the passed-over reasons shown with the layer taken.
      if (refusal.failed) ofLogError(module) << refusal.why << trying;
      if (!refusal.why.empty()) passedOver = joined(passedOver, refusal.why);
      continue;
    }
    if (!bringUp(*layer)) {
      const std::string why = layer->describe() + ": EGL set-up failed";
      ofLogError(module) << why << trying;
      passedOver = joined(passedOver, why);
      continue;
    }
    ofLogNotice(module) << "display layer: " << layer->describe()
                        << (passedOver.empty() ? "" : " (" + passedOver + ")");
    choice.layer = std::move(layer);
    choice.outcome = ofNativeLayers::Outcome::Taken;
    return choice;
  }
  // With every row passed over, the Choice keeps its default outcome NoneWorked and no layer.
  ofLogError(module) << "no display layer could be set up (" << passedOver << ")";
  return choice;
}

}  // namespace

std::string ofNativeLayers::names() {
  std::string all = "auto";
  // Table order after auto, e.g. "auto, videocore, x11, kms, offscreen".
  for (const Entry& entry : layers) all = all + ", " + entry.name;
  return all;
}

ofNativeLayers::Choice ofNativeLayers::choose(const std::string& requestedName, Request request,
                                              const std::function<bool(ofNativeLayer&)>& bringUp) {
  std::string name = requestedName;
  // An unset or empty LEDGLOW_DISPLAY means auto.
  if (name.empty()) {
    const char* variable = std::getenv("LEDGLOW_DISPLAY");
    name = variable != nullptr && *variable != '\0' ? variable : "auto";
  }
  // A card, a connector or a mirror is the console display's: that layer, or a mistake beside
  // another.
  if (!request.kms.device.empty() || !request.kms.connector.empty() || request.kms.mirror) {
    if (name != "auto" && name != "kms") {
      ofLogError(module) << (request.kms.mirror ? "--device, --connector and --mirror are"
                                                : "--device and --connector are")
                         << " for the console display, not LEDGLOW_DISPLAY=" << name;
      Choice choice;
      choice.outcome = Outcome::InvalidRequest;
      return choice;
    }
    // Console options turn auto into kms as well, so they never fall back to another layer.
    name = "kms";
  }
  if (name == "auto") {
    request.common.named = false;
    return automatic(request, bringUp);
  }
  const Entry* entry = find(name);
  if (entry == nullptr) {
    ofLogError(module) << "LEDGLOW_DISPLAY=" << name << " is not a display layer (" << names()
                       << ")";
    Choice choice;
    choice.outcome = Outcome::UnknownName;
    return choice;
  }
  // The kms row reads named to decide whether whileWaiting is kept.
  request.common.named = true;
  return named(*entry, request, bringUp);
}
