/*
 * Holds a user's fragment shader, an optional vertex shader and the pass wrapping, and builds them
 * into an ofShader program. The dialect is fixed when the object is made: it is the choice's name
 * when that names a known dialect, and otherwise it is recognised from the fragment's text. build
 * then wraps the fragment for that dialect, compiles both stages and links them. Each source
 * line's file and line go to the compiler as an origin, so that its errors name the user's files.
 */
#include "UserShader.h"

#include "DialectUniforms.h"
#include "ProgramUniforms.h"
#include "ofLog.h"

namespace {

// The whole source of a file the user wrote, with each line's file and line.
ofShader::SourceOrigin originOf(const ShaderSource& source) {
  // One entry per source line, in order, each keeping its file index into `files`.
  ofShader::SourceOrigin origin;
  origin.files = source.files;
  for (const ShaderSource::Line& line : source.lines)
    origin.lines.push_back({line.file, line.number});
  return origin;
}

}  // namespace

UserShader::UserShader(ShaderSource fragment, ShaderSource vertex, DialectChoice choice,
                       ofPassWrapping pass)
    : fragment(std::move(fragment)),
      vertex(std::move(vertex)),
      choice(std::move(choice)),
      pass(std::move(pass)) {
  // An unknown or empty name falls back to recognising the dialect from the code, which sets `why`
  // itself.
  if (ShaderDialect::fromName(this->choice.name, dialect)) {
    why = this->choice.why;
  } else {
    dialect = ShaderDialect::recognise(this->fragment.text(), why);
  }
}

std::vector<std::string> UserShader::getFiles() const {
  // Fragment files come first, then vertex files; a file that both sources include appears twice.
  std::vector<std::string> files = fragment.files;
  files.insert(files.end(), vertex.files.begin(), vertex.files.end());
  return files;
}

UserShader UserShader::withFiles(ShaderSource newFragment, ShaderSource newVertex) const {
  return UserShader(std::move(newFragment), std::move(newVertex), choice, pass);
}

UserShader UserShader::asPass(const std::string& label, ofPassWrapping wrapping) const {
  UserShader passShader(fragment, vertex, choice, std::move(wrapping));
  // A source made by fromText, or one never read, has no files, so an entry is added for the label
  // to replace.
  if (passShader.fragment.files.empty()) passShader.fragment.files.emplace_back();
  passShader.fragment.files.front() = label;
  return passShader;
}

bool UserShader::build(ofShader& shader, bool es300Context, std::string& failure) const {
  ofLogNotice("UserShader") << fragment.name() << ": " << ShaderDialect::name(dialect)
                            << " dialect (" << why << ")";
  const std::string vertexVersion = ShaderDialect::declaredVersion(vertex);
  // With no vertex file there is no user vertex stage that could be GLSL ES 1.00, so this is false
  // and the built-in vertex is picked to match the wrapped fragment.
  const bool es100Vertex =
      !vertex.files.empty() && (vertexVersion.empty() || vertexVersion == "100");
  const ofWrappedShader wrapped =
      ShaderDialect::wrapFragment(dialect, fragment, es300Context, es100Vertex, pass);
  if (!wrapped.refusal.empty()) {
    ofLogError("UserShader") << wrapped.refusal;
    failure = wrapped.refusal + "\n";
    return false;
  }
  bool compiled =
      vertex.files.empty()
          ? shader.setupShaderFromSource(GL_VERTEX_SHADER,
                                         ShaderDialect::builtInVertex(dialect, wrapped.es300, pass.canvas))
          : shader.setupShaderFromSource(GL_VERTEX_SHADER, vertex.text(), originOf(vertex));
  // The fragment stage is set up even when the vertex stage failed, because the call comes before
  // `&& compiled`; so both stages report their errors.
  compiled =
      shader.setupShaderFromSource(GL_FRAGMENT_SHADER, wrapped.source, wrapped.origin) && compiled;
  // A stage that does not compile has said why; a link would only add "program lacks a
  // fragment shader".
  if (compiled || linkAlways) shader.linkProgram();
  GLint linked = GL_FALSE;
  // With no program object, `linked` stays GL_FALSE and the failure report is returned.
  if (shader.getProgram() != 0) glGetProgramiv(shader.getProgram(), GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    failure = shader.getFailureReport();
    if (dialect == ofShaderDialect::Shadertoy && !es300Context) {
      ofLogNotice("UserShader") << fragment.name()
                                << ": compiled as GLSL ES 1.00; Shadertoy writes GLSL ES 3.00, "
                                   "which this OpenGL ES 2.0 context lacks";
    }
    return false;
  }
  // Uniforms are checked only when a dialect was named in `choice`.
  if (!choice.name.empty()) warnOfUnsetUniforms(shader.getProgram());
  return true;
}

void UserShader::warnOfUnsetUniforms(GLuint program) const {
  std::string unset;
  ofShaderDialect owner = dialect;
  const ProgramUniforms declared(program);
  // A uniform is listed when this dialect does not feed it but some other dialect does. `owner`
  // ends as the dialect of the last uniform listed, and the message names that one dialect for all
  // of them.
  for (const ProgramUniforms::Uniform& uniform : declared.all()) {
    ofShaderDialect other = dialect;
    if (DialectUniforms::feeds(dialect, uniform.name.c_str()) ||
        !DialectUniforms::otherDialectFeeding(dialect, uniform.name.c_str(), other)) {
      continue;
    }
    unset += (unset.empty() ? "" : ", ") + uniform.name;
    owner = other;
  }
  if (unset.empty()) return;
  ofLogWarning("UserShader") << fragment.name() << " uses " << unset << ", "
                             << ShaderDialect::name(owner) << "'s uniforms, which the "
                             << ShaderDialect::name(dialect) << " dialect (" << why
                             << ") does not set; they stay 0 unless --uniforms feeds them";
}

std::string UserShader::describeContext(bool es300Context, bool onlyGLES2) {
  if (es300Context) return "OpenGL ES 3 context: shaders in GLSL ES 3.00 and 1.00 run";
  return std::string("OpenGL ES 2.0 context (") +
         (onlyGLES2 ? "LEDGLOW_GLES=2" : "the display offers no OpenGL ES 3") +
         "): shaders in GLSL ES 1.00 run, GLSL ES 3.00 ones are refused";
}
