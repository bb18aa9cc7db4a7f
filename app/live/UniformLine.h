// UniformLine: one line of --uniforms, "name,v1[,v2[,v3[,v4]]]" (glslViewer's form): a uniform
// name and one to four finite numbers for a float or a vec2..vec4, with blanks allowed around
// each field and a '\r' before the newline. A line that is anything else is refused with the
// reason, and quoted safely for the message that says so. No allocation for a good line.
#pragma once

#include <cstddef>
#include <string>

class UniformLine {
 public:
  static constexpr size_t kMaxName = 63;         // the longest name taken
  static constexpr size_t kMaxQuoted = 60;       // bytes of a line shown in a message
  static constexpr size_t kMaxLineBytes = 1024;  // far above any real line

  struct Value {
    char name[kMaxName + 1] = {};
    int count = 0;  // 1..4
    float values[4] = {};
  };

  // Parses `line` (without its '\n'); false with `why` set when it is not a uniform line.
  static bool parse(const char* line, size_t length, Value& value, std::string& why);

  // The line in double quotes for a message: at most kMaxQuoted bytes of it, '"' and '\' and
  // every byte that is not printable ASCII escaped (\t, \r, \xNN), and "... (N bytes)" after
  // a line cut short. Never longer than about 4 * kMaxQuoted + 30.
  static std::string quote(const char* line, size_t length);
};
