// CommandLine: ledglow's command line, composed of the rooms' option groups. Each room declares
// its options, defaults, checks and help beside its own code, under a heading of its own in
// --help ("Shader", "Display", ...), through one function (addShaderOptions, addDisplayOptions,
// ...) that fills the room's settings struct. What can be checked only once the whole line is
// read (a value taken from two options, an option that needs another room's) the room hands in
// as a settling step; `parse` runs them in the order they were added, so a room may read the
// settings of the rooms added before it.
// Every mistake, CLI11's or a room's, is one line on the error stream with the hint to --help,
// its control bytes escaped (the values in it come from outside), and status 2.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The options one room adds to the command line, listed under its heading in --help.
class OptionGroup {
 public:
  OptionGroup(CLI::App& app, std::string heading) : app(app), heading(std::move(heading)) {}

  template <typename Value>
  CLI::Option* option(const std::string& name, Value& value, const std::string& description) {
    return app.add_option(name, value, description)->group(heading);
  }
  CLI::Option* flag(const std::string& name, bool& value, const std::string& description) {
    return app.add_flag(name, value, description)->group(heading);
  }

 private:
  CLI::App& app;
  std::string heading;
};

class CommandLine {
 public:
  // After parsing: "" when all is well, else the mistake in one line (without "ledglow: ").
  using Settle = std::function<std::string()>;

  CommandLine(const std::string& description, const std::string& version);

  // The options under `heading` in --help; rooms may share a heading.
  OptionGroup group(const std::string& heading) { return OptionGroup(app, heading); }
  void settleAfterParsing(Settle settle);
  // Whether the option was on the line (given an empty value too), once it is parsed.
  bool given(const std::string& option) const { return app.count(option) > 0; }
  // An environment variable's text; null when unset or empty (an empty one counts as unset).
  static const char* environment(const char* name);
  // An environment variable a room reads and what it does, listed under --help's options.
  void describeEnvironment(const std::string& variableAndUse);

  // A mistake in what was asked for, found after parsing (a file that cannot be used), in one
  // line on `err`: "ledglow: " and the problem, its control bytes escaped.
  static void sayMistake(std::ostream& err, std::string problem);

  // --help and --version print to `out` and give 0; a mistake prints one line and the hint to
  // `err` and gives 2; -1 means: run.
  int parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

 private:
  CLI::App app;
  std::vector<Settle> settles;
  std::vector<std::string> environmentUses;
};

// A CLI11 check by a parser that says what is wrong with the text:
// bool parse(const std::string& text, Value& value, std::string& problem).
template <typename Value>
CLI::Validator parsedBy(bool (*parse)(const std::string&, Value&, std::string&)) {
  return CLI::Validator(
      [parse](std::string& text) {
        Value value;
        std::string problem;
        return parse(text, value, problem) ? std::string() : problem;
      },
      "");
}

// A CLI11 check by a function that gives the problem with the text, or "".
inline CLI::Validator checkedBy(std::string (*check)(const std::string&)) {
  return CLI::Validator([check](std::string& text) { return check(text); }, "");
}
