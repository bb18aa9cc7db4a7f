// ShaderSource: a shader file the user named, read with the files it includes, as lines that each
// know their file and their line there, so that the compiler's errors can name them.
// `#include "file"` is resolved against the folder of the file that holds it and replaced by that
// file's lines. Each file is read once: a second #include of it (two files that share a library)
// is left out, so include guards are not needed. Every file goes through ShaderFile's checks.
// An include loop, a missing or unreadable file, a malformed #include or one past a limit is one
// error that names the file and line of the #include. Lines inside /* */ comments are not
// directives.
// Limits: kMaxDepth levels of nesting, kMaxFiles files and kMaxBytes in all.
#pragma once

#include <string>
#include <vector>

struct ShaderSource {
  static constexpr int kMaxDepth = 16;
  static constexpr size_t kMaxFiles = 256;
  static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

  struct Line {
    std::string text;  // without its '\n'
    int file = 0;      // in files
    int number = 0;    // in that file, from 1
  };

  std::vector<std::string> files;  // [0]: the file itself, as named; then the included ones
  std::vector<Line> lines;

  // The file as named; empty for a source that was never read.
  const std::string& name() const;
  std::string text() const;

  // Reads `path` (called `name` in messages) and what it includes. False with `error` set, one
  // line naming the file (and the #include) at fault; `missing` is then the path of a file that
  // is not there, or empty when something else went wrong.
  static bool read(const std::string& path, const std::string& name, ShaderSource& source,
                   std::string& error, std::string& missing);
  static bool read(const std::string& path, ShaderSource& source, std::string& error);
  // A source of `text` alone, called `name`: no file is read, #include lines are kept as they
  // are.
  static ShaderSource fromText(const std::string& name, const std::string& text);

  // `line` without its comments (each replaced by a blank), given whether it starts inside a
  // /* */ comment, which is updated for the next line.
  static std::string withoutComments(const std::string& line, bool& inBlockComment);
};
