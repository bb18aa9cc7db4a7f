/*
 * Reads a uniform's current values back from the linked program. Both functions use a zeroed
 * four-value buffer and copy its first `count` entries.
 */
#include "UniformValues.h"

std::vector<float> uniformFloats(GLuint program, const char* name, int count) {
  const GLint location = glGetUniformLocation(program, name);
  // -1 is GL's answer for a name the program does not use, so the result is empty rather than
  // zeros.
  if (location < 0) return {};
  GLfloat read[4] = {};
  glGetUniformfv(program, location, read);
  return std::vector<float>(read, read + count);
}

std::vector<int> uniformInts(GLuint program, const char* name, int count) {
  const GLint location = glGetUniformLocation(program, name);
  if (location < 0) return {};
  GLint read[4] = {};
  glGetUniformiv(program, location, read);
  return std::vector<int>(read, read + count);
}
