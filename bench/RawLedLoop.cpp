/*
 * Times the LED display's GL work with no runtime in between, on a headless surface of kWidth x
 * kHeight. Each loop creates its context, links its programs with the local compile and link
 * helpers, then draws a fixed number of frames with a swap after each. RunClock marks when the
 * first frame completes, restarts the shader's time from there and fills the BenchResult. A
 * failure before the loop returns the result with ok still false.
 */
#include "RawLedLoop.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "SurfacelessContext.h"

namespace {

// The drawn area is 1280x720; the LED loop's texture is 2048x1024, larger than what is drawn, so
// only the corner the rectangle covers is sampled.
const int kWidth = 1280, kHeight = 720, kTexWidth = 2048, kTexHeight = 1024;

const char* kQuadVertex =
    "attribute vec4 position; attribute vec2 texcoord; varying vec2 uv;"
    "uniform mat4 projectionMatrix; uniform mat4 modelViewMatrix;"
    "void main(){ uv = texcoord; gl_Position = projectionMatrix * modelViewMatrix * position; }";
const char* kQuadFragment =
    "precision mediump float; uniform sampler2D tex; varying vec2 uv;"
    "void main(){ gl_FragColor = texture2D(tex, uv); }";

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The compile result is learned only through the link: a program holding a shader that did not
// compile does not link, and link() returns 0.
GLuint compile(GLenum type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// Returns 0 when the program did not link, and every caller treats 0 as the run's failure.
GLuint link(const std::string& vertex, const std::string& fragment) {
  GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  return linked ? program : 0;
}

// Column-major orthographic projection of (0..w, 0..h) with y down when flip is true.
void ortho(float* m, float w, float h, bool flip) {
  // With w = 1280: x = 0 maps to -1, x = 640 to 0, x = 1280 to 1. Unflipped, y runs the same way;
  // flipped, y = 0 maps to 1 (the top) and y = h to -1. The translation sits in m[12] and m[13],
  // as column-major order needs.
  for (int i = 0; i < 16; i++) m[i] = 0;
  m[0] = 2 / w;
  m[5] = flip ? -2 / h : 2 / h;
  m[10] = -1;
  m[12] = -1;
  m[13] = flip ? 1 : -1;
  m[15] = 1;
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The LED program's uniforms and attribute, looked up once as a hand-written loop would, and
// the rectangle over the whole surface drawn through it.
struct LedProgram {
  GLuint program = 0;
  // A name the linked program lacks keeps -1, and glUniform* calls with location -1 are ignored,
  // so a shader without mouse or ledglow_viewHeight still draws.
  GLint time = -1, resolution = -1, mouse = -1, viewHeight = -1, projection = -1, modelView = -1;
  GLint position = -1;

  bool link(const std::string& vertex, const std::string& fragment) {
    program = ::link(vertex, fragment);
    time = glGetUniformLocation(program, "time");
    resolution = glGetUniformLocation(program, "resolution");
    mouse = glGetUniformLocation(program, "mouse");
    viewHeight = glGetUniformLocation(program, "ledglow_viewHeight");  // the player's wrapping
    projection = glGetUniformLocation(program, "projectionMatrix");
    modelView = glGetUniformLocation(program, "modelViewMatrix");
    position = glGetAttribLocation(program, "position");
    return program != 0;
  }

  void draw(float seconds, const float* projectionMatrix) const {
    // The four corners (x, y, z) of the whole area in triangle-fan order, read from client memory
    // with a 12-byte stride: three floats per vertex.
    static const float rect[] = {0, 0, 0, kWidth, 0, 0, kWidth, kHeight, 0, 0, kHeight, 0};
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUseProgram(program);
    glUniform1f(time, seconds);
    glUniform2f(resolution, kWidth, kHeight);
    glUniform2f(mouse, 0, 0);
    glUniform1f(viewHeight, kHeight);
    glUniformMatrix4fv(projection, 1, GL_FALSE, projectionMatrix);
    glUniformMatrix4fv(modelView, 1, GL_FALSE, identity);
    glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 12, rect);
    glEnableVertexAttribArray(position);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  }
};

// The time of a run: to the first frame from the start, and the rate of the frames after it
// (the first one pays for compiling the shaders).
struct RunClock {
  // Taken when the clock is constructed, before the context and the programs exist, so
  // secondsToFirstFrame includes creating and linking them.
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point firstFrameStart = start;
  std::chrono::steady_clock::time_point loopStart = start;

  // Until frame 0 is done this counts from start; from frame 1 on it counts from the end of frame
  // 0, so the shader's time drops back near zero once.
  float shaderSeconds() const { return float(since(loopStart)); }
  void frameBegins(int frame) {
    // Where this is not called, firstFrameStart stays at start and the whole-run rate counts from
    // the clock's construction.
    if (frame == 0) firstFrameStart = std::chrono::steady_clock::now();
  }
  void frameDone(int frame, BenchResult& result) {
    if (frame != 0) return;
    // Waits for GL to complete frame 0, so the time to the first frame covers its execution, not
    // just its submission; later frames are not waited on here.
    glFinish();
    result.secondsToFirstFrame = since(start);
    loopStart = std::chrono::steady_clock::now();
  }
  BenchResult& finish(int frames, BenchResult& result) const {
    glFinish();  // the frames counted are the frames completed
    // With 300 frames: 299 frames over the time from the end of frame 0 to the completion of the
    // last.
    result.framesPerSecond = (frames - 1) / since(loopStart);
    // Frame 0 is included, so its compile cost lowers this rate.
    result.wholeRunFramesPerSecond = frames / since(firstFrameStart);
    result.ok = true;
    return result;
  }
};

}  // namespace

BenchResult runRawLedLoop(const std::string& dataDir, int frames) {
  BenchResult result;
  RunClock clock;
  SurfacelessContext gl(kWidth, kHeight);
  LedProgram led;
  if (!gl.ok() || !led.link(readFile(dataDir + "LEDs.vert"), readFile(dataDir + "LEDs.frag"))) {
    return result;
  }
  GLuint quad = link(kQuadVertex, kQuadFragment);
  if (quad == 0) return result;

  GLuint texture, framebuffer;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTexWidth, kTexHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  // Linear filters with no mipmaps: the default minification filter needs mipmaps, and a texture
  // without them would not be complete for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  const float rect[] = {0, 0, 0, kWidth, 0, 0, kWidth, kHeight, 0, 0, kHeight, 0};
  // With 1280x720 on 2048x1024: s = 0.625 and t = 0.703125, so the quad samples just the part the
  // LED pass drew.
  const float s = float(kWidth) / kTexWidth, t = float(kHeight) / kTexHeight;
  const float uv[] = {0, 0, s, 0, s, t, 0, t};
  float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float inFramebuffer[16], onScreen[16];
  // Unflipped into the framebuffer and flipped on screen: the LED rectangle's y = 0 lands in the
  // texture's first row (t = 0), which the quad shows at the screen's top, the same way up as
  // runRawDirectLoop.
  ortho(inFramebuffer, kWidth, kHeight, false);
  ortho(onScreen, kWidth, kHeight, true);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const GLint quadProjection = glGetUniformLocation(quad, "projectionMatrix");
  const GLint quadModelView = glGetUniformLocation(quad, "modelViewMatrix");
  const GLint quadPosition = glGetAttribLocation(quad, "position");
  const GLint quadUv = glGetAttribLocation(quad, "texcoord");

  for (int frame = 0; frame < frames; frame++) {
    // The LED program into the framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    // Transparent, so the LED shader's transparent parts let the grey through when the texture is
    // blended over it.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    led.draw(clock.shaderSeconds(), inFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The framebuffer's texture over the grey background.
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(quad);
    glUniformMatrix4fv(quadProjection, 1, GL_FALSE, onScreen);
    glUniformMatrix4fv(quadModelView, 1, GL_FALSE, identity);
    glBindTexture(GL_TEXTURE_2D, texture);
    glVertexAttribPointer(quadPosition, 3, GL_FLOAT, GL_FALSE, 12, rect);
    glEnableVertexAttribArray(quadPosition);
    glVertexAttribPointer(quadUv, 2, GL_FLOAT, GL_FALSE, 8, uv);
    glEnableVertexAttribArray(quadUv);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl.swapBuffers();
    clock.frameDone(frame, result);
  }
  return clock.finish(frames, result);
}

BenchResult runRawDirectLoop(const std::string& dataDir, const std::string& fragmentSource,
                             int frames) {
  BenchResult result;
  RunClock clock;
  SurfacelessContext gl(kWidth, kHeight);
  LedProgram led;
  if (!gl.ok() || !led.link(readFile(dataDir + "LEDs.vert"), fragmentSource)) return result;
  float onScreen[16];
  // Only the flipped projection: the shader draws straight onto the surface with y = 0 at the top.
  ortho(onScreen, kWidth, kHeight, true);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  for (int frame = 0; frame < frames; frame++) {
    clock.frameBegins(frame);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    led.draw(clock.shaderSeconds(), onScreen);
    gl.swapBuffers();
    clock.frameDone(frame, result);
  }
  return clock.finish(frames, result);
}

BenchResult runRawTwoBufferLoop(const std::string& vertexSource,
                                const std::string (&passSources)[3], int frames) {
  constexpr GLenum kRGBA16F = 0x881A, kHalfFloat = 0x140B;  // OpenGL ES 3's
  BenchResult result;
  RunClock clock;
  SurfacelessContext gl(kWidth, kHeight);
  if (!gl.ok()) return result;
  struct Pass {
    GLuint program = 0;
    GLint time = -1, resolution = -1, viewHeight = -1, projection = -1, modelView = -1;
    GLint position = -1;
  } passes[3];
  for (int i = 0; i < 3; i++) {
    Pass& pass = passes[i];
    pass.program = link(vertexSource, passSources[i]);
    if (pass.program == 0) return result;
    // glUniform1i applies to the program in use, so each program is made current before its
    // samplers are set; the units stay with the program, so u_buffer0 gets unit 0 and u_buffer1
    // unit 1 once, here.
    glUseProgram(pass.program);
    glUniform1i(glGetUniformLocation(pass.program, "u_buffer0"), 0);
    glUniform1i(glGetUniformLocation(pass.program, "u_buffer1"), 1);
    pass.time = glGetUniformLocation(pass.program, "u_time");
    pass.resolution = glGetUniformLocation(pass.program, "u_resolution");
    pass.viewHeight = glGetUniformLocation(pass.program, "ledglow_viewHeight");
    pass.projection = glGetUniformLocation(pass.program, "projectionMatrix");
    pass.modelView = glGetUniformLocation(pass.program, "modelViewMatrix");
    pass.position = glGetAttribLocation(pass.program, "position");
  }
  // Two buffers, each two textures drawn into in turn: [buffer][side].
  GLuint textures[2][2], framebuffers[2][2];
  glGenTextures(4, &textures[0][0]);
  glGenFramebuffers(4, &framebuffers[0][0]);
  for (int buffer = 0; buffer < 2; buffer++) {
    for (int side = 0; side < 2; side++) {
      glBindTexture(GL_TEXTURE_2D, textures[buffer][side]);
      glTexImage2D(GL_TEXTURE_2D, 0, kRGBA16F, kWidth, kHeight, 0, GL_RGBA, kHalfFloat, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[buffer][side]);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                             textures[buffer][side], 0);
      // A context that cannot draw into these textures ends the run here with ok false.
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return result;
      // Cleared once, so the first frame's passes read zeros; the loop never clears these textures
      // again.
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  }
  int front[2] = {0, 0};  // the side each buffer drew last
  const float rect[] = {0, 0, 0, kWidth, 0, 0, kWidth, kHeight, 0, 0, kHeight, 0};
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float inBuffer[16], onScreen[16];
  ortho(inBuffer, kWidth, kHeight, false);
  ortho(onScreen, kWidth, kHeight, true);
  // Binds both buffers' front sides to units 0 and 1 on every draw, so a pass reads what each
  // buffer drew last, even earlier in this same frame.
  const auto draw = [&](const Pass& pass, const float* projection, float seconds) {
    glUseProgram(pass.program);
    glUniform1f(pass.time, seconds);
    glUniform2f(pass.resolution, kWidth, kHeight);
    glUniform1f(pass.viewHeight, kHeight);
    glUniformMatrix4fv(pass.projection, 1, GL_FALSE, projection);
    glUniformMatrix4fv(pass.modelView, 1, GL_FALSE, identity);
    for (int buffer = 0; buffer < 2; buffer++) {
      glActiveTexture(GL_TEXTURE0 + buffer);
      glBindTexture(GL_TEXTURE_2D, textures[buffer][front[buffer]]);
    }
    glVertexAttribPointer(pass.position, 3, GL_FLOAT, GL_FALSE, 12, rect);
    glEnableVertexAttribArray(pass.position);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  };

  for (int frame = 0; frame < frames; frame++) {
    clock.frameBegins(frame);
    const float seconds = clock.shaderSeconds();
    glViewport(0, 0, kWidth, kHeight);
    // Blending off for the buffers, so a pass's output replaces each texel, alpha included,
    // instead of mixing with what that side held before.
    glDisable(GL_BLEND);
    for (int buffer = 0; buffer < 2; buffer++) {
      // Each pass draws into the side it did not draw last, since sampling the texture being drawn
      // into is undefined. Frame 0: buffer 0 draws side 1 reading both sides 0; front[0] becomes
      // 1, so buffer 1 reads buffer 0's fresh side 1 and its own side 0, and draws its side 1.
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[buffer][1 - front[buffer]]);
      draw(passes[buffer], inBuffer, seconds);
      front[buffer] = 1 - front[buffer];
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The main pass reads both buffers as drawn this frame and draws flipped onto the surface.
    draw(passes[2], onScreen, seconds);
    gl.swapBuffers();
    clock.frameDone(frame, result);
  }
  return clock.finish(frames, result);
}
