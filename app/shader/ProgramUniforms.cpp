/*
 * Lists a linked program's active uniforms once, at construction, asking GL for each one's name,
 * type, array size and location, and keeps them in GL's index order. find() then looks them up by
 * name, and typeName() turns a type into words for messages.
 */
#include "ProgramUniforms.h"

ProgramUniforms::ProgramUniforms(GLuint program) {
  GLint active = 0, longest = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  // Sized to the longest name GL reports plus one for the terminator; `length` then comes back
  // without the terminator.
  std::vector<GLchar> name(static_cast<size_t>(longest) + 1);
  for (GLint index = 0; index < active; index++) {
    Uniform uniform;
    GLsizei length = 0;
    glGetActiveUniform(program, static_cast<GLuint>(index), static_cast<GLsizei>(name.size()),
                       &length, &uniform.size, &uniform.type, name.data());
    uniform.name.assign(name.data(), static_cast<size_t>(length));
    // An array comes back as "lights[0]"; cutting at the bracket stores "lights", so
    // find("lights") matches it.
    const size_t bracket = uniform.name.find('[');
    if (bracket != std::string::npos) uniform.name.resize(bracket);
    // The location is asked for again under the stripped name, which for an array gives element
    // 0's.
    uniform.location = glGetUniformLocation(program, uniform.name.c_str());
    uniforms.push_back(uniform);
  }
}

// A linear search that returns the first match. The pointer stays valid as long as this object,
// since `uniforms` is only filled in the constructor.
const ProgramUniforms::Uniform* ProgramUniforms::find(const std::string& name) const {
  for (const Uniform& uniform : uniforms) {
    if (uniform.name == name) return &uniform;
  }
  return nullptr;
}

const char* ProgramUniforms::typeName(GLenum type) {
  switch (type) {
    case GL_FLOAT:
      return "float";
    case GL_FLOAT_VEC2:
      return "vec2";
    case GL_FLOAT_VEC3:
      return "vec3";
    case GL_FLOAT_VEC4:
      return "vec4";
    case GL_INT:
      return "int";
    case GL_INT_VEC2:
      return "ivec2";
    case GL_INT_VEC3:
      return "ivec3";
    case GL_INT_VEC4:
      return "ivec4";
    case GL_BOOL:
      return "bool";
    case GL_FLOAT_MAT2:
      return "mat2";
    case GL_FLOAT_MAT3:
      return "mat3";
    case GL_FLOAT_MAT4:
      return "mat4";
    case GL_SAMPLER_2D:
      return "sampler2D";
    case GL_SAMPLER_CUBE:
      return "samplerCube";
    // Types not listed still give words that fit into a message.
    default:
      return "another type";
  }
}
