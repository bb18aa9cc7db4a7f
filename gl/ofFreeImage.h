// ofFreeImage: process-wide start and stop of the FreeImage codec library. The first image
// object starts it; the exit path stops it once. After the stop it is not started again, so
// image files can no longer be read or written. Safe to call from any thread.
#pragma once

// Starts FreeImage the first time it is called with deinit false; with deinit true, stops it if
// it was started (once).
void ofInitFreeImage(bool deinit = false);
// ofInitFreeImage(true).
void ofCloseFreeImage();
