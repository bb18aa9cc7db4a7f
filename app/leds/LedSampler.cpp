/*
 * Samples the LEDs' colours from the current picture on the GPU. The picture is copied into a
 * texture, and each LED is drawn as one point whose shader either averages its box or takes the
 * pixel under it. The results land in an RGBA target with one texel per LED, row by row. Several
 * slots each hold such a target: sample draws into a free slot, and collect reads the newest one
 * whose frame has completed. On ES 3 the read goes through a pixel-pack buffer that is copied out
 * on a later call; on ES 2.0 it reads directly. setUp runs lazily on the first sample, and each
 * pass restores the GL state it changes.
 */
#include "LedSampler.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cstring>

#include "ofGLUtils.h"
#include "ofLog.h"
#include "ofShader.h"

namespace {

// OpenGL ES 3's names, for a build against OpenGL ES 2.0's headers; the values are GL's.
constexpr GLenum kPixelPackBuffer = 0x88EB;
constexpr GLenum kPixelPackBufferBinding = 0x88ED;
constexpr GLenum kStreamRead = 0x88E1;
constexpr GLbitfield kMapRead = 0x0001;

// A point of size 1 at a texel's centre covers exactly that texel of the target, so each LED
// writes one texel.
const char* const kVertexShader = R"(
attribute vec2 a_target;  // the LED's texel of the target, in clip space
attribute vec4 a_led;     // its position and half its box, in picture units (0..1, y up)
varying vec4 v_led;
void main() {
  v_led = a_led;
  gl_PointSize = 1.0;
  gl_Position = vec4(a_target, 0.0, 1.0);
}
)";

// AREA: the box's average, 4 x 4 taps over it; else the pixel under the LED.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_picture;
uniform vec2 u_size;  // the picture, in pixels
varying vec4 v_led;
void main() {
#ifdef AREA
  vec2 low = (v_led.xy - v_led.zw) * u_size;
  vec2 extent = 2.0 * v_led.zw * u_size;
  // 4 x 4 taps. On pixel corners a tap is the mean of four pixels: boxes of 8 pixels a side are
  // covered whole, larger ones evenly; smaller ones are tapped on pixel centres (boxes of 4
  // pixels whole), none outside the box.
  vec2 corners = step(8.0, extent);
  vec3 sum = vec3(0.0);
  for (int j = 0; j < 4; j++) {
    for (int i = 0; i < 4; i++) {
      vec2 at = low + extent * (vec2(float(i), float(j)) + 0.5) / 4.0;
      at = mix(floor(at) + 0.5, floor(at + 0.5), corners);
      sum += texture2D(u_picture, at / u_size).rgb;
    }
  }
  gl_FragColor = vec4(sum / 16.0, 1.0);
#else
  vec2 at = min(floor(v_led.xy * u_size), u_size - 1.0) + 0.5;
  gl_FragColor = vec4(texture2D(u_picture, at / u_size).rgb, 1.0);
#endif
}
)";

// The GL state the pass changes, put back as it was.
class SavedState {
 public:
  // Texture unit 0 is made active before its binding is read, so the saved texture is unit 0's.
  // The destructor rebinds it while unit 0 is still active, and only then restores the caller's
  // active unit.
  explicit SavedState(bool pack, GLint targetAttribute, GLint ledAttribute) : pack(pack) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    // Queried only on ES 3, where pixel-pack buffers exist.
    if (pack) glGetIntegerv(kPixelPackBufferBinding, &packBuffer);
    blend = glIsEnabled(GL_BLEND);
    scissor = glIsEnabled(GL_SCISSOR_TEST);
    depth = glIsEnabled(GL_DEPTH_TEST);
    cull = glIsEnabled(GL_CULL_FACE);
    attributes[0] = targetAttribute;
    attributes[1] = ledAttribute;
    // A location of -1 means the shader lacks that attribute; such entries are neither queried nor
    // restored.
    for (int i = 0; i < 2; i++) {
      if (attributes[i] >= 0) {
        glGetVertexAttribiv(static_cast<GLuint>(attributes[i]), GL_VERTEX_ATTRIB_ARRAY_ENABLED,
                            &attributeOn[i]);
      }
    }
  }
  ~SavedState() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glUseProgram(static_cast<GLuint>(program));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    if (pack) glBindBuffer(kPixelPackBuffer, static_cast<GLuint>(packBuffer));
    setEnabled(GL_BLEND, blend);
    setEnabled(GL_SCISSOR_TEST, scissor);
    setEnabled(GL_DEPTH_TEST, depth);
    setEnabled(GL_CULL_FACE, cull);
    for (int i = 0; i < 2; i++) {
      if (attributes[i] < 0) continue;
      const auto location = static_cast<GLuint>(attributes[i]);
      attributeOn[i] ? glEnableVertexAttribArray(location) : glDisableVertexAttribArray(location);
    }
  }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  static void setEnabled(GLenum capability, GLboolean on) {
    on ? glEnable(capability) : glDisable(capability);
  }

  bool pack;
  // activeTexture starts as GL_TEXTURE0, the value GL gives a fresh context.
  GLint framebuffer = 0, viewport[4] = {}, program = 0, activeTexture = GL_TEXTURE0, texture = 0;
  GLint arrayBuffer = 0, packBuffer = 0;
  GLboolean blend = GL_FALSE, scissor = GL_FALSE, depth = GL_FALSE, cull = GL_FALSE;
  GLint attributes[2] = {-1, -1};
  GLint attributeOn[2] = {0, 0};
};

}  // namespace

LedSampler::LedSampler(const PixelMap& map, bool area, bool es300)
    : area(area), es300(es300), points(map.leds.size()) {
  // LED i goes to texel column i % width, row i / width. Were width 1000 with 2500 LEDs, rows
  // would be 3 and LED 2100 would sit at column 100, row 2.
  width = static_cast<int>(std::min<size_t>(points, kMaxWidth));
  // A map with no LEDs gives width and rows of 0, which setUp refuses.
  rows = width == 0 ? 0 : static_cast<int>((points + static_cast<size_t>(width) - 1) / width);
  vertices.reserve(points * 6);
  for (const PixelMap::Group& group : map.groups) {
    // Each group's indices run from first to first + count, so texel i holds map.leds[i] with its
    // own group's box.
    for (size_t i = group.first; i < group.first + group.count; i++) {
      const auto column = static_cast<float>(i % static_cast<size_t>(width));
      const auto row = static_cast<float>(i / static_cast<size_t>(width));
      // The texel's centre in clip space: with width 4, column 0 gives 0.5 / 4 × 2 − 1 = −0.75.
      vertices.push_back((column + 0.5f) / static_cast<float>(width) * 2 - 1);
      vertices.push_back((row + 0.5f) / static_cast<float>(rows) * 2 - 1);
      vertices.push_back(map.leds[i].x);
      vertices.push_back(map.leds[i].y);
      // Point sampling passes a zero half box; the shader without AREA reads only the position.
      vertices.push_back(area ? group.boxWidth / 2 : 0);
      vertices.push_back(area ? group.boxHeight / 2 : 0);
    }
  }
}

LedSampler::~LedSampler() {
  // The GL names are deleted only while a GL context is current.
  if (!ofGLContextIsCurrent()) return;
  for (Slot& slot : slots) {
    if (slot.framebuffer != 0) glDeleteFramebuffers(1, &slot.framebuffer);
    if (slot.texture != 0) glDeleteTextures(1, &slot.texture);
    if (slot.pack != 0) glDeleteBuffers(1, &slot.pack);
  }
  if (picture != 0) glDeleteTextures(1, &picture);
  if (vertexBuffer != 0) glDeleteBuffers(1, &vertexBuffer);
}

// Setting `failed` makes every later sample return false at once.
void LedSampler::fail(const char* what) {
  failed = true;
  ofLogError("LedSampler") << "the LEDs cannot be sampled: " << what
                           << "; the display goes on, the LEDs get nothing";
}

bool LedSampler::setUp() {
  // Set before any check, so a setUp that fails is not run again.
  ready = true;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // Only the height is compared with GL_MAX_TEXTURE_SIZE; the width is limited to kMaxWidth.
  if (width == 0 || rows > largest) {
    fail("the LEDs' target is larger than the GPU's textures");
    return false;
  }
  // On ES 3 the read-back maps the pack buffer, and the two entry points come from EGL because ES
  // 2.0 headers do not declare them.
  if (es300) {
    mapBufferRange = reinterpret_cast<void* (*)(GLenum, GLintptr, GLsizeiptr, GLbitfield)>(
        eglGetProcAddress("glMapBufferRange"));
    unmapBuffer = reinterpret_cast<GLboolean (*)(GLenum)>(eglGetProcAddress("glUnmapBuffer"));
    if (mapBufferRange == nullptr || unmapBuffer == nullptr) {
      fail("an OpenGL ES 3 context without glMapBufferRange");
      return false;
    }
  }
  GLint previousProgram = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
  const std::string defines = area ? "#define AREA\n" : "";
  const bool built = shader.setupShaderFromSource(GL_VERTEX_SHADER, kVertexShader) &&
                     shader.setupShaderFromSource(GL_FRAGMENT_SHADER, defines + kFragmentShader) &&
                     shader.linkProgram();
  // The program current before the build is put back, so building the shader leaves the caller's
  // program in place.
  glUseProgram(static_cast<GLuint>(previousProgram));
  if (!built) {
    fail("its shader does not build");
    return false;
  }
  const GLuint program = shader.getProgram();
  pictureSampler = glGetUniformLocation(program, "u_picture");
  pictureSize = glGetUniformLocation(program, "u_size");
  targetAttribute = glGetAttribLocation(program, "a_target");
  ledAttribute = glGetAttribLocation(program, "a_led");

  // The bindings changed below are saved first and restored after, so setUp leaves them as it
  // found them.
  GLint boundBuffer = 0, boundTexture = 0, boundFramebuffer = 0, boundPack = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundBuffer);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
  if (es300) glGetIntegerv(kPixelPackBufferBinding, &boundPack);
  glGenBuffers(1, &vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glGenTextures(1, &picture);
  bool complete = true;
  for (Slot& slot : slots) {
    glGenTextures(1, &slot.texture);
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    // Nearest filtering keeps each texel separate; the target is width by rows, one texel per LED.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &slot.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, slot.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot.texture, 0);
    // `complete` stays true only if every slot's framebuffer is complete.
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (es300) {
      glGenBuffers(1, &slot.pack);
      glBindBuffer(kPixelPackBuffer, slot.pack);
      // Holds points × 4 bytes, the packed RGBA layout readTexels writes.
      glBufferData(kPixelPackBuffer, static_cast<GLsizeiptr>(points * 4), nullptr, kStreamRead);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(boundBuffer));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
  if (es300) glBindBuffer(kPixelPackBuffer, static_cast<GLuint>(boundPack));
  // Any GL error left by the set-up counts as a failure, as does an incomplete target.
  if (!complete || glGetError() != GL_NO_ERROR) {
    fail("GL cannot draw into the LEDs' target");
    return false;
  }
  return true;
}

// Returns false without drawing when sampling has failed, the picture is empty, setUp fails, or no
// slot is Free because each is Drawn or Reading.
bool LedSampler::sample(int pictureW, int pictureH, int frame) {
  if (failed || pictureW <= 0 || pictureH <= 0 || (!ready && !setUp())) return false;
  Slot* free = nullptr;
  for (Slot& slot : slots) {
    if (slot.state == Slot::Free) free = &slot;
  }
  if (free == nullptr) return false;
  // Built after every early return, so the GL state is restored on each path below, including the
  // copy's failure.
  SavedState saved(es300, targetAttribute, ledAttribute);

  // The frame, copied on the GPU: a framebuffer cannot be sampled, a texture can. The texture
  // takes the framebuffer's own format when it is made (at the first frame and on a resize).
  glBindTexture(GL_TEXTURE_2D, picture);
  // On a new size, errors already pending are drained first, so the check after the copy sees only
  // the copy's errors.
  if (pictureW != pictureWidth || pictureH != pictureHeight) {
    while (glGetError() != GL_NO_ERROR) {
    }
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, pictureW, pictureH, 0);
    // Linear filtering is what makes a tap on a pixel corner the mean of four pixels in the AREA
    // shader. Edge clamping keeps taps near the border from wrapping to the far side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
      fail("GL cannot copy the picture into a texture");
      return false;
    }
    pictureWidth = pictureW;
    pictureHeight = pictureH;
  } else {
    // Same size: the texture is updated in place, not reallocated.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, pictureW, pictureH);
  }

  // Each LED a point on its texel of the target.
  glBindFramebuffer(GL_FRAMEBUFFER, free->framebuffer);
  glViewport(0, 0, width, rows);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(shader.getProgram());
  // The sampler reads unit 0, which SavedState made active, and `picture` is bound there.
  glUniform1i(pictureSampler, 0);
  glUniform2f(pictureSize, static_cast<float>(pictureW), static_cast<float>(pictureH));
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  // Six floats a vertex: a_target takes the first two, and a_led takes the four that start at
  // float 2.
  const auto stride = static_cast<GLsizei>(6 * sizeof(float));
  glVertexAttribPointer(static_cast<GLuint>(targetAttribute), 2, GL_FLOAT, GL_FALSE, stride,
                        nullptr);
  glVertexAttribPointer(static_cast<GLuint>(ledAttribute), 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(static_cast<GLuint>(targetAttribute));
  glEnableVertexAttribArray(static_cast<GLuint>(ledAttribute));
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points));

  // Tagged with its frame, so collect reads it only once `completed` has passed that frame.
  free->frame = frame;
  free->state = Slot::Drawn;
  return true;
}

// The N texels: whole rows, then the part of the last one. Into `rgba`, or with a pixel
// buffer bound (rgba null), into that buffer from its start.
void LedSampler::readTexels(uint8_t* rgba) const {
  // GL_PACK_ALIGNMENT 4 with 4-byte texels adds no row padding, so the last partial row follows
  // right after fullRows × width texels. With 2500 LEDs and width 1000, the 500 left start at byte
  // 8000.
  const int fullRows = static_cast<int>(points / static_cast<size_t>(width));
  const int rest = static_cast<int>(points % static_cast<size_t>(width));
  // With `rgba` null the base is 0, so both reads write at offsets into the bound pack buffer.
  const auto base = reinterpret_cast<uintptr_t>(rgba);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  if (fullRows > 0) {
    glReadPixels(0, 0, width, fullRows, GL_RGBA, GL_UNSIGNED_BYTE, reinterpret_cast<void*>(base));
  }
  if (rest > 0) {
    glReadPixels(0, fullRows, rest, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 reinterpret_cast<void*>(base + static_cast<uintptr_t>(fullRows) *
                                                    static_cast<uintptr_t>(width) * 4));
  }
}

// A slot counts as finished when its frame is below `completed`. Returns true only when `rgba`
// received texels on this call.
bool LedSampler::collect(int frame, int completed, uint8_t* rgba) {
  bool copied = false;
  // ES 3: a pixel buffer whose read went in with a frame that has completed holds its texels.
  Slot* read = nullptr;
  for (Slot& slot : slots) {
    // A slot whose read was issued with a now-completed frame has its texels in its pack buffer.
    if (slot.state == Slot::Reading && slot.frame < completed) read = &slot;
  }
  if (read != nullptr) {
    GLint bound = 0;
    glGetIntegerv(kPixelPackBufferBinding, &bound);
    glBindBuffer(kPixelPackBuffer, read->pack);
    const void* mapped =
        mapBufferRange(kPixelPackBuffer, 0, static_cast<GLsizeiptr>(points * 4), kMapRead);
    // Copies only when mapping succeeded; the slot is freed either way.
    if (mapped != nullptr) std::memcpy(rgba, mapped, points * 4);
    unmapBuffer(kPixelPackBuffer);
    glBindBuffer(kPixelPackBuffer, static_cast<GLuint>(bound));
    read->state = Slot::Free;
    copied = mapped != nullptr;
  }
  // Picks the newest finished drawing; only its picture is read.
  Slot* newest = nullptr;
  for (Slot& slot : slots) {
    if (slot.state == Slot::Drawn && slot.frame < completed &&
        (newest == nullptr || slot.frame > newest->frame)) {
      newest = &slot;
    }
  }
  if (newest == nullptr) return copied;
  // Older finished drawings are dropped unread, which frees their slots for sample.
  for (Slot& slot : slots) {
    if (slot.state == Slot::Drawn && slot.frame < newest->frame) slot.state = Slot::Free;
  }
  // The frame is done, so this read finds its texels there and waits for nothing: on ES 3 into
  // the pixel buffer, copied out once this frame is done too; on ES 2.0 straight into `rgba`.
  GLint boundFramebuffer = 0, boundPack = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, newest->framebuffer);
  if (es300) {
    glGetIntegerv(kPixelPackBufferBinding, &boundPack);
    glBindBuffer(kPixelPackBuffer, newest->pack);
    readTexels(nullptr);
    glBindBuffer(kPixelPackBuffer, static_cast<GLuint>(boundPack));
    // Retagged with the current frame, so a later collect copies the buffer out once that frame
    // has completed too.
    newest->state = Slot::Reading;
    newest->frame = frame;
  } else {
    // ES 2.0 has no pack buffer: the texels go straight into `rgba`, and the slot is free again at
    // once.
    readTexels(rgba);
    newest->state = Slot::Free;
    copied = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
  return copied;
}
