/*
 * Opens an X11 window as the layer. create() refuses unless X11 was named or wanted; open() makes,
 * names and maps a window on the default screen, at the screen's size when full screen, and EGL
 * gets that connection and window. nextEvent() drains the window's events and client messages,
 * turning keys (looked up in the XKB map for each key), buttons and motion into core events, and
 * configure notices into resizes. The destructor frees the window, the colormap and the
 * connection.
 */
#include "ofNativeLayerX11.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "ofConstants.h"
#include "ofEvents.h"
#include "ofLog.h"

namespace {

// Only the parts of the keyboard description that keysymOf() reads: key types, symbols and the
// modifier map.
constexpr unsigned keyboardMapParts = XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask;

// The keysym of `keycode` under the modifier `state`: group 0 (the key's last group when it
// clamps out-of-range groups), at the shift level of its key type's map entry matching the
// state; 0 when the key or the map is missing.
KeySym keysymOf(const XkbDescRec& map, unsigned keycode, unsigned state) {
  // A keycode outside the map's range yields 0 before any XKB macro indexes with it.
  if (keycode < map.min_key_code || keycode > map.max_key_code) return 0;
  const KeyCode key = static_cast<KeyCode>(keycode);
  const int groups = XkbKeyNumGroups(&map, key);
  if (groups <= 0) return 0;
  int group = 0;
  if (XkbOutOfRangeGroupAction(XkbKeyGroupInfo(&map, key)) == XkbClampIntoRange) {
    group = groups - 1;
  }
  const XkbKeyTypeRec* type = XkbKeyKeyType(&map, key, group);
  // Only modifiers the key type cares about count: with a type masking only Shift, Shift plus Lock
  // gives Shift alone.
  const unsigned activeModifiers = state & type->mods.mask;
  int level = 0;
  for (int i = 0; i < type->map_count; ++i) {
    const XkbKTMapEntryRec& entry = type->map[i];
    // The last entry that matches exactly wins; with none, level 0 stays.
    if (entry.active && entry.mods.mask == activeModifiers) level = entry.level;
  }
  // A level beyond the key's width has no symbol there.
  if (level >= XkbKeyGroupsWidth(&map, key)) return 0;
  return XkbKeySymEntry(&map, key, level, group);
}

KeySym lookUpKeysym(Display* display, unsigned keycode, unsigned state) {
  if (display == nullptr) return 0;
  // Fetched from the server for each key event, so a changed keymap is seen at once, at the price
  // of one request per key.
  XkbDescPtr map = XkbGetMap(display, keyboardMapParts, XkbUseCoreKbd);
  if (map == nullptr) return 0;
  const KeySym keysym = keysymOf(*map, keycode, state);
  // Frees the description itself too, not only its client map.
  XkbFreeKeyboard(map, 0, True);
  return keysym;
}

// X's number of the lowest button held in a motion event's state, 0 when none is held.
int lowestHeldButton(unsigned state) {
  // Checked from Button1 up: Button1 and Button3 held together give 1.
  const unsigned buttonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
  for (int i = 0; i < 5; ++i) {
    if (state & buttonMasks[i]) return i + 1;
  }
  return 0;
}

}  // namespace

std::unique_ptr<ofNativeLayer> ofNativeLayerX11::create(const ofNativeLayerRequest& request,
                                                        ofNativeLayerRefusal& refusal) {
  // Neither named nor wanted: refused quietly (failed stays false), with why telling whether
  // DISPLAY was set.
  if (!request.named && !request.x11Wanted) {
    refusal.why = std::getenv("DISPLAY") ? "X11 not asked for" : "DISPLAY not set";
    return nullptr;
  }
  std::unique_ptr<ofNativeLayerX11> layer(new ofNativeLayerX11);
  // Any screen mode but OF_WINDOW opens full screen.
  if (!layer->open(request.width, request.height, request.screenMode != OF_WINDOW)) {
    refusal.why = "X11 failed";
    refusal.failed = true;
    return nullptr;
  }
  return layer;
}

bool ofNativeLayerX11::open(int width, int height, bool fullScreen) {
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    ofLogError("ofAppEGLWindow") << "Unable to open X display.";
    return false;
  }
  const int screen = XDefaultScreen(display);
  const Window root = XRootWindow(display, screen);
  const int rootDepth = XDefaultDepth(display, screen);
  // Full screen drops the requested size for the screen's own.
  if (fullScreen) {
    width = XDisplayWidth(display, screen);
    height = XDisplayHeight(display, screen);
  }
  XVisualInfo visualInfo;
  // A TrueColor visual at the root's depth must exist; its colormap goes into the window's
  // attributes.
  if (!XMatchVisualInfo(display, screen, rootDepth, TrueColor, &visualInfo)) {
    ofLogError("ofAppEGLWindow") << "Unable to acquire visual.";
    return false;
  }
  colormap = XCreateColormap(display, root, visualInfo.visual, AllocNone);
  XSetWindowAttributes attributes = {};
  attributes.colormap = colormap;
  // StructureNotifyMask brings the ConfigureNotify events that become resizes.
  attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | ExposureMask | StructureNotifyMask;
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.border_pixel = BlackPixel(display, screen);
  const unsigned long valueMask = CWBackPixel | CWBorderPixel | CWEventMask | CWColormap;
  window = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                         CopyFromParent, valueMask, &attributes);
  // Found by window managers and tools (xdotool search --class ledglow) under its own name.
  XStoreName(display, window, "ledglow");
  XClassHint classHint = {const_cast<char*>("ledglow"), const_cast<char*>("ledglow")};
  XSetClassHint(display, window, &classHint);
  // The state is set as a property before mapping, so the window manager finds it when the window
  // first maps.
  if (fullScreen) {
    Atom fullScreenState = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&fullScreenState), 1);
  }
  XMapWindow(display, window);
  XFlush(display);
  // Either the requested size or the screen's; ConfigureNotify events do not change it.
  rect.set(0, 0, static_cast<float>(width), static_cast<float>(height));
  return true;
}

ofNativeLayerX11::~ofNativeLayerX11() {
  // display is null only when XOpenDisplay failed; a failure after that leaves window and colormap
  // at 0, and those are skipped.
  if (display == nullptr) return;
  if (window != 0) XDestroyWindow(display, window);
  if (colormap != 0) XFreeColormap(display, colormap);
  XCloseDisplay(display);
}

std::string ofNativeLayerX11::describe() const {
  const char* name = std::getenv("DISPLAY");
  return std::string("X11 on DISPLAY ") + (name ? name : "(default)");
}

ofNativeHandles ofNativeLayerX11::getHandles() const {
  ofNativeHandles handles;
  handles.x11Display = display;
  handles.x11Window = window;
  return handles;
}

EGLDisplay ofNativeLayerX11::getEGLDisplay() {
  return eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(display));
}

EGLSurface ofNativeLayerX11::createSurface(EGLDisplay eglDisplay, EGLConfig config) {
  return eglCreateWindowSurface(eglDisplay, config, static_cast<EGLNativeWindowType>(window),
                                nullptr);
}

bool ofNativeLayerX11::nextEvent(ofNativeEvent& event) {
  XEvent xEvent;
  // Events of any kind on this window come first, then client messages from any window. Events
  // that translate() turns down are dropped and the loop goes on, so one call may consume several.
  while (XCheckWindowEvent(display, window, ~0L, &xEvent) ||
         XCheckTypedEvent(display, ClientMessage, &xEvent)) {
    if (translate(display, xEvent, event)) return true;
  }
  return false;
}

bool ofNativeLayerX11::translate(Display* display, const XEvent& xEvent, ofNativeEvent& event) {
  switch (xEvent.type) {
    case KeyPress:
    case KeyRelease: {
      // Both presses and releases carry the XKB keysym as their key, or 0 when the lookup fails.
      const KeySym keysym = lookUpKeysym(display, xEvent.xkey.keycode, xEvent.xkey.state);
      event.type = ofNativeEvent::Key;
      event.key.key = static_cast<int>(keysym);
      if (xEvent.type == KeyPress) {
        event.key.type = ofKeyEventArgs::Pressed;
        // Only the press of Escape is reported as 27; its release keeps the keysym.
        if (keysym == XK_Escape) event.key.key = 27;
      } else {
        event.key.type = ofKeyEventArgs::Released;
      }
      return true;
    }
    case ButtonPress:
    case ButtonRelease:
      event.type = ofNativeEvent::Mouse;
      event.mouse.x = static_cast<float>(xEvent.xbutton.x);
      event.mouse.y = static_cast<float>(xEvent.xbutton.y);
      event.mouse.type =
          xEvent.type == ButtonPress ? ofMouseEventArgs::Pressed : ofMouseEventArgs::Released;
      event.mouse.button = static_cast<int>(xEvent.xbutton.button);
      return true;
    case MotionNotify:
      event.type = ofNativeEvent::Mouse;
      event.mouse.x = static_cast<float>(xEvent.xmotion.x);
      event.mouse.y = static_cast<float>(xEvent.xmotion.y);
      // The core's record of pressed buttons decides Dragged or Moved; the event's own state gives
      // only the button number.
      event.mouse.type =
          ofGetMousePressed(-1) ? ofMouseEventArgs::Dragged : ofMouseEventArgs::Moved;
      event.mouse.button = lowestHeldButton(xEvent.xmotion.state);
      return true;
    case ConfigureNotify:
      event.type = ofNativeEvent::Resized;
      // The event's x and y, with the window's new width and height.
      event.rect.set(static_cast<float>(xEvent.xconfigure.x),
                     static_cast<float>(xEvent.xconfigure.y),
                     static_cast<float>(xEvent.xconfigure.width),
                     static_cast<float>(xEvent.xconfigure.height));
      return true;
    default:
      return false;  // ClientMessage, Expose and the rest
  }
}
