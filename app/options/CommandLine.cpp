/*
 * Keeps CLI11 behind OptionForm, OptionGroup and CommandLine, so that a room declares its options
 * without seeing the parser. Each OptionGroup call adds a CLI11 option to the one shared App and
 * files it under the group's heading, and the OptionForm it gives back chains checks onto that
 * same option. parse() builds the environment footer, lets CLI11 read argv, then runs the settling
 * steps in the order they were added. Every refusal goes through sayMistake and gives 2.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

#include "ofLog.h"

OptionForm& OptionForm::typeName(const std::string& name) {
  option->type_name(name);
  return *this;
}

OptionForm& OptionForm::check(OptionCheck check) {
  // The OptionCheck already follows CLI11's rule that an empty string means valid. The empty
  // description adds nothing to the option's help text.
  option->check(CLI::Validator([check](std::string& text) { return check(text); }, ""));
  return *this;
}

OptionForm& OptionForm::oneOf(const std::vector<std::string>& values) {
  option->check(CLI::IsMember(values));
  return *this;
}

OptionForm& OptionForm::range(int low, int high) {
  option->check(CLI::Range(low, high));
  return *this;
}

OptionForm& OptionForm::excludes(const OptionForm& other) {
  option->excludes(other.option);
  return *this;
}

// Every option passes through here, so --help lists it under its room's heading.
OptionForm OptionGroup::grouped(CLI::Option* option) const {
  option->group(heading);
  return OptionForm(option);
}

OptionForm OptionGroup::flag(const std::string& name, bool& value, const std::string& description) {
  return grouped(app.add_flag(name, value, description));
}

OptionForm OptionGroup::option(const std::string& name, std::string& value,
                               const std::string& description) {
  return grouped(app.add_option(name, value, description));
}

OptionForm OptionGroup::option(const std::string& name, int& value,
                               const std::string& description) {
  return grouped(app.add_option(name, value, description));
}

OptionForm OptionGroup::option(const std::string& name, std::vector<std::string>& values,
                               const std::string& description) {
  // With extra arguments refused, each occurrence takes exactly one value: in "--texture a.png
  // shader.frag" the shader file stays a positional argument.
  return grouped(app.add_option(name, values, description)->allow_extra_args(false));
}

CommandLine::CommandLine(const std::string& description, const std::string& version)
    : app(std::make_unique<CLI::App>(description, "ledglow")) {
  app->set_version_flag("--version", version, "Print the version and exit");
  app->get_formatter()->column_width(26);
}

CommandLine::~CommandLine() = default;

OptionGroup CommandLine::group(const std::string& heading) { return OptionGroup(*app, heading); }

void CommandLine::settleAfterParsing(Settle settle) { settles.push_back(std::move(settle)); }

// Any occurrence counts, even one with an empty value.
bool CommandLine::given(const std::string& option) const { return app->count(option) > 0; }

const char* CommandLine::environment(const char* name) {
  const char* value = std::getenv(name);
  // An empty value is treated exactly like an unset variable.
  return value != nullptr && *value != '\0' ? value : nullptr;
}

void CommandLine::describeEnvironment(const std::string& variableAndUse) {
  environmentUses.push_back(variableAndUse);
}

void CommandLine::sayMistake(std::ostream& err, std::string problem) {
  problem = "ledglow: " + problem;
  // The prefix is added first, so the escaping covers the whole line, including values that came
  // from the command line.
  ofEscapeControlBytes(problem);
  err << problem << std::endl;
}

int CommandLine::parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // The footer is built here, not when each use is described, so every describeEnvironment call
  // made before parse appears. Two uses A and B give "Environment: A; B.".
  if (!environmentUses.empty()) {
    std::string footer = "Environment: ";
    for (size_t i = 0; i < environmentUses.size(); i++) {
      footer += (i > 0 ? "; " : "") + environmentUses[i];
    }
    app->footer(footer + ".");
  }
  auto refuse = [&err](const std::string& problem) {
    sayMistake(err, problem);
    err << "Run ledglow --help for the options.\n";
    return 2;
  };
  try {
    app->parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as ParseErrors with the Success exit code; app->exit
    // prints them to `out`.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      app->exit(e, out, err);  // --help, --version
      return 0;
    }
    return refuse(e.what());
  }
  // The first step that names a problem stops the rest, so only one mistake is ever printed.
  for (const Settle& settle : settles) {
    const std::string problem = settle();
    if (!problem.empty()) return refuse(problem);
  }
  // -1 tells main to go on and run.
  return -1;
}
