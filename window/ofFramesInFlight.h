// ofFramesInFlight: keeps the GPU at most two frames behind the frame loop, and knows which
// frames it has finished. After each frame is presented, a fence goes in behind it and the loop
// waits for the frame before it; so a slow shader slows the loop instead of piling up frames
// that the driver renders later (memory that grows without bound, an exit that waits minutes).
//
// Fences are EGL_KHR_fence_sync's where the display has it; elsewhere each frame is finished
// with glFinish before the next one starts (one frame in flight).
// Main thread only, on the thread whose context draws the frames; release() before the EGL
// display is terminated.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdint>

// What is known of the frames whose GL work has completed.
struct ofFrameCompletion {
  int frames = 0;       // frames completed, counted from the first frame presented
  double seconds = -1;  // when the last of them was seen complete (ofMonotonicSeconds), -1: none
  // Where the display reports when frames reach the screen: its refresh count then, else -1.
  int64_t vblank = -1;
};

// When the frame about to be drawn is expected on the screen, and what that estimate rests on:
// for a clock that gives each frame the time it will be seen at rather than the time its
// drawing began.
struct ofFrameOnScreen {
  enum class Basis {
    Now,          // nothing is known yet (the first frames): the start of drawing
    Flips,        // the display says when frames reach it: the refresh after the last one
    Completions,  // it does not: now plus the time between completed frames
  };
  double seconds = 0;  // of the monotonic clock (ofGetMonotonicSeconds)
  Basis basis = Basis::Now;
  double period = 0;  // Flips: the refresh period; Completions: the last frame time; seconds
};

class ofFramesInFlight {
 public:
  ofFramesInFlight() = default;
  ~ofFramesInFlight() { release(); }
  ofFramesInFlight(const ofFramesInFlight&) = delete;
  ofFramesInFlight& operator=(const ofFramesInFlight&) = delete;

  // Frames drawn on `display` from now on; looks up the fence entry points.
  void begin(EGLDisplay display);
  bool usesFences() const { return createSync != nullptr; }

  // After a frame was presented: a fence behind it, then the wait for the one before it.
  void framePresented();
  // Waits until every frame presented so far has completed.
  void finishAll();
  // The display said when the frame presented last reached the screen, and at which refresh.
  void frameShown(double seconds, int64_t vblank);

  const ofFrameCompletion& completion() const { return completed; }
  // For a frame whose drawing starts at `now` (monotonic seconds).
  ofFrameOnScreen expectedOnScreen(double now) const;

  // Destroys the fences; frames presented from now on are not followed.
  void release();

 private:
  bool waitFor(EGLSyncKHR fence);
  void completedUpTo(int frames);

  EGLDisplay display = EGL_NO_DISPLAY;
  PFNEGLCREATESYNCKHRPROC createSync = nullptr;
  PFNEGLCLIENTWAITSYNCKHRPROC clientWaitSync = nullptr;
  PFNEGLDESTROYSYNCKHRPROC destroySync = nullptr;
  EGLSyncKHR pending = EGL_NO_SYNC_KHR;  // behind the frame presented last
  int presented = 0;                     // frames presented since begin()
  bool fenceFailureLogged = false;
  ofFrameCompletion completed;
  double refreshPeriod = 0;       // measured between flips, 0: not known
  double completionInterval = 0;  // between the last two completions, 0: not known
};
