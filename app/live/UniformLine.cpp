/*
 * Parses one feed line of the form name,v1[,v2[,v3[,v4]]] into a Value, and quotes raw lines for
 * error messages. parse() checks that every byte is printable ASCII or a tab, splits the line at
 * commas, and checks the name with nameProblem(). It then reads each field as a double with
 * from_chars and narrows it to float. On any failure the caller's Value is left untouched, and
 * `why` names the first fault found.
 */
#include "UniformLine.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentifierChar(char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }

// [begin, end) without the blanks around it.
void trim(const char*& begin, const char*& end) {
  while (begin < end && isBlank(*begin)) begin++;
  while (end > begin && isBlank(end[-1])) end--;
}

// Why [begin, end) is not a uniform's name, or "". The line holds only printable ASCII and tabs
// by now, so the character named can be shown as it is.
std::string nameProblem(const char* begin, const char* end) {
  const size_t length = static_cast<size_t>(end - begin);
  if (length == 0) return "no uniform name before the first comma";
  // parse() copies the name into the Value only after this bound holds.
  if (length > UniformLine::kMaxName) {
    return "the name is longer than " + std::to_string(UniformLine::kMaxName) + " bytes";
  }
  if (!isIdentifierStart(*begin)) {
    return std::string("the name starts with '") + *begin + "': a name begins with a letter or '_'";
  }
  for (const char* c = begin; c < end; c++) {
    if (!isIdentifierChar(*c)) {
      return std::string("the name holds '") + *c + "': a name is letters, digits and '_'";
    }
  }
  return "";
}

}  // namespace

bool UniformLine::parse(const char* line, size_t length, Value& value, std::string& why) {
  // One trailing CR is left out, so CRLF input parses.
  const char* const lineEnd = line + length - (length > 0 && line[length - 1] == '\r');
  for (const char* c = line; c < lineEnd; c++) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    // Refuses bytes below 32 other than tab, and bytes of 127 and up; this also keeps the
    // characters that nameProblem() shows printable.
    if ((byte < 32 && *c != '\t') || byte >= 127) {
      why = "not text: it holds control or non-ASCII bytes";
      return false;
    }
  }
  // The first comma ends the name; a line without one has no value.
  const char* fieldEnd = static_cast<const char*>(std::memchr(line, ',', lineEnd - line));
  if (fieldEnd == nullptr) {
    why = "no value: the form is name,v1[,v2[,v3[,v4]]]";
    return false;
  }
  const char* nameBegin = line;
  const char* nameEnd = fieldEnd;
  trim(nameBegin, nameEnd);
  const size_t nameLength = static_cast<size_t>(nameEnd - nameBegin);
  const std::string problem = nameProblem(nameBegin, nameEnd);
  if (!problem.empty()) {
    why = problem;
    return false;
  }
  Value parsed;
  std::memcpy(parsed.name, nameBegin, nameLength);
  // Example: "speed, +1.5 ,2" gives the name speed and a count of 2, with values 1.5 and 2. Each
  // field is trimmed and a leading '+' skipped, and the loop stops after the field that reaches
  // lineEnd. A trailing comma makes an empty last field, which is reported as not a number.
  for (const char* field = fieldEnd + 1;; field = fieldEnd + 1) {
    fieldEnd = static_cast<const char*>(std::memchr(field, ',', lineEnd - field));
    if (fieldEnd == nullptr) fieldEnd = lineEnd;
    // The check comes before the field is read, so a fifth field fails whatever it holds.
    if (parsed.count == 4) {
      why = "more than 4 values";
      return false;
    }
    const char* begin = field;
    const char* end = fieldEnd;
    trim(begin, end);
    if (begin < end && *begin == '+') begin++;  // from_chars takes no '+'
    double number = 0;
    const std::from_chars_result read = std::from_chars(begin, end, number);
    const int position = parsed.count + 1;
    // The `read.ptr != end` test refuses trailing text such as "1.5x".
    if (begin == end || read.ec == std::errc::invalid_argument || read.ptr != end) {
      why = "value " + std::to_string(position) + " is not a number";
      return false;
    }
    // from_chars accepts "inf" and "nan", so the isfinite test is needed. A double such as 1e39
    // parses but exceeds the float range, and it is refused rather than narrowed.
    if (read.ec == std::errc::result_out_of_range || !std::isfinite(number) ||
        std::fabs(number) > std::numeric_limits<float>::max()) {
      why = "value " + std::to_string(position) + " is not a finite float";
      return false;
    }
    parsed.values[parsed.count++] = static_cast<float>(number);
    if (fieldEnd == lineEnd) break;
  }
  // `value` is written only on success.
  value = parsed;
  return true;
}

// Shows at most kMaxQuoted bytes between double quotes. A quote or a backslash gets a backslash
// before it, tab and CR become \t and \r, and other unprintable bytes become \x with two hex
// digits. A cut line is followed by its full length in bytes.
std::string UniformLine::quote(const char* line, size_t length) {
  static const char hex[] = "0123456789abcdef";
  std::string quoted = "\"";
  const size_t shown = length < kMaxQuoted ? length : kMaxQuoted;
  for (size_t i = 0; i < shown; i++) {
    const unsigned char byte = static_cast<unsigned char>(line[i]);
    if (byte == '"' || byte == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(byte);
    } else if (byte == '\t') {
      quoted += "\\t";
    } else if (byte == '\r') {
      quoted += "\\r";
    } else if (byte < 32 || byte >= 127) {
      quoted += "\\x";
      quoted += hex[byte >> 4];
      quoted += hex[byte & 15];
    } else {
      quoted += static_cast<char>(byte);
    }
  }
  quoted += '"';
  if (shown < length) quoted += "... (" + std::to_string(length) + " bytes)";
  return quoted;
}
