/*
 * Keeps a copy of the last frame for a program that samples it. locate() decides, once per
 * program, whether the sampler exists and which unit it uses. bind() reallocates the texture when
 * the frame size changes and binds it before drawing, and keep() copies the framebuffer into it
 * after drawing. While the sampler is negative, bind() and keep() do nothing.
 */
#include "PreviousFrame.h"

#include "ProgramUniforms.h"
#include "ofLog.h"

void PreviousFrame::locate(GLuint program, const char* name, int textureUnit,
                           const std::string& shaderName) {
  sampler = -1;
  if (program == 0) return;
  const ProgramUniforms uniforms(program);
  const ProgramUniforms::Uniform* declared = uniforms.find(name);
  if (declared == nullptr || declared->type != GL_SAMPLER_2D) return;
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
  // When the unit is beyond the GPU's count, `sampler` stays -1, so the frame is neither bound nor
  // kept.
  if (textureUnit >= units) {
    ofLogWarning("PreviousFrame") << shaderName << ": " << name << " reads black: the pictures "
                                  << "take every texture unit this GPU has (" << units << ")";
    return;
  }
  sampler = declared->location;
  unit = textureUnit;
}

void PreviousFrame::bind(int width, int height) {
  if (sampler < 0) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  // Reallocating only when the size changes means an unchanged size keeps the last frame's
  // picture.
  if (texture.width() != width || texture.height() != height) {
    texture.allocate(width, height, 4, nullptr);  // transparent black, as before any frame
    texture.setSampling(GL_CLAMP_TO_EDGE, GL_LINEAR);
  }
  glBindTexture(GL_TEXTURE_2D, texture.id());
  glUniform1i(sampler, unit);
  glActiveTexture(GL_TEXTURE0);
}

void PreviousFrame::keep() {
  if (sampler < 0) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture.id());
  // Copies from the origin of the framebuffer currently bound, at the texture's size, which bind()
  // made equal to the frame size.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, texture.width(), texture.height());
  glActiveTexture(GL_TEXTURE0);
}
