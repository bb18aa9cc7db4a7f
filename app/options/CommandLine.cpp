#include "CommandLine.h"

#include <cstdlib>

#include "ofLog.h"

CommandLine::CommandLine(const std::string& description, const std::string& version)
    : app(description, "ledglow") {
  app.set_version_flag("--version", version, "Print the version and exit");
  app.get_formatter()->column_width(26);
}

void CommandLine::settleAfterParsing(Settle settle) { settles.push_back(std::move(settle)); }

const char* CommandLine::environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

void CommandLine::describeEnvironment(const std::string& variableAndUse) {
  environmentUses.push_back(variableAndUse);
}

void CommandLine::sayMistake(std::ostream& err, std::string problem) {
  problem = "ledglow: " + problem;
  ofEscapeControlBytes(problem);
  err << problem << std::endl;
}

int CommandLine::parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  if (!environmentUses.empty()) {
    std::string footer = "Environment: ";
    for (size_t i = 0; i < environmentUses.size(); i++) {
      footer += (i > 0 ? "; " : "") + environmentUses[i];
    }
    app.footer(footer + ".");
  }
  auto refuse = [&err](const std::string& problem) {
    sayMistake(err, problem);
    err << "Run ledglow --help for the options.\n";
    return 2;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      app.exit(e, out, err);  // --help, --version
      return 0;
    }
    return refuse(e.what());
  }
  for (const Settle& settle : settles) {
    const std::string problem = settle();
    if (!problem.empty()) return refuse(problem);
  }
  return -1;
}
