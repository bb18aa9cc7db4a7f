/*
 * Reads a shader file into one flat list of lines, putting each #include "file" line's file in its
 * place. Every line keeps its file's index in `files` and its own line number there, for compiler
 * messages. IncludeReader does the recursion: add() reads one file and passes each include line to
 * include(). include() resolves the path beside the includer, refuses loops, skips files already
 * read, enforces kMaxDepth and kMaxFiles, then calls add() again, while add() enforces kMaxBytes.
 * ShaderSource::read fills a local copy and moves it out only on success.
 */
#include "ShaderSource.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <sstream>

#include "ShaderFile.h"

namespace {

// `included` as seen from the file `from`: beside it, unless it is absolute.
std::string besides(const std::string& from, const std::string& included) {
  // For example, from "shaders/a.frag" the name "../lib/n.glsl" gives "lib/n.glsl".
  if (!included.empty() && included[0] == '/') return included;
  const std::filesystem::path folder = std::filesystem::path(from).parent_path();
  return (folder / included).lexically_normal().string();
}

// The file's one name whatever path leads to it (links, "..", "./"); empty if it has none.
std::string identityOf(const std::string& path) {
  // realpath fails for a missing file, giving "". include() lets "" match nothing, so add() then
  // reports the read error.
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

class IncludeReader {
 public:
  IncludeReader(ShaderSource& source, std::string& error, std::string& missing)
      : source(source), error(error), missing(missing) {}

  // Adds the lines of the file at `path`, files[file] in messages, at `depth`.
  bool add(const std::string& path, int file, int depth);

 private:
  bool fail(const std::string& where, const std::string& why) {
    error = where + ": " + why;
    return false;
  }
  // Adds the file named by an #include (`written`, on line `number` of files[file], which was read
  // from `path`).
  bool include(const std::string& path, int file, int number, const std::string& written,
               int depth);

  ShaderSource& source;
  std::string& error;
  std::string& missing;
  // Pushed by add() right after a file is read, so identities[i] belongs to files[i].
  std::vector<std::string> identities;  // of files, in the same order
  std::vector<int> open;                // the files being added, outermost first
  // Counts the text of every file read, across the whole recursion.
  size_t bytes = 0;
  bool fileItselfFailed = false;  // the error is about the file add() was given, not an include
};

bool IncludeReader::add(const std::string& path, int file, int depth) {
  const std::string name = source.files[static_cast<size_t>(file)];
  std::string text, problem;
  if (!ShaderFile::read(path, text, problem)) {
    struct stat info = {};
    // `missing` names the file only when it does not exist, as opposed to other read errors.
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT) missing = name;
    fileItselfFailed = true;
    // Strips ShaderFile's "path: " so the message names the file as the user wrote it, for example
    // "show.frag: is empty".
    return fail(name, problem.substr(path.size() + 2));  // ShaderFile says "path: why"
  }
  // The limit is checked after a file is read whole, so the file that passes it is read before
  // being refused.
  bytes += text.size();
  if (bytes > ShaderSource::kMaxBytes) {
    fileItselfFailed = true;
    return fail(name, "the shader and its includes pass " +
                          std::to_string(ShaderSource::kMaxBytes) + " bytes together");
  }
  identities.push_back(identityOf(path));
  open.push_back(file);
  // Matched against the line with comments blanked, so a commented-out #include is kept as an
  // ordinary line. A real #include line adds no line of its own; the included lines take its
  // place.
  static const std::regex directive("\\s*#\\s*include\\b(.*)");
  static const std::regex quoted("\\s*\"([^\"]+)\"\\s*");
  std::istringstream in(text);
  bool inComment = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    number++;
    const std::string code = ShaderSource::withoutComments(line, inComment);
    std::smatch includeLine, includedFile;
    if (!std::regex_match(code, includeLine, directive)) {
      source.lines.push_back({line, file, number});
      continue;
    }
    const std::string argument = includeLine[1];
    if (!std::regex_match(argument, includedFile, quoted)) {
      return fail(name + ":" + std::to_string(number),
                  "#include takes a file in double quotes: #include \"file\"");
    }
    if (!include(path, file, number, includedFile[1], depth)) return false;
  }
  // Popped only on success; after a failure the reader is not used again.
  open.pop_back();
  return true;
}

bool IncludeReader::include(const std::string& path, int file, int number,
                            const std::string& written, int depth) {
  const std::string& includer = source.files[static_cast<size_t>(file)];
  const std::string where =
      includer + ":" + std::to_string(number) + ": #include \"" + written + "\"";
  // One path reads from disk beside the real path, the other names the file beside the display
  // name. For example, with show.frag read from "/tmp/x/show.frag", "n.glsl" is read from
  // "/tmp/x/n.glsl" and named "n.glsl".
  const std::string includedPath = besides(path, written);
  const std::string includedName = besides(includer, written);
  const std::string identity = identityOf(includedPath);
  // A file that is still open is a loop; the chain lists the open files outermost first, for
  // example "a.frag -> b.glsl -> a.frag".
  for (int each : open) {
    if (identity.empty() || identities[static_cast<size_t>(each)] != identity) continue;
    std::string chain;
    for (int opened : open) chain += source.files[static_cast<size_t>(opened)] + " -> ";
    return fail(where, "an include loop (" + chain + includedName + ")");
  }
  // A file read before but no longer open is skipped, so each file's lines appear once.
  if (!identity.empty() &&
      std::find(identities.begin(), identities.end(), identity) != identities.end()) {
    return true;  // included already: once is enough
  }
  // The top file is depth 0.
  if (depth + 1 > ShaderSource::kMaxDepth) {
    return fail(where,
                "more than " + std::to_string(ShaderSource::kMaxDepth) + " levels of #include");
  }
  // The count includes the top file.
  if (source.files.size() >= ShaderSource::kMaxFiles) {
    return fail(where, "more than " + std::to_string(ShaderSource::kMaxFiles) + " files");
  }
  // Pushed before add(), which looks its name up in files.
  source.files.push_back(includedName);
  if (add(includedPath, static_cast<int>(source.files.size()) - 1, depth + 1)) return true;
  // Only a failure of the included file itself gets this include's place as a prefix:
  // "show.frag:3: #include \"n.glsl\": n.glsl: is empty". Clearing the flag keeps outer includes
  // from adding their own place too.
  if (fileItselfFailed) {  // said from the #include that asked for it
    error = where + ": " + error;
    fileItselfFailed = false;
  }
  return false;
}

}  // namespace

const std::string& ShaderSource::name() const {
  // A static empty string, so the returned reference stays valid when there are no files.
  static const std::string none;
  return files.empty() ? none : files.front();
}

std::string ShaderSource::text() const {
  std::string joined;
  // Each line gets a "\n", so a last line without one gains it.
  for (const Line& line : lines) joined += line.text + "\n";
  return joined;
}

bool ShaderSource::read(const std::string& path, const std::string& name, ShaderSource& source,
                        std::string& error, std::string& missing) {
  ShaderSource read;
  read.files.push_back(name);
  // Cleared first so that a value left from an earlier call does not remain.
  missing.clear();
  IncludeReader reader(read, error, missing);
  if (!reader.add(path, 0, 0)) return false;
  source = std::move(read);
  return true;
}

bool ShaderSource::read(const std::string& path, ShaderSource& source, std::string& error) {
  std::string missing;
  // The path also serves as the name in messages.
  return read(path, path, source, error, missing);
}

ShaderSource ShaderSource::fromText(const std::string& name, const std::string& text) {
  ShaderSource source;
  source.files.push_back(name);
  std::istringstream in(text);
  int number = 0;
  // No #include is followed here; every line belongs to file 0, numbered from 1.
  for (std::string line; std::getline(in, line);) source.lines.push_back({line, 0, ++number});
  return source;
}

std::string ShaderSource::withoutComments(const std::string& line, bool& inBlockComment) {
  std::string code = line;
  for (size_t i = 0; i < code.size(); i++) {
    if (inBlockComment) {
      if (code.compare(i, 2, "*/") == 0) {
        code[i] = code[i + 1] = ' ';
        i++;
        inBlockComment = false;
      } else {
        code[i] = ' ';
      }
    } else if (code.compare(i, 2, "//") == 0) {
      code.resize(i);
    } else if (code.compare(i, 2, "/*") == 0) {
      code[i] = code[i + 1] = ' ';
      i++;
      inBlockComment = true;
    }
  }
  return code;
}
