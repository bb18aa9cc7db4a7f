/*
 * Registers the "Shader" option group and binds each option straight to a ShaderSettings field. It
 * adds a check that runs after parsing: it merges the positional shader into fragmentFile, refuses
 * options that need a fragment shader, and reads LEDGLOW_GLES. The check holds `shader` by
 * reference, so the settings must outlive parsing.
 */
#include "ShaderOptions.h"

#include <memory>

#include "CommandLine.h"

void addShaderOptions(CommandLine& line, ShaderSettings& shader) {
  OptionGroup group = line.group("Shader");
  // The shader may be given as the first argument or with --frag, not both.
  auto positional = std::make_shared<std::string>();
  OptionForm given = group.option("shader", *positional, "Fragment shader to show (same as --frag)")
                         .typeName("FILE");
  group.option("--frag", shader.fragmentFile, "Fragment shader to show")
      .typeName("FILE")
      .excludes(given);
  group
      .option("--vert", shader.vertexFile,
              "Vertex shader (default: one that passes the rectangle through)")
      .typeName("FILE");
  group
      .option("--dialect", shader.dialect,
              "Uniforms, entry point and y direction of the shader (default: recognised "
              "from the source)")
      .typeName("NAME")
      .oneOf({"glslsandbox", "shadertoy", "glslviewer", "ledglow"});
  group.flag("--strict", shader.strict,
             "A shader that fails at start ends the program with status 1");
  line.describeEnvironment(
      "LEDGLOW_GLES=2 keeps a shader to OpenGL ES 2.0 (GLSL ES 3.00 shaders are then refused), "
      "as on a Raspberry Pi 3 or older");

  line.settleAfterParsing([&shader, positional]() -> std::string {
    // A non-empty positional value replaces fragmentFile. This runs before the checks below, so
    // "show.frag --vert v.vert" passes them.
    if (!positional->empty()) shader.fragmentFile = *positional;
    if (!shader.vertexFile.empty() && shader.fragmentFile.empty()) {
      return "--vert needs a fragment shader too";
    }
    if (!shader.dialect.empty() && shader.fragmentFile.empty()) {
      return "--dialect needs a fragment shader";
    }
    // With LEDGLOW_GLES unset, onlyGLES2 keeps its value, false by default. "3" sets it false, "2"
    // sets it true, and any other value is an error.
    if (const char* gles = CommandLine::environment("LEDGLOW_GLES")) {
      const std::string version = gles;
      if (version != "2" && version != "3") {
        return "LEDGLOW_GLES=" + version +
               " is not 2 (OpenGL ES 2.0 only) or 3 (OpenGL ES 3 where the display offers it)";
      }
      shader.onlyGLES2 = version == "2";
    }
    // Empty when every check passes; each failure returns its message instead.
    return "";
  });
}
