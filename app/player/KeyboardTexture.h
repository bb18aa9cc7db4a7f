// KeyboardTexture: Shadertoy's keyboard input, a 256 x 3 texture indexed by the browsers' key
// codes (65 for A, 37 for the left arrow): row 0 is 1 while the key is held, row 1 only on the
// frame its press arrived, row 2 flips with every press. Fed from the keys the window reports
// (the evdev keyboard on the console, X11's in a window), whose codes it turns into the
// browsers'; auto-repeats of a held key are not new presses. Uploaded only in frames that
// changed it: a frame allocates nothing.
// Limits: the keys the window reports (a US layout on the console); shifted characters count as
// their key ('!' is 1); modifiers that reach it without a key of their own are not seen.
#pragma once

#include <GLES2/gl2.h>

#include "ShaderTexture.h"

class KeyboardTexture {
 public:
  static constexpr int kKeys = 256;

  // The browsers' code of a key as the window reports it (a character, the evdev reader's
  // special keys, X11's keysyms), or -1 when it has none.
  static int keyCodeOf(int key);

  void press(int key);
  void release(int key);

  // GL thread: the texture as this frame's passes read it.
  void update();
  // After the frame's passes: the presses are no longer new.
  void frameDone();
  GLuint id() const { return texture.id(); }
  // Row `row` of the key with browser code `code`, for tests: 0 or 255.
  unsigned char at(int code, int row) const { return rows[row][code]; }

 private:
  unsigned char rows[3][kKeys] = {};
  bool changed = true;
  ShaderTexture texture;
};
