// UniformValues: what a linked program holds for a uniform, read back from GL, for the tests of
// the pieces that set them: `count` values of a float type (float, vec2..vec4, an array's
// element "name[1]") or of an int type (int, ivec2..ivec4, a sampler's unit); none for a name
// the program does not use. Needs the program's context current.
#pragma once

#include <GLES2/gl2.h>

#include <vector>

std::vector<float> uniformFloats(GLuint program, const char* name, int count);
std::vector<int> uniformInts(GLuint program, const char* name, int count);
