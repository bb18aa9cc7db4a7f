/*
 * Turns the window's key numbers into browser key codes and keeps three 256-byte rows that become
 * the keyboard texture. press and release change the rows and mark them changed. update uploads
 * only then, allocating the texture on its first call. frameDone clears row 1 once the frame's
 * passes have read it. Within a frame the order is update, then the passes, then frameDone.
 */
#include "KeyboardTexture.h"

#include <cstring>

namespace {

struct KeyCode {
  int key;   // as the window reports it
  int code;  // the browsers'
};

// Keys that are not letters or digits: characters (shifted ones too, on a US layout), the evdev
// reader's codes for special keys (356 and up; F1 is 257), and X11's keysyms for them.
const KeyCode kKeyCodes[] = {
    {8, 8},       {9, 9},       {10, 13},     {13, 13},     {27, 27},     {32, 32},
    {127, 46},    {';', 186},   {':', 186},   {'=', 187},   {'+', 187},   {',', 188},
    {'<', 188},   {'-', 189},   {'_', 189},   {'.', 190},   {'>', 190},   {'/', 191},
    {'?', 191},   {'`', 192},   {'~', 192},   {'[', 219},   {'{', 219},   {'\\', 220},
    {'|', 220},   {']', 221},   {'}', 221},   {'\'', 222},  {'"', 222},   {')', 48},
    {'!', 49},    {'@', 50},    {'#', 51},    {'$', 52},    {'%', 53},    {'^', 54},
    {'&', 55},    {'*', 56},    {'(', 57},    {356, 37},    {357, 38},    {358, 39},
    {359, 40},    {360, 33},    {361, 34},    {362, 36},    {363, 35},    {364, 45},
    {0xff08, 8},  {0xff09, 9},  {0xff0d, 13}, {0xff1b, 27}, {0xffff, 46}, {0xff51, 37},
    {0xff52, 38}, {0xff53, 39}, {0xff54, 40}, {0xff55, 33}, {0xff56, 34}, {0xff50, 36},
    {0xff57, 35}, {0xff63, 45}, {0xffe1, 16}, {0xffe2, 16}, {0xffe3, 17}, {0xffe4, 17},
    {0xffe9, 18}, {0xffea, 18},
};

constexpr int kFirstFunctionKey = 257;        // the evdev reader's F1
constexpr int kFirstFunctionKeysym = 0xffbe;  // X11's F1
constexpr int kF1 = 112;

}  // namespace

int KeyboardTexture::keyCodeOf(int key) {
  // Letters are given as uppercase codes: 'a' (97) becomes 65, the browsers' A.
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key;
  // The evdev reader's F1 to F12 (257 to 268) become 112 to 123.
  if (key >= kFirstFunctionKey && key < kFirstFunctionKey + 12)
    return kF1 + key - kFirstFunctionKey;
  // X11's F1 to F12 keysyms (0xffbe to 0xffc9) also map to 112 to 123.
  if (key >= kFirstFunctionKeysym && key < kFirstFunctionKeysym + 12) {
    return kF1 + key - kFirstFunctionKeysym;
  }
  for (const KeyCode& each : kKeyCodes) {
    if (each.key == key) return each.code;
  }
  // A key found nowhere above has no code, and press and release ignore it.
  return -1;
}

void KeyboardTexture::press(int key) {
  const int code = keyCodeOf(key);
  // Row 0 is still set while the key is held, so an auto-repeat changes nothing, not even row 2's
  // toggle.
  if (code < 0 || rows[0][code] != 0) return;  // no code, or a held key's repeat
  rows[0][code] = rows[1][code] = 255;
  // Row 2 flips on each new press: 0 becomes 255, and 255 becomes 0.
  rows[2][code] = rows[2][code] != 0 ? 0 : 255;
  changed = true;
}

void KeyboardTexture::release(int key) {
  const int code = keyCodeOf(key);
  if (code < 0 || rows[0][code] == 0) return;
  rows[0][code] = 0;
  changed = true;
}

void KeyboardTexture::update() {
  if (!changed) return;
  changed = false;
  // Id 0 means nothing has been allocated yet. The allocation takes the rows as its initial data,
  // so no sub-image upload follows. `changed` starts true, so the first update always allocates.
  if (texture.id() == 0) {
    texture.allocate(kKeys, 3, 1, &rows[0][0]);
    texture.setSampling(GL_CLAMP_TO_EDGE, GL_NEAREST);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, texture.id());
  // Each row is 256 single bytes, so alignment 1 keeps the upload tightly packed. It is set back
  // to 4 afterwards, GL's default.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kKeys, 3, GL_LUMINANCE, GL_UNSIGNED_BYTE, &rows[0][0]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void KeyboardTexture::frameDone() {
  // Row 1 is cleared, and the texture marked changed, only when some byte is set. A frame with no
  // new press therefore causes no upload.
  for (unsigned char pressed : rows[1]) {
    if (pressed == 0) continue;
    std::memset(rows[1], 0, sizeof(rows[1]));
    changed = true;
    return;
  }
}
