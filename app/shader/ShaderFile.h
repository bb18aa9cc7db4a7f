// ShaderFile: the text of a shader file the user named, read once with every check a user's
// mistake needs: it exists, is a regular file (after links), can be read, is no larger than any
// real shader (ofReadWholeFile with OF_MAX_TEXT_FILE_SIZE), is not empty and holds text. On
// failure, why, as one line that names the file.
#pragma once

#include <string>

class ShaderFile {
 public:
  // Reads `path`; false with `error` set ("show.frag: No such file or directory") on failure.
  static bool read(const std::string& path, std::string& text, std::string& error);
};
