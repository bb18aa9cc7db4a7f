/*
 * Registers --check in the Shader group and, once parsing is done, refuses it together with
 * --watch; the settle step's empty string means no conflict.
 */
#include "CheckOptions.h"

#include "CommandLine.h"
#include "LiveOptions.h"

void addCheckOptions(CommandLine& line, CheckSettings& check, const LiveSettings& live) {
  line.group("Shader").flag(
      "--check", check.requested,
      "Read everything the command line names, compile and link the shaders without a "
      "display, print the errors, exit 0 or 1");
  line.settleAfterParsing([&check, &live]() -> std::string {
    return check.requested && live.watch ? "--check excludes --watch" : "";
  });
}
