/*
 * Registers --watch and --uniforms in the Live group, writing into `live`, and adds a check run
 * after parsing that refuses either option when no user fragment shader will play; an empty string
 * means no fault.
 */
#include "LiveOptions.h"

#include "CommandLine.h"
#include "ShaderOptions.h"

void addLiveOptions(CommandLine& line, LiveSettings& live, const ShaderSettings& shader) {
  OptionGroup group = line.group("Live");
  group.flag("--watch", live.watch,
             "Rebuild the shader when its files are saved; errors show on the picture");
  group
      .option("--uniforms", live.uniforms,
              "Lines name,v1[,v2[,v3[,v4]]] from a file, a FIFO or - (standard input)")
      .typeName("FILE");
  // The check captures `line` and `shader` by reference, so both must outlive parsing.
  line.settleAfterParsing([&line, &shader]() -> std::string {
    for (const char* option : {"--watch", "--uniforms"}) {
      if (line.given(option) && !shader.playsUserShader()) {
        return std::string(option) + " needs a fragment shader";
      }
    }
    return "";
  });
}
