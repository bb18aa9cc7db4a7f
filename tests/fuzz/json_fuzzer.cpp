// json_fuzzer: libFuzzer entry point for Shadertoy's exported JSON (ShadertoyExport) and the
// passes made of it (PassPlan, no GL). The harness traps when a refusal says nothing, when an
// acceptance comes with a problem, when a problem line does not name the file, or when an
// accepted export has passes that break its promises (buffers out of A to D or out of order, no
// Image last, channels out of 0 to 3, a buffer read that no pass writes). Crashes, leaks, deep
// recursion and out-of-bounds accesses are the sanitizers' part; memory stays within
// -rss_limit_mb.
// Logging is silenced: UserShader says which dialect each pass is in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PassPlan.h"
#include "ShadertoyExport.h"
#include "ofLog.h"

namespace {

const char* const kName = "fuzz.json";

bool namesTheFile(const std::vector<std::string>& problems) {
  for (const std::string& problem : problems) {
    if (problem.compare(0, std::string(kName).size(), kName) != 0) return false;
  }
  return true;
}

bool keepsItsPromises(const ShadertoyExport& shader) {
  if (shader.passes.empty() || shader.passes.back().buffer != -1) return false;
  std::vector<bool> written(ShadertoyExport::kBuffers, false);
  int last = -1;
  for (size_t i = 0; i + 1 < shader.passes.size(); i++) {
    const int buffer = shader.passes[i].buffer;
    if (buffer <= last || buffer >= ShadertoyExport::kBuffers) return false;
    written[static_cast<size_t>(buffer)] = true;
    last = buffer;
  }
  for (const ShadertoyExport::Pass& pass : shader.passes) {
    for (const ShadertoyExport::Input& input : pass.inputs) {
      if (input.channel < 0 || input.channel > 3) return false;
      if (input.kind == ShadertoyExport::Input::Kind::Buffer &&
          (input.buffer < 0 || input.buffer >= ShadertoyExport::kBuffers ||
           !written[static_cast<size_t>(input.buffer)])) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    ofSetLogLevel(OF_LOG_SILENT);
    return true;
  }();
  (void)silenced;

  const std::string text(reinterpret_cast<const char*>(data), size);
  ShadertoyExport shader;
  std::vector<std::string> problems;
  const bool read = ShadertoyExport::parse(kName, text, shader, problems);
  if (read != problems.empty() || !namesTheFile(problems)) __builtin_trap();
  if (!read) return 0;
  if (!keepsItsPromises(shader)) __builtin_trap();

  PassPlan::Recipe recipe;
  recipe.media = "media";
  PassPlan plan;
  problems.clear();
  const bool made = PassPlan::make(recipe, ShaderSource::fromText(kName, text), ShaderSource(), {},
                                   plan, problems);
  if (made != problems.empty()) __builtin_trap();
  if (made && (plan.passes.size() != shader.passes.size() || plan.screenPass().target != -1)) {
    __builtin_trap();
  }
  return 0;
}
