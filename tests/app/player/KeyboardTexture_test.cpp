// Shadertoy's keyboard rows as keys arrive: held (row 0), pressed in this frame (row 1), toggled
// by each press (row 2), with the window's key codes turned into the browsers'.
#include "KeyboardTexture.h"

#include <gtest/gtest.h>

#include <array>

TEST(KeyboardTexture, RowsFollowPressesFramesAndReleases) {
  struct Step {
    const char* what;
    char event;  // 'p' press, 'r' release, 'f' a frame drawn
    int key;
    int code;
    std::array<int, 3> rows;  // of `code` after the step
  };
  const Step steps[] = {
      {"a pressed", 'p', 'a', 65, {255, 255, 255}},
      {"its frame drawn", 'f', 0, 65, {255, 0, 255}},
      {"held: a repeat is no new press", 'p', 'a', 65, {255, 0, 255}},
      {"released", 'r', 'a', 65, {0, 0, 255}},
      {"pressed again: toggled back", 'p', 'A', 65, {255, 255, 0}},
      {"released within the frame: the press still shows", 'r', 'A', 65, {0, 255, 0}},
      {"the left arrow on the console", 'p', 356, 37, {255, 255, 255}},
      {"the left arrow's keysym in X11", 'r', 0xff51, 37, {0, 255, 255}},
      {"F1 on the console", 'p', 257, 112, {255, 255, 255}},
      {"'!' is the 1 key", 'p', '!', 49, {255, 255, 255}},
  };
  KeyboardTexture keyboard;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.event == 'p') keyboard.press(step.key);
    if (step.event == 'r') keyboard.release(step.key);
    if (step.event == 'f') keyboard.frameDone();
    for (int row = 0; row < 3; row++) EXPECT_EQ(keyboard.at(step.code, row), step.rows[row]) << row;
  }
  EXPECT_EQ(KeyboardTexture::keyCodeOf(0x10000), -1) << "no browser code: ignored";
  keyboard.press(0x10000);
}
