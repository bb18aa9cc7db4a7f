/*
 * Reads a user's shader file whole after checking, on the open descriptor, that it is a regular
 * file within maxBytes. It then refuses text of white space alone, or text with stray control
 * bytes. Each failure gives false with one message starting with the path; `text` is written only
 * on success.
 */
#include "ShaderFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ofUniqueFd.h"

namespace {

// Control characters other than the white space a source may hold mean a binary file.
bool isText(const std::string& text) {
  // Bytes from 0x80 up pass, so UTF-8 text is accepted.
  return std::none_of(text.begin(), text.end(), [](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
           byte != '\v';
  });
}

}  // namespace

bool ShaderFile::read(const std::string& path, std::string& text, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return false;
  };
  // Opened first and checked through the descriptor: what is read is what was checked.
  ofUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return fail(std::strerror(errno));
  struct stat info = {};
  if (fstat(fd.get(), &info) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return fail("is a folder, not a shader file");
  if (!S_ISREG(info.st_mode)) return fail("is not a regular file");
  if (static_cast<size_t>(info.st_size) > maxBytes) {
    return fail("is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB: not a shader");
  }
  std::string content(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t got = ::read(fd.get(), &content[done], content.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(std::strerror(errno));
    if (got == 0) break;  // shrank while being read
    done += static_cast<size_t>(got);
  }
  // Keeps only the bytes read when the file shrank; a file that grew is cut at its stat size.
  content.resize(done);
  if (content.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return fail("is empty");
  if (!isText(content)) return fail("is not a text file");
  text = std::move(content);
  return true;
}
