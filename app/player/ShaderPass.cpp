#include "ShaderPass.h"

void ShaderPass::use(const ofShader& program, ofShaderDialect dialect, int freeUnit,
                     const std::string& shaderName) {
  shader = program;
  GLint status = GL_FALSE;
  if (shader.getProgram() != 0) glGetProgramiv(shader.getProgram(), GL_LINK_STATUS, &status);
  const GLuint linked = status == GL_TRUE ? shader.getProgram() : 0;
  if (linked == 0) return;  // held, not drawn: a program that failed, until one that works
  yDown = dialect == ofShaderDialect::Ledglow;
  uniforms.locate(linked, dialect);
  quad.locate(linked, yDown);
  // Only GLSL sandbox names the frame before; a sampler of that name elsewhere is the user's.
  previous.locate(dialect == ofShaderDialect::GlslSandbox ? linked : 0, "backbuffer", freeUnit,
                  shaderName);
}

void ShaderPass::begin(const DialectUniforms::Frame& frame) {
  shader.begin();
  uniforms.feed(frame);
}

void ShaderPass::end(const DialectUniforms::Frame& frame, double viewWidth, double viewHeight) {
  // After the caller's pictures, which point every sampler they do not fill at an empty unit.
  const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
  previous.bind(width, height);
  if (frame.canvas.given()) quad.mapTexcoords(frame.canvas.unitsFrom(width, height, yDown));
  quad.draw(static_cast<float>(viewWidth), static_cast<float>(viewHeight));
  previous.keep();
  shader.end();
}
