/*
 * Reads a shader file the user named, whole, and rejects it with one "path: why" line when the
 * read fails, when it holds only white space, or when it holds control bytes. `text` is set only
 * on success.
 */
#include "ShaderFile.h"

#include <algorithm>

#include "ofFileUtils.h"

namespace {

// Control characters other than the white space a source may hold mean a binary file.
bool isText(const char* text, size_t size) {
  // Only bytes below 0x20 are tested, so 0x7F and UTF-8 bytes of 0x80 and up pass as text.
  return std::none_of(text, text + size, [](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
           byte != '\v';
  });
}

}  // namespace

bool ShaderFile::read(const std::string& path, std::string& text, std::string& error) {
  ofBuffer buffer;
  std::string problem;
  if (ofReadWholeFile(path, OF_MAX_TEXT_FILE_SIZE, buffer, problem) != ofFileReadStatus::Read) {
    error = path + ": " + problem;
    return false;
  }
  const std::string content(buffer.getBinaryBuffer(), buffer.size());
  // A file of only "\n\n" passes isText, so this check alone reports it as empty.
  if (content.find_first_not_of(" \t\r\n\f\v") == std::string::npos) {
    error = path + ": is empty";
    return false;
  }
  if (!isText(content.data(), content.size())) {
    error = path + ": is not a text file";
    return false;
  }
  text = content;
  return true;
}
