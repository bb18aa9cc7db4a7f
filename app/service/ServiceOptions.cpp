/*
 * Registers the Service group on a command line: --fps, --frames limited to a range, --snapshot
 * checked by snapshotPathProblem, and --log-level limited to kLogLevels. A step that runs after
 * parsing fills in the log level from the option, then LEDGLOW_LOG, then the caller's default. An
 * unknown environment value is refused with a message. level() turns the chosen word into an
 * ofLogLevel.
 */
#include "ServiceOptions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "CommandLine.h"
#include "ofFileUtils.h"

namespace {

// The accepted words, shared by the option's allowed values and the LEDGLOW_LOG check.
const char* const kLogLevels[] = {"verbose", "notice", "warning", "error"};

// Why snapshots cannot go to `path`, or "": a mistake is status 2 now, not a picture lost at
// exit. A relative path is taken from the working directory, as the snapshot is.
std::string snapshotPathProblem(const std::string& path) {
  if (path.empty()) return "is empty: it names the PNG file to write";
  std::string problem;
  if (!ofFilePath::fitsSystemLimits(path, &problem)) return path + " " + problem;
  struct stat info;
  // A trailing slash names a folder even if nothing exists there yet; an existing folder is
  // refused as well.
  if (path.back() == '/' || (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
    return path + " is a folder, not a file";
  }
  const size_t slash = path.rfind('/');
  // The folder that will hold the file: "shot.png" gives ".", "/shot.png" gives "/", "out/a.png"
  // gives "out".
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  // The folder must already exist, while the file need not; strerror gives stat's reason.
  if (stat(folder.c_str(), &info) != 0) return "the folder " + folder + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  return "";
}

}  // namespace

ofLogLevel ServiceSettings::level() const {
  if (logLevel == "notice") return OF_LOG_NOTICE;
  if (logLevel == "warning") return OF_LOG_WARNING;
  if (logLevel == "error") return OF_LOG_ERROR;
  // Any other text falls through to verbose.
  return OF_LOG_VERBOSE;
}

void addServiceOptions(CommandLine& line, ServiceSettings& service,
                       std::function<std::string()> defaultLevel) {
  OptionGroup group = line.group("Service");
  group.flag("--fps", service.fps, "Log the frame rate every 2 seconds");
  group.option("--frames", service.frames, "Draw N frames, then exit with status 0")
      .typeName("N")
      .range(1, 1000000000);
  group
      .option("--snapshot", service.snapshot,
              "Write the picture to this PNG file after the last frame and at exit")
      .typeName("FILE")
      .check(snapshotPathProblem);
  group
      .option("--log-level", service.logLevel,
              "verbose (the LED display's default), notice (the player's), warning or "
              "error; also LEDGLOW_LOG")
      .typeName("LEVEL")
      .oneOf(std::vector<std::string>(std::begin(kLogLevels), std::end(kLogLevels)));
  line.describeEnvironment("LEDGLOW_LOG the log level");
  line.describeEnvironment("LEDGLOW_SNAPSHOT a PNG written at exit and on SIGUSR1");

  // Runs once parsing is done, so defaultLevel can depend on the rest of the line; "" means
  // settled, otherwise the text names what is wrong.
  line.settleAfterParsing([&service, defaultLevel]() -> std::string {
    if (!service.logLevel.empty()) return "";  // the option wins over the environment
    if (const char* level = CommandLine::environment("LEDGLOW_LOG")) {
      if (std::find(std::begin(kLogLevels), std::end(kLogLevels), std::string(level)) ==
          std::end(kLogLevels)) {
        return "LEDGLOW_LOG=" + std::string(level) +
               " is not a log level (verbose, notice, warning, error)";
      }
      service.logLevel = level;
    } else {
      service.logLevel = defaultLevel();
    }
    return "";
  });
}
