#include "UserShader.h"

#include "ofLog.h"

namespace {

const char* const kPassThroughVertex =
    "attribute vec4 position;\n"
    "uniform mat4 modelViewMatrix;\n"
    "uniform mat4 projectionMatrix;\n"
    "void main() {\n"
    "  gl_Position = projectionMatrix * modelViewMatrix * position;\n"
    "}\n";

int countLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n');
}

}  // namespace

UserShader::UserShader(File fragment, File vertex, const std::string& dialectName)
    : fragment(std::move(fragment)), vertex(std::move(vertex)), dialectName(dialectName) {
  if (ShaderDialect::fromName(dialectName, dialect)) {
    why = "--dialect";
  } else {
    dialect = ShaderDialect::recognise(this->fragment.text, why);
  }
}

UserShader UserShader::withFiles(File newFragment, File newVertex) const {
  return UserShader(std::move(newFragment), std::move(newVertex), dialectName);
}

bool UserShader::build(ofShader& shader) const {
  ofLogNotice("UserShader") << fragment.name << ": " << ShaderDialect::name(dialect) << " dialect ("
                            << why << ")";
  const bool vertexCompiled =
      vertex.text.empty() ? shader.setupShaderFromSource(GL_VERTEX_SHADER, kPassThroughVertex)
                          : shader.setupShaderFromSource(GL_VERTEX_SHADER, vertex.text,
                                                         {vertex.name, 1, countLines(vertex.text)});
  const ofWrappedShader wrapped = ShaderDialect::wrapFragment(dialect, fragment.text);
  const bool fragmentCompiled =
      shader.setupShaderFromSource(GL_FRAGMENT_SHADER, wrapped.source,
                                   {fragment.name, wrapped.firstUserLine, wrapped.userLines});
  if (!(vertexCompiled && fragmentCompiled) && !linkAlways) return false;
  shader.linkProgram();
  GLint linked = GL_FALSE;
  if (shader.getProgram() != 0) glGetProgramiv(shader.getProgram(), GL_LINK_STATUS, &linked);
  return linked == GL_TRUE;
}
