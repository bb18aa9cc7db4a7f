// LedSampler: the LEDs' colours, taken on the GPU from the picture that was just drawn, and read
// back without ever making the frame loop wait for the GPU.
// A sample, right after the application's draw (in the draw event, before the cursor and the
// swap): the framebuffer drawn into (the screen's back buffer, or the turned frame's) is copied
// into a texture on the GPU, and one small pass draws each LED as a point into a target of N
// texels, LED i at texel i: the average of the LED's box from 4 x 4 taps spread over it (on
// pixel centres for boxes under 8 pixels a side, each tap one pixel; on pixel corners for larger
// ones, each tap the mean of four), or with point sampling the one pixel under the LED. Nothing
// of the frame is read but those N texels, and only once the frame's fence has signalled (the
// window's frames in flight say so), so the read never waits for the GPU:
//   - OpenGL ES 3: into a pixel buffer object (the GPU copies it when it gets there), mapped and
//     copied out once the frame the read went in with has completed too;
//   - OpenGL ES 2.0: straight from the target, which is kept until then.
// A few targets take turns (kSlots), so a frame still in flight never holds up a new sample;
// with all of them taken, a sample is left out. GL state the pass touches is put back.
// Main thread only, with the context current; GL names released with it.
// Limits: kMaxWidth texels a row of the target.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "PixelMap.h"
#include "ofShader.h"

class LedSampler {
 public:
  static constexpr int kSlots = 3;
  static constexpr int kMaxWidth = 256;

  // For the LEDs of `map`; `area`: each LED's box averaged (else the pixel under it); `es300`:
  // an OpenGL ES 3 context, with pixel buffer objects.
  LedSampler(const PixelMap& map, bool area, bool es300);
  ~LedSampler();
  LedSampler(const LedSampler&) = delete;
  LedSampler& operator=(const LedSampler&) = delete;

  size_t leds() const { return points; }
  // Whether GL took the set-up (its first failure is said once; no sample is taken then).
  bool works() const { return !failed; }

  // Samples the picture of width x height in the framebuffer bound now, drawn in frame `frame`
  // (ofGetFrameNum()). False when every target waits for a frame still in flight.
  bool sample(int width, int height, int frame);
  // In frame `frame`, with `completed` frames done: copies the newest sample that is in into
  // `rgba`, 4 bytes an LED (false when none is), and starts the read of the newest one whose
  // frame has completed; older completed samples are passed over.
  bool collect(int frame, int completed, uint8_t* rgba);

 private:
  struct Slot {
    enum State { Free, Drawn, Reading };
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint pack = 0;  // ES 3: the pixel buffer the read goes to
    int frame = -1;   // the frame sampled (Drawn), or the one its read went in with (Reading)
    State state = Free;
  };

  bool setUp();
  void fail(const char* what);
  void readTexels(uint8_t* rgba) const;

  const bool area;
  const bool es300;
  size_t points = 0;
  std::vector<float> vertices;  // per LED: the target texel (clip space), then its box
  int width = 0;                // of the target, in texels
  int rows = 0;
  bool ready = false;
  bool failed = false;
  ofShader shader;
  GLint pictureSampler = -1;
  GLint pictureSize = -1;
  GLint targetAttribute = -1;
  GLint ledAttribute = -1;
  GLuint vertexBuffer = 0;
  GLuint picture = 0;  // the copy of the frame
  int pictureWidth = 0;
  int pictureHeight = 0;
  Slot slots[kSlots];
  // ES 3's calls, looked up at set-up: the build has OpenGL ES 2.0's headers and library.
  void* (*mapBufferRange)(GLenum, GLintptr, GLsizeiptr, GLbitfield) = nullptr;
  GLboolean (*unmapBuffer)(GLenum) = nullptr;
};
