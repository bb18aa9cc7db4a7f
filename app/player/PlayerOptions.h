// PlayerOptions: the "Player" group of the command line: the pictures a shader samples, the
// passes of a multipass Shadertoy shader given in files of their own, the folder of an export's
// pictures, the buffers' sizes, and the pointer. Each needs a shader to play.
#pragma once

#include <string>
#include <vector>

class CommandLine;
struct ShaderSettings;

struct PlayerSettings {
  std::vector<std::string> textures;  // NAME=FILE[:settings] (TextureSpec)
  // Shadertoy's buffers in files of their own (A=FILE) and what each pass's channels read
  // (PASS:N=SOURCE[:settings]), the folder of a Shadertoy export's pictures, the buffers' sizes
  // as fractions of the picture ([NAME=]SCALE).
  std::vector<std::string> buffers;
  std::vector<std::string> channels;
  std::string media;
  std::vector<std::string> bufferScales;
  bool mouse = false;  // the mouse uniforms follow the pointer
};

void addPlayerOptions(CommandLine& line, PlayerSettings& player, const ShaderSettings& shader);
