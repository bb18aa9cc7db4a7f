// X11 input of ofAppEGLWindow: translates the events of the window's X connection into the core
// key, mouse and resize notifications, on the main thread. Used instead of the native devices
// when the window runs on the X11 path.
// Limits: key values are X keysyms (Escape pressed excepted, which becomes 27), looked up in
// the first group of the core keyboard; positions are X window coordinates, neither scaled nor
// clamped. The keyboard map is fetched and released again for every key event.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "ofAppEGLWindow.h"
#include "ofEvents.h"

namespace {

constexpr unsigned keyboardMapParts = XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask;

// The keysym of `keycode` under the modifier `state`: group 0 (the key's last group when it
// clamps out-of-range groups), at the shift level of its key type's map entry matching the
// state; 0 when the key or the map is missing.
KeySym keysymOf(const XkbDescRec& map, unsigned keycode, unsigned state) {
  if (keycode < map.min_key_code || keycode > map.max_key_code) return 0;
  const KeyCode key = static_cast<KeyCode>(keycode);
  const int groups = XkbKeyNumGroups(&map, key);
  if (groups <= 0) return 0;
  int group = 0;
  if (XkbOutOfRangeGroupAction(XkbKeyGroupInfo(&map, key)) == XkbClampIntoRange) {
    group = groups - 1;
  }
  const XkbKeyTypeRec* type = XkbKeyKeyType(&map, key, group);
  const unsigned activeModifiers = state & type->mods.mask;
  int level = 0;
  for (int i = 0; i < type->map_count; ++i) {
    const XkbKTMapEntryRec& entry = type->map[i];
    if (entry.active && entry.mods.mask == activeModifiers) level = entry.level;
  }
  if (level >= XkbKeyGroupsWidth(&map, key)) return 0;
  return XkbKeySymEntry(&map, key, level, group);
}

KeySym lookUpKeysym(Display* display, unsigned keycode, unsigned state) {
  if (display == nullptr) return 0;
  XkbDescPtr map = XkbGetMap(display, keyboardMapParts, XkbUseCoreKbd);
  if (map == nullptr) return 0;
  const KeySym keysym = keysymOf(*map, keycode, state);
  // Frees the description itself too, not only its client map.
  XkbFreeKeyboard(map, 0, True);
  return keysym;
}

// X's number of the lowest button held in a motion event's state, 0 when none is held.
int lowestHeldButton(unsigned state) {
  const unsigned buttonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
  for (int i = 0; i < 5; ++i) {
    if (state & buttonMasks[i]) return i + 1;
  }
  return 0;
}

}  // namespace

void ofAppEGLWindow::handleX11Event(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease: {
      const KeySym keysym = lookUpKeysym(x11Display, event.xkey.keycode, event.xkey.state);
      ofKeyEventArgs keyEvent;
      keyEvent.key = static_cast<int>(keysym);
      if (event.type == KeyPress) {
        keyEvent.type = ofKeyEventArgs::Pressed;
        if (keysym == XK_Escape) keyEvent.key = 27;
      } else {
        keyEvent.type = ofKeyEventArgs::Released;
      }
      ofNotifyKeyEvent(keyEvent);
      break;
    }
    case ButtonPress:
    case ButtonRelease: {
      ofMouseEventArgs mouseEvent;
      mouseEvent.x = static_cast<float>(event.xbutton.x);
      mouseEvent.y = static_cast<float>(event.xbutton.y);
      mouseEvent.type =
          event.type == ButtonPress ? ofMouseEventArgs::Pressed : ofMouseEventArgs::Released;
      mouseEvent.button = static_cast<int>(event.xbutton.button);
      ofNotifyMouseEvent(mouseEvent);
      break;
    }
    case MotionNotify: {
      ofMouseEventArgs mouseEvent;
      mouseEvent.x = static_cast<float>(event.xmotion.x);
      mouseEvent.y = static_cast<float>(event.xmotion.y);
      mouseEvent.type = ofGetMousePressed(-1) ? ofMouseEventArgs::Dragged : ofMouseEventArgs::Moved;
      mouseEvent.button = lowestHeldButton(event.xmotion.state);
      ofNotifyMouseEvent(mouseEvent);
      break;
    }
    case ConfigureNotify: {
      const XConfigureEvent& configure = event.xconfigure;
      currentWindowRect.set(static_cast<float>(configure.x), static_cast<float>(configure.y),
                            static_cast<float>(configure.width),
                            static_cast<float>(configure.height));
      nonFullscreenWindowRect = currentWindowRect;
      ofNotifyWindowResized(configure.width, configure.height);
      break;
    }
    default:
      break;  // ClientMessage and the rest
  }
}
