// LiveOptions: the "Live" group of the command line: rebuilding the shader when its files are
// saved (--watch, ShaderWatch) and values fed from outside while it runs (--uniforms,
// UniformFeed). Both need a shader to play.
#pragma once

#include <string>

class CommandLine;
struct ShaderSettings;

struct LiveSettings {
  bool watch = false;    // rebuild the shader when its files are saved
  std::string uniforms;  // a file, a FIFO or "-" (standard input) of name,v1[,v2..] lines
};

void addLiveOptions(CommandLine& line, LiveSettings& live, const ShaderSettings& shader);
