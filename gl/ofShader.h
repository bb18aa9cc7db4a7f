// ofShader: one GLSL program object with its vertex and fragment shader objects. Loads sources
// from the data folder or from strings, compiles and links them with full logging, caches
// uniform and attribute locations by name, makes the program current with begin/end (handing
// it to the GLES2 renderer, which uploads its matrices, colour and flags into it) and sets
// uniforms and vertex attributes. Copies share the GL names, which are counted process-wide and
// deleted when the last holder lets go. Main thread only; OpenGL ES 2.0 has no geometry stage,
// so the geometry settings are accepted and ignored.
#pragma once

#include <GLES2/gl2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ofMatrix4x4;

class ofShader {
 public:
  ofShader();
  ofShader(const ofShader& other);
  ofShader& operator=(const ofShader& other);
  ~ofShader();

  // Loads, compiles and links; a missing stage is logged and skipped. geomName is ignored.
  // Returns whether a link was attempted (the program may still have failed to link).
  bool load(const std::string& vertName, const std::string& fragName,
            const std::string& geomName = "");
  // load(shaderName + ".vert", shaderName + ".frag").
  bool load(const std::string& shaderName);

  bool setupShaderFromFile(GLenum type, const std::string& filename);
  bool setupShaderFromSource(GLenum type, const std::string& source);

  // Where each line of a stage's source comes from, for its compile errors: the files the user
  // edits (a shader and the files it includes) and, per line of the source, the file and its
  // line there; the other lines are generated. Errors in generated lines are said to be around
  // files[0].
  struct SourceOrigin {
    struct Line {
      int file = -1;  // in files; -1: generated
      int number = 0;
    };
    SourceOrigin() = default;
    // One file whose `count` lines start at line `firstLine` of the source.
    SourceOrigin(const std::string& file, int firstLine, int count);
    std::vector<std::string> files;
    std::vector<Line> lines;  // lines[i]: line i + 1 of the source
  };
  // As above, with the compiler's report naming the file and the lines as its editor counts
  // them: "show.frag:8: error: syntax error, ...".
  bool setupShaderFromSource(GLenum type, const std::string& source, const SourceOrigin& origin);
  bool linkProgram();
  void unload();

  bool isLoaded() const { return loaded; }
  GLuint getProgram() const { return program; }
  // What the compiler and the linker reported about this build's failures, as they were logged
  // (with the user's file and lines when an origin was given); empty while nothing failed. The
  // next build after a link starts it afresh; copies do not take it (the renderer copies the
  // shader it draws with on every begin).
  const std::string& getFailureReport() const { return failureReport; }
  // How many GL programs the shaders of this process hold (copies count once): a reload that
  // releases what it replaces leaves it as it was.
  static size_t countLivePrograms();
  // The shader object recorded for type, 0 if none.
  GLuint getShader(GLenum type) const;

  void begin();
  void end();

  // Cached lookups; -1 (unknown name) is cached too.
  GLint getUniformLocation(const char* name);
  GLint getAttributeLocation(const char* name);

  // Every setter does nothing while the shader is not loaded.
  void setUniform1i(const char* name, int v1);
  void setUniform2i(const char* name, int v1, int v2);
  void setUniform3i(const char* name, int v1, int v2, int v3);
  void setUniform4i(const char* name, int v1, int v2, int v3, int v4);

  void setUniform1f(const char* name, float v1);
  void setUniform2f(const char* name, float v1, float v2);
  void setUniform3f(const char* name, float v1, float v2, float v3);
  void setUniform4f(const char* name, float v1, float v2, float v3, float v4);

  void setUniform1iv(const char* name, const int* v, int count = 1);
  void setUniform2iv(const char* name, const int* v, int count = 1);
  void setUniform3iv(const char* name, const int* v, int count = 1);
  void setUniform4iv(const char* name, const int* v, int count = 1);

  void setUniform1fv(const char* name, const float* v, int count = 1);
  void setUniform2fv(const char* name, const float* v, int count = 1);
  void setUniform3fv(const char* name, const float* v, int count = 1);
  void setUniform4fv(const char* name, const float* v, int count = 1);

  void setUniformMatrix4f(const char* name, const ofMatrix4x4& m);

  // Binds textureID to textureTarget on texture unit textureLocation and points the sampler
  // uniform name at that unit; unit 0 is active again afterwards.
  void setUniformTexture(const char* name, int textureTarget, int textureID, int textureLocation);

  // Constant attribute values, by location.
  void setAttribute1f(GLint location, float v1);
  void setAttribute2f(GLint location, float v1, float v2);
  void setAttribute3f(GLint location, float v1, float v2, float v3);
  void setAttribute4f(GLint location, float v1, float v2, float v3, float v4);

  // Attribute arrays of 1-4 floats per vertex, by name; the array is enabled.
  void setAttribute1fv(const char* name, const float* v, GLsizei stride = sizeof(float));
  void setAttribute2fv(const char* name, const float* v, GLsizei stride = sizeof(float) * 2);
  void setAttribute3fv(const char* name, const float* v, GLsizei stride = sizeof(float) * 3);
  void setAttribute4fv(const char* name, const float* v, GLsizei stride = sizeof(float) * 4);

  // Write the program's active uniforms / attributes to standard output.
  void printActiveUniforms();
  void printActiveAttributes();

  void setGeometryInputType(GLenum type) { (void)type; }
  void setGeometryOutputType(GLenum type) { (void)type; }
  void setGeometryOutputCount(int count) { (void)count; }
  int getGeometryMaxOutputCount() const { return 0; }

  void checkAndCreateProgram();
  GLint checkProgramLinkStatus(GLuint program);
  void checkShaderInfoLog(GLuint shader, GLenum type);
  void checkProgramInfoLog(GLuint program);

  static std::string nameForType(GLenum type);

  // The program last made current through begin, and the one current before it.
  static GLint activeProgram;
  static GLint prevActiveProgram;

 private:
  // Name-keyed caches that look up a C string without building a std::string.
  typedef std::map<std::string, GLint, std::less<>> LocationCache;
  typedef GLint (ofShader::*LocationLookup)(const char* name);
  typedef decltype(&glGetActiveUniform) ActiveVariableQuery;  // same shape as glGetActiveAttrib

  void setAttributeArray(const char* name, GLint size, const float* v, GLsizei stride);
  void printActive(GLenum countQuery, GLenum maxLengthQuery, const char* label,
                   ActiveVariableQuery query, LocationLookup lookup);
  // Every holder, loaded or still being built, counts the names it holds.
  void retainNames();
  void releaseNames();
  void releaseShader(GLuint shader);
  void releaseProgram();

  GLuint program = 0;
  bool loaded = false;
  const SourceOrigin* compiling = nullptr;  // the origin of the source being compiled, if given
  std::string failureReport;
  // The shader objects and the location caches of the program, shared by the copies that hold
  // it: the renderer copies the shader it draws with at every begin(), and a copy must not
  // allocate. A holder that records a new shader object takes a copy of its own first.
  struct Names {
    std::map<GLenum, GLuint> shaders;
    LocationCache attributeLocations;
    LocationCache uniformLocations;
  };
  const std::map<GLenum, GLuint>& recordedShaders() const;
  Names& ownNames();
  Names& sharedNames();

  std::shared_ptr<Names> names;  // null: no shader objects recorded, nothing cached
};
