/*
 * Maps each shader dialect to a fixed table of uniform names and the value each one receives, then
 * sets those values on a linked GL program. For a given program, locate must run before feed: it
 * keeps only the table entries the program declares, with each one's location and declared type.
 * Each frame, feed fills four doubles per kept uniform from the Frame and passes them to
 * setUniform, which converts them to float or int according to the declared type. feeds and
 * otherDialectFeeding only search the static tables and do no GL work.
 */
#include "DialectUniforms.h"

#include <cstring>

#include "ProgramUniforms.h"

namespace {

// Sets `location`, of the declared `type`, from up to four values; other types are not ours.
void setUniform(GLint location, GLenum type, const double* v) {
  // The lambdas narrow the doubles at the call, so a GL_INT uniform given 3.7 receives 3, because
  // static_cast truncates toward zero.
  const auto f = [v](int i) { return static_cast<GLfloat>(v[i]); };
  const auto i = [v](int n) { return static_cast<GLint>(v[n]); };
  switch (type) {
    case GL_FLOAT:
      glUniform1f(location, f(0));
      break;
    case GL_FLOAT_VEC2:
      glUniform2f(location, f(0), f(1));
      break;
    case GL_FLOAT_VEC3:
      glUniform3f(location, f(0), f(1), f(2));
      break;
    case GL_FLOAT_VEC4:
      glUniform4f(location, f(0), f(1), f(2), f(3));
      break;
    case GL_INT:
      glUniform1i(location, i(0));
      break;
    case GL_INT_VEC2:
      glUniform2i(location, i(0), i(1));
      break;
    case GL_INT_VEC3:
      glUniform3i(location, i(0), i(1), i(2));
      break;
    case GL_INT_VEC4:
      glUniform4i(location, i(0), i(1), i(2), i(3));
      break;
    // Any other declared type, such as a sampler or a matrix, gets no glUniform call at all.
    default:
      break;
  }
}

// A mapping as a vec4: the origin, then the scale.
void setMapping(double* values, const CanvasView::Mapping& mapping) {
  values[0] = mapping.originX;
  values[1] = mapping.originY;
  values[2] = mapping.scaleX;
  values[3] = mapping.scaleY;
}

}  // namespace

// Pairs a uniform name with the Value that supplies it; each dialect's table is an array of these.
struct DialectUniforms::Entry {
  const char* name;
  Value value;
};

// The tables are function-local statics, built once and shared by every call, so the returned
// pointer stays valid. Ledglow, and any value the switch does not match, falls through to the
// ledglow table.
const DialectUniforms::Entry* DialectUniforms::entriesOf(ofShaderDialect dialect, int& entryCount) {
  // Each ends with the maps of a source wrapped for a canvas, which such a program has.
  static const Entry ledglow[] = {{"time", Time},
                                  {"resolution", Size2},
                                  {"mouse", Mouse},
                                  {"ledglow_viewHeight", ViewHeight},
                                  {"ledglow_canvasMap", CanvasMap},
                                  {"ledglow_texcoordMap", TexcoordMap}};
  static const Entry shadertoy[] = {{"iTime", Time},
                                    {"iTimeDelta", Delta},
                                    {"iFrameRate", FrameRate},
                                    {"iFrame", FrameNumber},
                                    {"iResolution", Size3},
                                    {"iMouse", Mouse},
                                    {"iDate", Date},
                                    {"ledglow_canvasMap", CanvasMap},
                                    {"ledglow_texcoordMap", TexcoordMap}};
  static const Entry glslViewer[] = {{"u_time", Time},
                                     {"u_delta", Delta},
                                     {"u_frame", FrameNumber},
                                     {"u_resolution", Size2},
                                     {"u_mouse", Mouse},
                                     {"u_date", Date},
                                     {"ledglow_canvasMap", CanvasMap},
                                     {"ledglow_texcoordMap", TexcoordMap}};
  // Both surfaceSize and ledglow_surfaceSize take SurfaceSize, so a program may declare either
  // one. backbuffer is listed so that feeds reports it, but locate skips it.
  static const Entry glslSandbox[] = {{"time", Time},
                                      {"resolution", Size2},
                                      {"mouse", Mouse},
                                      {"surfaceSize", SurfaceSize},
                                      {"ledglow_surfaceSize", SurfaceSize},
                                      {"backbuffer", PreviousFrame},
                                      {"ledglow_canvasMap", CanvasMap},
                                      {"ledglow_texcoordMap", TexcoordMap}};
  switch (dialect) {
    case ofShaderDialect::Shadertoy:
      entryCount = sizeof(shadertoy) / sizeof(shadertoy[0]);
      return shadertoy;
    case ofShaderDialect::GlslViewer:
      entryCount = sizeof(glslViewer) / sizeof(glslViewer[0]);
      return glslViewer;
    case ofShaderDialect::GlslSandbox:
      entryCount = sizeof(glslSandbox) / sizeof(glslSandbox[0]);
      return glslSandbox;
    case ofShaderDialect::Ledglow:
      break;
  }
  entryCount = sizeof(ledglow) / sizeof(ledglow[0]);
  return ledglow;
}

bool DialectUniforms::feeds(ofShaderDialect dialect, const char* name) {
  int entryCount = 0;
  const Entry* entries = entriesOf(dialect, entryCount);
  // A linear strcmp search; the longest table has nine entries.
  for (int e = 0; e < entryCount; e++) {
    if (std::strcmp(entries[e].name, name) == 0) return true;
  }
  return false;
}

bool DialectUniforms::otherDialectFeeding(ofShaderDialect dialect, const char* name,
                                          ofShaderDialect& other) {
  // The order of this list decides which dialect is reported when several use the name. For
  // example, "time" is found in GlslSandbox before Ledglow, and ledglow_canvasMap, which every
  // table holds, reports the first listed dialect that is not `dialect`.
  for (ofShaderDialect each : {ofShaderDialect::GlslSandbox, ofShaderDialect::Shadertoy,
                               ofShaderDialect::GlslViewer, ofShaderDialect::Ledglow}) {
    if (each != dialect && feeds(each, name)) {
      other = each;
      return true;
    }
  }
  return false;
}

void DialectUniforms::locate(GLuint program, ofShaderDialect dialect) {
  int entryCount = 0;
  const Entry* entries = entriesOf(dialect, entryCount);
  const ProgramUniforms declared(program);
  // Resetting count means a later locate, for a newly linked program, replaces the previous
  // uniforms instead of appending to them.
  count = 0;
  // Only Ledglow's coordinates grow downward; feed passes this flag to both canvas maps.
  yDown = dialect == ofShaderDialect::Ledglow;
  // The cap is ten slots, and no table holds more than nine entries, so no declared entry is
  // dropped.
  for (int e = 0; e < entryCount && count < maxUniforms; e++) {
    if (entries[e].value == PreviousFrame) continue;
    // An entry whose name the program does not declare gets no slot, so feed never touches it.
    if (const ProgramUniforms::Uniform* uniform = declared.find(entries[e].name)) {
      uniforms[count++] = {entries[e].name, entries[e].value, uniform->location, uniform->type};
    }
  }
}

CanvasView DialectUniforms::Frame::canvasOrWhole() const {
  // With no canvas given, a 640x480 drawing acts as a 640x480 canvas seen whole.
  return canvas.given() ? canvas
                        : CanvasView::whole(static_cast<int>(width), static_cast<int>(height));
}

void DialectUniforms::feed(const Frame& frame) const {
  const CanvasView canvas = frame.canvasOrWhole();
  const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
  for (int u = 0; u < count; u++) {
    const Uniform& uniform = uniforms[u];
    // Zeroed so that unused components, and PreviousFrame, send zeros.
    double values[4] = {};
    switch (uniform.value) {
      case Time:
        values[0] = frame.time;
        break;
      case Delta:
        values[0] = frame.delta;
        break;
      case FrameRate:
        values[0] = frame.rate;
        break;
      case FrameNumber:
        values[0] = frame.frame;
        break;
      case Size2:
      case Size3:
        values[0] = canvas.width;
        values[1] = canvas.height;
        // Only a vec3 or ivec3 uniform reads values[2]; a vec2 resolution takes just the width and
        // height.
        values[2] = uniform.value == Size3 ? 1.0 : 0.0;  // Shadertoy: the pixel aspect
        break;
      case Mouse:
        // Copies four doubles, the size of values, which matches the four-element mouse and date
        // arrays.
        std::memcpy(values, frame.mouse, sizeof(values));
        break;
      case Date:
        std::memcpy(values, frame.date, sizeof(values));
        break;
      case ViewHeight:
        // Uses the drawing's own height, whereas Size2 reports the canvas's height.
        values[0] = frame.height;
        break;
      case CanvasMap:
        setMapping(values, canvas.pixelsFrom(height, yDown));
        break;
      case TexcoordMap:
        setMapping(values, canvas.unitsFrom(width, height, yDown));
        break;
      case SurfaceSize:  // GLSL sandbox's surface, neither zoomed nor moved: the height is 1
        // For a 1920x1080 canvas this sends (1.777…, 1.0). A zero canvas height falls back to 1
        // instead of dividing by zero.
        values[0] = canvas.height > 0 ? static_cast<double>(canvas.width) / canvas.height : 1.0;
        values[1] = 1.0;
        break;
      case PreviousFrame:
        break;
    }
    // The declared type chooses the conversion: frame 42 reaches an int iFrame as 42 and a float
    // u_frame as 42.0.
    setUniform(uniform.location, uniform.type, values);
  }
}
