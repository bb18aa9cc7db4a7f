// CheckOptions: --check, in the command line's "Shader" group: read everything the line names,
// compile and link without a display, say what is wrong, exit (ShaderCheck).
#pragma once

class CommandLine;
struct LiveSettings;

struct CheckSettings {
  bool requested = false;
};

void addCheckOptions(CommandLine& line, CheckSettings& check, const LiveSettings& live);
