// FedUniforms: the values --uniforms brought, held by the frame loop and set on the user's
// program every frame from the one after they came, and on every program a save builds later.
// Each name is checked against the program once: a uniform it does not use, one that is not a
// float or vec2..vec4 of as many values as the line gave, or one the dialect sets every frame,
// is said once (until its next good value or the next build) and not set.
// Limits: UniformFeed::kMaxNames names in all; the ones after are refused with a line.
#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "ProgramUniforms.h"
#include "ShaderDialect.h"
#include "UniformLine.h"

class FedUniforms {
 public:
  FedUniforms();

  // A newly linked program (`shaderName` for messages): the known names are looked up in it.
  void locate(GLuint program, const std::string& shaderName, ofShaderDialect dialect);
  // Values that came from the feed.
  void take(const std::vector<UniformLine::Value>& values);
  // Sets every usable value; the program must be in use.
  void feed() const;
  // Whether a value was refused for the program in use: one of another type or size, or one its
  // dialect sets (a name the program does not use is not refused: a later version may).
  bool anyRefused() const;

 private:
  struct Fed {
    UniformLine::Value value;
    GLint location = -1;
    GLenum type = 0;  // as the program declares it; 0: it does not use the name
    bool usable = false;
    bool told = false;  // why it is not usable was said
  };

  void lookUp(Fed& fed, const ProgramUniforms& declared);
  void check(Fed& fed);

  std::vector<Fed> values;
  GLuint program = 0;
  std::string shaderName;
  ofShaderDialect dialect = ofShaderDialect::Ledglow;
  bool toldTooMany = false;
};
