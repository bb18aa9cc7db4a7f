// ofShader: compiling, linking, name counting, begin/end hand-over and uniform setters of one
// GLSL program. Every message goes to the logger under the module "OF".
#include "ofShader.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <sstream>
#include <vector>

#include "ofFileUtils.h"
#include "ofGLES2Renderer.h"
#include "ofGLUtils.h"
#include "ofLog.h"
#include "ofMatrix4x4.h"

// Shared by every ofShader: the program last made current through begin, and the one to restore
// when end runs without a renderer.
GLint ofShader::activeProgram = 0;
GLint ofShader::prevActiveProgram = 0;

namespace {

// Created once and never destroyed: shaders with static lifetime release through them while the
// process exits.
ofGLNameCounts& getShaderIds() {
  static ofGLNameCounts* ids = new ofGLNameCounts();
  return *ids;
}

// Program names are counted in their own table, apart from shader names, so releaseProgram
// consults only program holders.
ofGLNameCounts& getProgramIds() {
  static ofGLNameCounts* ids = new ofGLNameCounts();
  return *ids;
}

// Each retain here is balanced by one release in releaseShader or releaseProgram; GL objects are
// deleted only when a count runs out.
void retainShader(GLuint id) { ofRetainGLName(getShaderIds(), id); }
void retainProgram(GLuint id) { ofRetainGLName(getProgramIds(), id); }

// A deleted program must not stay "active": GL may hand its name to a new program, whose begin
// would then be skipped.
void forgetActiveProgram(GLuint program) {
  if (ofShader::activeProgram == static_cast<GLint>(program)) ofShader::activeProgram = 0;
  if (ofShader::prevActiveProgram == static_cast<GLint>(program)) ofShader::prevActiveProgram = 0;
}

// The compiler's report with its line numbers taken back to the user's files. GL numbers lines
// as "0:LINE(COLUMN): error: ..." (Mesa) or "ERROR: 0:LINE: ..." (most others); other lines
// are kept as they are.
std::string reportFromOrigin(const std::string& report, const ofShader::SourceOrigin& origin) {
  static const std::regex mesaLine("^\\s*\\d+:(\\d+)\\(\\d+\\): (.*)$");
  static const std::regex otherLine("^\\s*(ERROR|WARNING): \\d+:(\\d+): (.*)$");
  // With no files recorded, unmapped lines are reported against an empty file name.
  const std::string mainFile = origin.files.empty() ? "" : origin.files.front();
  std::istringstream in(report);
  std::string mapped;
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    size_t number = 0;
    std::string message;
    if (std::regex_match(line, match, mesaLine)) {
      number = std::strtoul(match[1].str().c_str(), nullptr, 10);
      message = match[2];
    } else if (std::regex_match(line, match, otherLine)) {
      number = std::strtoul(match[2].str().c_str(), nullptr, 10);
      message = (match[1] == "ERROR" ? "error: " : "warning: ") + match[3].str();
    } else {
      mapped += line + "\n";
      continue;
    }
    ofShader::SourceOrigin::Line from;
    // origin.lines is indexed by the 1-based line of the compiled source; a line number of 0 or
    // past the table leaves from default-constructed.
    if (number >= 1 && number <= origin.lines.size()) from = origin.lines[number - 1];
    // Only a Line whose file index falls within origin.files is printed as file:line; anything
    // else is attributed to the main file.
    if (from.file >= 0 && static_cast<size_t>(from.file) < origin.files.size()) {
      mapped += origin.files[static_cast<size_t>(from.file)] + ":" + std::to_string(from.number) +
                ": " + message + "\n";
    } else {
      mapped += mainFile + ": " + message + " (in the code generated around the file)\n";
    }
  }
  return mapped;
}

// Adds a report to the ones before it, each ending its last line.
void addLines(std::string& reports, const std::string& report) {
  // E.g. adding "x" to an empty string gives "x\n", and then adding "y\n" gives "x\ny\n"; an empty
  // report leaves empty reports untouched.
  reports += report;
  if (!reports.empty() && reports.back() != '\n') reports += '\n';
}

}  // namespace

ofShader::SourceOrigin::SourceOrigin(const std::string& file, int firstLine, int count)
    : files{file} {
  lines.resize(static_cast<size_t>(std::max(0, firstLine - 1 + count)));
  for (int i = 0; i < count; i++) lines[static_cast<size_t>(firstLine - 1 + i)] = {0, i + 1};
}

ofShader::ofShader() = default;

// A copy shares the same program and Names block; retaining raises the counts so each copy's
// destructor releases only its own share.
ofShader::ofShader(const ofShader& other)
    : program(other.program), loaded(other.loaded), names(other.names) {
  retainNames();
}

ofShader& ofShader::operator=(const ofShader& other) {
  // Without this guard the release below would drop the names before they were copied back.
  if (this == &other) return *this;
  releaseNames();
  program = other.program;
  loaded = other.loaded;
  names = other.names;
  retainNames();
  return *this;
}

// A shader that was compiled but never linked still holds its names; they are released too.
ofShader::~ofShader() { releaseNames(); }

// geomName is ignored; an empty name skips that stage, and the link runs with whatever shaders are
// recorded even if a compile above failed.
bool ofShader::load(const std::string& vertName, const std::string& fragName,
                    const std::string& geomName) {
  (void)geomName;
  if (!vertName.empty()) setupShaderFromFile(GL_VERTEX_SHADER, vertName);
  if (!fragName.empty()) setupShaderFromFile(GL_FRAGMENT_SHADER, fragName);
  return linkProgram();
}

// E.g. "blur" loads "blur.vert" and "blur.frag".
bool ofShader::load(const std::string& shaderName) {
  return load(shaderName + ".vert", shaderName + ".frag", "");
}

bool ofShader::setupShaderFromFile(GLenum type, const std::string& filename) {
  ofBuffer buffer = ofBufferFromFile(filename);
  // An unreadable file and an empty file both give a zero-size buffer and are treated alike.
  if (buffer.size() == 0) {
    ofLog(OF_LOG_ERROR,
          "Could not load shader of type " + nameForType(type) + " from file " + filename);
    return false;
  }
  return setupShaderFromSource(type, buffer.getText());
}

bool ofShader::setupShaderFromSource(GLenum type, const std::string& source,
                                     const SourceOrigin& origin) {
  // compiling points at the caller's origin only for this call, so checkShaderInfoLog can map line
  // numbers; it is reset before returning so the pointer never outlives the argument.
  compiling = &origin;
  const bool compiled = setupShaderFromSource(type, source);
  compiling = nullptr;
  return compiled;
}

bool ofShader::setupShaderFromSource(GLenum type, const std::string& source) {
  // On an already linked shader this releases every name and starts a new program; while still
  // building, earlier compiled stages are kept for the link.
  unload();
  checkAndCreateProgram();

  GLuint shader = glCreateShader(type);
  if (shader == 0) {
    ofLog(OF_LOG_ERROR, "Failed creating shader of type " + nameForType(type));
    return false;
  }

  const GLchar* text = source.c_str();
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);

  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  // Any GL error still pending from earlier calls also surfaces here and is blamed on this
  // compile.
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    ofLog(OF_LOG_ERROR, "OpenGL generated error " + std::to_string(error) +
                            " trying to get the compile status for " + nameForType(type) +
                            " shader. Does your video card support this?");
    glDeleteShader(shader);
    return false;
  }
  if (status == GL_TRUE) ofLog(OF_LOG_VERBOSE, nameForType(type) + " shader compiled.");
  if (status == GL_FALSE) {
    ofLog(OF_LOG_ERROR, nameForType(type) + " shader failed to compile");
    checkShaderInfoLog(shader, type);
    glDeleteShader(shader);
    return false;
  }

  // ownNames first copies a Names block shared with other copies, so recording a stage here does
  // not alter them; a new type starts at 0 through map insertion.
  GLuint& recorded = ownNames().shaders[type];
  // Compiling the same stage again releases the shader it replaces.
  if (recorded != 0) releaseShader(recorded);
  recorded = shader;
  retainShader(shader);
  return true;
}

void ofShader::checkAndCreateProgram() {
  // One program per object: created on the first compile or link and reused until releaseNames
  // sets it back to 0.
  if (program != 0) return;
  ofLog(OF_LOG_VERBOSE, std::string("Creating GLSL Program"));
  program = glCreateProgram();
  retainProgram(program);
}

bool ofShader::linkProgram() {
  const std::map<GLenum, GLuint>& shaders = recordedShaders();
  if (shaders.empty()) {
    ofLog(OF_LOG_ERROR, std::string("Trying to link GLSL program, but no shaders created yet"));
    // With nothing compiled, the earlier loaded state is returned unchanged.
    return loaded;
  }
  checkAndCreateProgram();
  for (const auto& entry : shaders) {
    if (entry.second == 0) continue;
    ofLog(OF_LOG_VERBOSE, "Attaching shader of type " + nameForType(entry.first));
    glAttachShader(program, entry.second);
  }
  glLinkProgram(program);
  checkProgramLinkStatus(program);
  // The link status is only logged and added to failureReport; loaded is set either way, which
  // enables begin and the setters and makes the next compile release these names.
  loaded = true;
  return loaded;
}

GLint ofShader::checkProgramLinkStatus(GLuint programId) {
  GLint status = 0;
  glGetProgramiv(programId, GL_LINK_STATUS, &status);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    ofLog(OF_LOG_ERROR, "OpenGL generated error " + std::to_string(error) +
                            " trying to get the program link status. Does your video card "
                            "support shader programs?");
    return GL_FALSE;
  }
  if (status == GL_TRUE) ofLog(OF_LOG_VERBOSE, std::string("Program linked."));
  if (status == GL_FALSE) {
    ofLog(OF_LOG_ERROR, std::string("Program failed to link."));
    checkProgramInfoLog(programId);
    return GL_FALSE;
  }
  return GL_TRUE;
}

void ofShader::checkShaderInfoLog(GLuint shader, GLenum type) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return;  // a lone terminator is not a log
  std::vector<GLchar> infoLog(length);
  glGetShaderInfoLog(shader, length, nullptr, infoLog.data());
  const std::string report =
      compiling ? reportFromOrigin(infoLog.data(), *compiling) : std::string(infoLog.data());
  // failureReport gathers compile and link reports until unload runs on a loaded shader.
  addLines(failureReport, report);
  ofLog(OF_LOG_ERROR, nameForType(type) + " shader reports:\n" + report);
}

void ofShader::checkProgramInfoLog(GLuint programId) {
  GLint length = 0;
  glGetProgramiv(programId, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return;
  std::vector<GLchar> infoLog(length);
  glGetProgramInfoLog(programId, length, nullptr, infoLog.data());
  addLines(failureReport, infoLog.data());
  ofLog(OF_LOG_ERROR, std::string("Shader program reports:\n") + infoLog.data());
}

void ofShader::unload() {
  // While still being built, the program and compiled shaders stay for the coming link.
  if (loaded) {
    releaseNames();
    failureReport.clear();
  }
  loaded = false;
}

void ofShader::retainNames() {
  retainProgram(program);
  for (const auto& entry : recordedShaders()) retainShader(entry.second);
}

void ofShader::releaseNames() {
  for (const auto& entry : recordedShaders()) {
    if (entry.second != 0) releaseShader(entry.second);
  }
  if (program != 0) {
    releaseProgram();
    program = 0;
  }
  // Drops only this object's share of the Names block; other copies keep theirs, location caches
  // included.
  names.reset();
}

const std::map<GLenum, GLuint>& ofShader::recordedShaders() const {
  // Never destroyed: shaders with static lifetime release through this during the exit.
  static const auto* none = new std::map<GLenum, GLuint>();
  // An object with no Names yet reads an empty map instead of allocating one.
  return names ? names->shaders : *none;
}

ofShader::Names& ofShader::ownNames() {
  if (!names) {
    names = std::make_shared<Names>();
  } else if (names.use_count() > 1) {
    // Copy-on-write: the stage map and location caches are duplicated so later changes stay
    // private to this object.
    names = std::make_shared<Names>(*names);
  }
  return *names;
}

// Unlike ownNames this never copies, so copies that share a program also share its location
// caches.
ofShader::Names& ofShader::sharedNames() {
  if (!names) names = std::make_shared<Names>();
  return *names;
}

void ofShader::releaseShader(GLuint shader) {
  if (!ofReleaseGLName(getShaderIds(), shader, "OF",
                       "ofShader: releasing id not found, this shouldn't be happening releasing "
                       "anyway")) {
    return;  // other holders remain: the shader stays attached
  }
  // Without a current context no GL call can run; the count has already been dropped.
  if (!ofGLContextIsCurrent()) return;
  // Shaders are attached only by a link; before that there is nothing to detach.
  if (loaded) glDetachShader(program, shader);
  glDeleteShader(shader);
}

void ofShader::releaseProgram() {
  if (!ofReleaseGLName(getProgramIds(), program, "OF",
                       "ofShader: releasing program not found, this shouldn't be happening "
                       "releasing anyway")) {
    return;
  }
  // Cleared before deletion because GL may reuse the name at once.
  forgetActiveProgram(program);
  if (ofGLContextIsCurrent()) glDeleteProgram(program);
}

size_t ofShader::countLivePrograms() { return getProgramIds().size(); }

GLuint ofShader::getShader(GLenum type) const {
  const std::map<GLenum, GLuint>& shaders = recordedShaders();
  auto found = shaders.find(type);
  // 0 for a stage never compiled into this shader.
  return found == shaders.end() ? 0 : found->second;
}

void ofShader::begin() {
  // Beginning the already active program returns early, so prevActiveProgram is not overwritten
  // with the program itself.
  if (!loaded || static_cast<GLint>(program) == activeProgram) return;
  glUseProgram(program);
  prevActiveProgram = activeProgram;
  // E.g. with program 5 current, begin on 7 leaves prev 5 and active 7; end without a renderer
  // then uses 5 again and sets prev to 0.
  activeProgram = static_cast<GLint>(program);
  // The renderer uploads its matrices, colour and switches and draws through this program.
  if (ofPtr<ofGLES2Renderer> renderer = ofGetGLES2Renderer()) renderer->beginCustomShader(*this);
}

void ofShader::end() {
  // Only the program that is current can be ended; otherwise nothing changes.
  if (!loaded || static_cast<GLint>(program) != activeProgram) return;
  if (ofPtr<ofGLES2Renderer> renderer = ofGetGLES2Renderer()) {
    // The renderer begins its default shader again; that may replace this very object (its
    // current-shader copy), so nothing here touches a member afterwards.
    renderer->endCustomShader();
    return;
  }
  // Without a renderer, end restores the previous program itself.
  glUseProgram(prevActiveProgram);
  activeProgram = prevActiveProgram;
  prevActiveProgram = 0;
}

GLint ofShader::getUniformLocation(const char* name) {
  // The first lookup of a name asks GL and caches the result, -1 for a missing uniform included;
  // the cache lives in Names, so a released and rebuilt program starts with an empty one.
  LocationCache& uniformLocations = sharedNames().uniformLocations;
  auto found = uniformLocations.find(name);
  if (found != uniformLocations.end()) return found->second;
  const GLint location = glGetUniformLocation(program, name);
  uniformLocations.emplace(name, location);
  return location;
}

GLint ofShader::getAttributeLocation(const char* name) {
  LocationCache& attributeLocations = sharedNames().attributeLocations;
  auto found = attributeLocations.find(name);
  if (found != attributeLocations.end()) return found->second;
  const GLint location = glGetAttribLocation(program, name);
  attributeLocations.emplace(name, location);
  return location;
}

void ofShader::setUniform1i(const char* name, int v1) {
  // glUniform writes to whichever program is current, so these setters take effect on this shader
  // only between begin and end.
  if (loaded) glUniform1i(getUniformLocation(name), v1);
}

void ofShader::setUniform2i(const char* name, int v1, int v2) {
  if (loaded) glUniform2i(getUniformLocation(name), v1, v2);
}

void ofShader::setUniform3i(const char* name, int v1, int v2, int v3) {
  if (loaded) glUniform3i(getUniformLocation(name), v1, v2, v3);
}

void ofShader::setUniform4i(const char* name, int v1, int v2, int v3, int v4) {
  if (loaded) glUniform4i(getUniformLocation(name), v1, v2, v3, v4);
}

void ofShader::setUniform1f(const char* name, float v1) {
  if (loaded) glUniform1f(getUniformLocation(name), v1);
}

void ofShader::setUniform2f(const char* name, float v1, float v2) {
  if (loaded) glUniform2f(getUniformLocation(name), v1, v2);
}

void ofShader::setUniform3f(const char* name, float v1, float v2, float v3) {
  if (loaded) glUniform3f(getUniformLocation(name), v1, v2, v3);
}

void ofShader::setUniform4f(const char* name, float v1, float v2, float v3, float v4) {
  if (loaded) glUniform4f(getUniformLocation(name), v1, v2, v3, v4);
}

// count is the number of vectors, e.g. setUniform3iv with count 2 reads 6 ints.
void ofShader::setUniform1iv(const char* name, const int* v, int count) {
  if (loaded) glUniform1iv(getUniformLocation(name), count, v);
}

void ofShader::setUniform2iv(const char* name, const int* v, int count) {
  if (loaded) glUniform2iv(getUniformLocation(name), count, v);
}

void ofShader::setUniform3iv(const char* name, const int* v, int count) {
  if (loaded) glUniform3iv(getUniformLocation(name), count, v);
}

void ofShader::setUniform4iv(const char* name, const int* v, int count) {
  if (loaded) glUniform4iv(getUniformLocation(name), count, v);
}

void ofShader::setUniform1fv(const char* name, const float* v, int count) {
  if (loaded) glUniform1fv(getUniformLocation(name), count, v);
}

void ofShader::setUniform2fv(const char* name, const float* v, int count) {
  if (loaded) glUniform2fv(getUniformLocation(name), count, v);
}

void ofShader::setUniform3fv(const char* name, const float* v, int count) {
  if (loaded) glUniform3fv(getUniformLocation(name), count, v);
}

void ofShader::setUniform4fv(const char* name, const float* v, int count) {
  if (loaded) glUniform4fv(getUniformLocation(name), count, v);
}

void ofShader::setUniformMatrix4f(const char* name, const ofMatrix4x4& m) {
  if (loaded) glUniformMatrix4fv(getUniformLocation(name), 1, GL_FALSE, m.getPtr());
}

void ofShader::setUniformTexture(const char* name, int textureTarget, int textureID,
                                 int textureLocation) {
  if (!loaded) return;
  // Texture targets are not enable caps in OpenGL ES 2.0 (glEnable would raise
  // GL_INVALID_ENUM): binding to the unit is all a sampler needs.
  glActiveTexture(GL_TEXTURE0 + textureLocation);
  glBindTexture(textureTarget, textureID);
  // The sampler uniform receives the unit index, not the texture name.
  setUniform1i(name, textureLocation);
  // Unit 0 is made active again so later binds elsewhere land on the default unit.
  glActiveTexture(GL_TEXTURE0);
}

void ofShader::setAttribute1f(GLint location, float v1) {
  // These take a location directly, with no name lookup.
  if (loaded) glVertexAttrib1f(location, v1);
}

void ofShader::setAttribute2f(GLint location, float v1, float v2) {
  if (loaded) glVertexAttrib2f(location, v1, v2);
}

void ofShader::setAttribute3f(GLint location, float v1, float v2, float v3) {
  if (loaded) glVertexAttrib3f(location, v1, v2, v3);
}

void ofShader::setAttribute4f(GLint location, float v1, float v2, float v3, float v4) {
  if (loaded) glVertexAttrib4f(location, v1, v2, v3, v4);
}

void ofShader::setAttribute1fv(const char* name, const float* v, GLsizei stride) {
  setAttributeArray(name, 1, v, stride);
}

void ofShader::setAttribute2fv(const char* name, const float* v, GLsizei stride) {
  setAttributeArray(name, 2, v, stride);
}

void ofShader::setAttribute3fv(const char* name, const float* v, GLsizei stride) {
  setAttributeArray(name, 3, v, stride);
}

void ofShader::setAttribute4fv(const char* name, const float* v, GLsizei stride) {
  setAttributeArray(name, 4, v, stride);
}

void ofShader::setAttributeArray(const char* name, GLint size, const float* v, GLsizei stride) {
  if (!loaded) return;
  const GLint location = getAttributeLocation(name);
  // An attribute the program lacks: GL would only raise an error, which the next compile-status
  // query would then blame on that compile.
  if (location < 0) return;
  // size is components per vertex, e.g. 3 for setAttribute3fv; a stride of 0 means tightly packed,
  // and v is read from when drawing.
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, v);
  // The array stays enabled after this call.
  glEnableVertexAttribArray(location);
}

void ofShader::printActiveUniforms() {
  printActive(GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, " uniforms:", glGetActiveUniform,
              &ofShader::getUniformLocation);
}

void ofShader::printActiveAttributes() {
  printActive(GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH,
              " attributes:", glGetActiveAttrib, &ofShader::getAttributeLocation);
}

void ofShader::printActive(GLenum countQuery, GLenum maxLengthQuery, const char* label,
                           ActiveVariableQuery query, LocationLookup lookup) {
  GLint count = 0;
  glGetProgramiv(program, countQuery, &count);
  std::cout << count << label << std::endl;

  GLint maxLength = 0;
  glGetProgramiv(program, maxLengthQuery, &maxLength);
  // At least one character, so the buffer pointer is valid even when GL reports a length of 0.
  std::vector<GLchar> name(maxLength > 0 ? maxLength : 1, '\0');
  for (GLint i = 0; i < count; i++) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    query(program, i, static_cast<GLsizei>(name.size()), &length, &size, &type, name.data());
    // Looking the location up through the member pointer also stores it in the matching cache.
    std::cout << " [" << i << "] " << std::string(name.data(), length) << " @ index "
              << (this->*lookup)(name.data()) << std::endl;
  }
}

// Only vertex and fragment stages have names; every other type is logged as unknown.
std::string ofShader::nameForType(GLenum type) {
  switch (type) {
    case GL_VERTEX_SHADER:
      return "GL_VERTEX_SHADER";
    case GL_FRAGMENT_SHADER:
      return "GL_FRAGMENT_SHADER";
    default:
      return "UNKNOWN SHADER TYPE";
  }
}
