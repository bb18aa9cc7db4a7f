// ProgramUniforms: the active uniforms of a linked program (name, type, array size, location),
// listed once after a link and looked up by name, for the pieces of the player that feed a
// program what it declares in the type it declared. Never used per frame.
#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <vector>

class ProgramUniforms {
 public:
  struct Uniform {
    std::string name;  // an array's without its "[0]"
    GLenum type = 0;
    GLint size = 1;  // elements of an array
    GLint location = -1;
  };

  explicit ProgramUniforms(GLuint program);

  // The uniform `name`, or null when the program does not use one of that name.
  const Uniform* find(const std::string& name) const;
  const std::vector<Uniform>& all() const { return uniforms; }

  // The GLSL name of a uniform type ("float", "vec3", "sampler2D", ...), for messages.
  static const char* typeName(GLenum type);

 private:
  std::vector<Uniform> uniforms;
};
