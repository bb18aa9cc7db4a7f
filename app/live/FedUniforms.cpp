/*
 * Keeps the uniform values that arrive in lines, by name, and sets them on the linked program
 * every frame. take merges incoming values, and locate re-resolves every name when a new program
 * links. check decides whether a value can be set and logs a refusal once. feed issues the
 * glUniform calls, and anyRefused reports whether anything was refused.
 */
#include "FedUniforms.h"

#include <cstring>

#include "DialectUniforms.h"
#include "ProgramUniforms.h"
#include "UniformFeed.h"
#include "ofLog.h"

namespace {

// How many values a float uniform of `type` takes; 0 for the types a line cannot set.
int valuesOf(GLenum type) {
  switch (type) {
    case GL_FLOAT:
      return 1;
    case GL_FLOAT_VEC2:
      return 2;
    case GL_FLOAT_VEC3:
      return 3;
    case GL_FLOAT_VEC4:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

// values never grows past kMaxNames, so reserving once means it never reallocates.
FedUniforms::FedUniforms() { values.reserve(UniformFeed::kMaxNames); }

void FedUniforms::locate(GLuint linked, const std::string& name, ofShaderDialect shaderDialect) {
  program = linked;
  shaderName = name;
  dialect = shaderDialect;
  const ProgramUniforms declared(program);
  for (Fed& fed : values) {
    lookUp(fed, declared);
    // told is reset so that each new program gets its own message for a value it refuses.
    fed.told = false;
    check(fed);
  }
}

void FedUniforms::lookUp(Fed& fed, const ProgramUniforms& declared) {
  const ProgramUniforms::Uniform* uniform = declared.find(fed.value.name);
  // An array gets location -1 and type 0, so check treats it as a name the program does not use.
  const bool single = uniform != nullptr && uniform->size == 1;  // arrays are not fed
  fed.location = single ? uniform->location : -1;
  fed.type = single ? uniform->type : 0;
}

void FedUniforms::take(const std::vector<UniformLine::Value>& incoming) {
  for (const UniformLine::Value& value : incoming) {
    Fed* known = nullptr;
    for (Fed& fed : values) {
      if (std::strcmp(fed.value.name, value.name) == 0) known = &fed;
    }
    if (known == nullptr) {
      if (values.size() == UniformFeed::kMaxNames) {
        if (!toldTooMany) {
          ofLogError("FedUniforms")
              << "uniforms: " << UniformFeed::kMaxNames << " names are fed already; " << value.name
              << " and any other new name are ignored";
        }
        toldTooMany = true;
        // Once the cap is reached every new name is dropped, and the error is logged only the
        // first time.
        continue;
      }
      values.emplace_back();
      known = &values.back();
      known->value = value;
      // A new name: looked up once, in the program that is drawing.
      if (program != 0) lookUp(*known, ProgramUniforms(program));
    }
    const bool wasUsable = known->usable;
    known->value = value;
    if (program == 0) continue;  // nothing linked yet: checked when something is
    // A value that was usable and still has the count its type wants is not checked again, so a
    // steady feed costs no lookups.
    if (!wasUsable || known->value.count != valuesOf(known->type)) check(*known);
  }
}

void FedUniforms::check(Fed& fed) {
  const char* name = fed.value.name;
  const int wanted = valuesOf(fed.type);
  // A value is usable only when the dialect does not set the name itself, the type is float or
  // vec2..vec4, and the value count matches that type.
  fed.usable = !DialectUniforms::feeds(dialect, name) && wanted != 0 && wanted == fed.value.count;
  if (fed.usable) {
    fed.told = false;
    return;
  }
  // told keeps a refusal from being logged on every line until the value becomes usable or a new
  // program links.
  if (fed.told) return;
  fed.told = true;
  if (DialectUniforms::feeds(dialect, name)) {
    ofLogError("FedUniforms") << "uniforms: " << name << " is set every frame by the "
                              << ShaderDialect::name(dialect) << " dialect; not set";
  } else if (fed.type == 0) {
    ofLogWarning("FedUniforms") << "uniforms: " << shaderName << " does not use a uniform " << name
                                << "; its value is kept for a later version";
  } else if (wanted == 0) {
    ofLogError("FedUniforms") << "uniforms: " << name << ": " << ProgramUniforms::typeName(fed.type)
                              << " in " << shaderName
                              << "; only float and vec2..vec4 uniforms can be fed";
  } else {
    ofLogError("FedUniforms") << "uniforms: " << name << ": " << ProgramUniforms::typeName(fed.type)
                              << " in " << shaderName << ", " << wanted << " values, not "
                              << fed.value.count << "; not set";
  }
}

// glUniform acts on the program in use, so this must run while the linked program is bound;
// refused values are skipped.
void FedUniforms::feed() const {
  for (const Fed& fed : values) {
    if (!fed.usable) continue;
    const float* v = fed.value.values;
    switch (fed.value.count) {
      case 1:
        glUniform1f(fed.location, v[0]);
        break;
      case 2:
        glUniform2f(fed.location, v[0], v[1]);
        break;
      case 3:
        glUniform3f(fed.location, v[0], v[1], v[2]);
        break;
      case 4:
        glUniform4f(fed.location, v[0], v[1], v[2], v[3]);
        break;
    }
  }
}

bool FedUniforms::anyRefused() const {
  for (const Fed& fed : values) {
    // A name the program simply does not use is only warned about and does not count as refused.
    if (!fed.usable && (fed.type != 0 || DialectUniforms::feeds(dialect, fed.value.name))) {
      return true;
    }
  }
  return toldTooMany;
}
