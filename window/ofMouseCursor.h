// ofMouseCursor: the picture of the software mouse cursor the EGL window draws over each frame: a
// 12x19 RGBA arrow (black outline, white body, transparent elsewhere) whose tip is its pixel
// (0, 0). It is stored run-length encoded in mouse_cursor_data and decoded once at set-up.
//
// Encoding: three 32-bit little-endian words (width, height, bytes per pixel), then packets: a
// count byte n; with bit 7 set, one pixel follows that repeats n - 128 times, otherwise n literal
// pixels follow. Decoding stops once width x height pixels are written.
#pragma once

#include <cstddef>

const int ofMouseCursorWidth = 12;
const int ofMouseCursorHeight = 19;

extern const unsigned char mouse_cursor_data[];
extern const size_t mouse_cursor_data_size;

// Decodes an encoded picture of any size into out, top row first. Returns false (and may leave
// out partly written) when the header is invalid, the picture needs more than outSize bytes or
// the stream ends early; never reads past streamSize nor writes past outSize.
bool ofDecodeRunLengthImage(const unsigned char* stream, size_t streamSize, unsigned char* out,
                            size_t outSize);

// Decodes mouse_cursor_data into rgba: 12 x 19 x 4 = 912 bytes. False if size is smaller.
bool ofDecodeMouseCursor(unsigned char* rgba, size_t size);
