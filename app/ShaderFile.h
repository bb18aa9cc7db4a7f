// ShaderFile: the text of a shader file the user named, read once with every check a user's
// mistake needs: it exists, is a regular file (after links), can be read, is not empty, holds
// text and is no larger than any real shader. On failure, why, as one line that names the file.
#pragma once

#include <cstddef>
#include <string>

class ShaderFile {
 public:
  // Far above any real shader; a file larger than this is a mistake (or /dev/zero).
  static constexpr size_t maxBytes = 4 * 1024 * 1024;

  // Reads `path`; false with `error` set ("show.frag: No such file or directory") on failure.
  static bool read(const std::string& path, std::string& text, std::string& error);
};
