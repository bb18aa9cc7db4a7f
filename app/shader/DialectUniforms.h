// DialectUniforms: the values a dialect's shader reads each frame (time, size, pointer, frame
// number, date, GLSL sandbox's surface), fed by name to the uniforms its program declares, each
// in the type it was declared with (an int iFrame and a float u_frame both work; a uniform the
// program does not have is skipped). GLSL sandbox's `backbuffer` is the dialect's too, though
// the player binds it (PreviousFrame). On a canvas (--canvas) the sizes are the canvas's, and the
// maps of a source wrapped for it (ledglow_canvasMap, ledglow_texcoordMap) give its
// coordinates. Nothing is looked up or allocated per frame.
#pragma once

#include <GLES2/gl2.h>

#include "CanvasView.h"
#include "ShaderDialect.h"

class DialectUniforms {
 public:
  // What a frame hands the shader, in the dialect's own coordinates already.
  struct Frame {
    double time = 0;   // seconds, as the clock says (ShaderClock)
    double delta = 0;  // seconds since the previous frame
    double rate = 0;   // frames per second, as the window measures them
    double frame = 0;  // frames drawn before this one
    double width = 0;  // the drawing size, pixels
    double height = 0;
    // The canvas the drawing is part of, and where; not given: the drawing is the canvas.
    CanvasView canvas;
    double mouse[4] = {};  // ledglow, glslViewer, GLSL sandbox: x, y; Shadertoy: iMouse
    double date[4] = {};   // year, month, day, seconds since midnight

    // The canvas given, or the drawing's own.
    CanvasView canvasOrWhole() const;
  };

  // Finds the dialect's uniforms in a linked program.
  void locate(GLuint program, ofShaderDialect dialect);
  // Sets them; the program must be in use.
  void feed(const Frame& frame) const;
  // Whether `name` is one of the dialect's uniforms, which a frame sets.
  static bool feeds(ofShaderDialect dialect, const char* name);
  // The first dialect other than `dialect` that sets `name`, for saying whose a uniform is;
  // false when none does.
  static bool otherDialectFeeding(ofShaderDialect dialect, const char* name,
                                  ofShaderDialect& other);

 private:
  enum Value {
    Time,
    Delta,
    FrameRate,
    FrameNumber,
    Size2,
    Size3,
    Mouse,
    Date,
    ViewHeight,
    CanvasMap,
    TexcoordMap,
    SurfaceSize,
    PreviousFrame  // bound by the player, not set here
  };
  struct Entry;
  static const Entry* entriesOf(ofShaderDialect dialect, int& entryCount);
  struct Uniform {
    const char* name;
    Value value;
    GLint location = -1;
    GLenum type = 0;
  };
  static constexpr int maxUniforms = 10;
  Uniform uniforms[maxUniforms] = {};
  int count = 0;
  bool yDown = false;  // ledglow's coordinates: y grows downward
};
