// CommandLine: ledglow's command line, composed of the rooms' option groups. Each room declares
// its options, defaults, checks and help beside its own code, under a heading of its own in
// --help ("Shader", "Display", ...), through one function (addShaderOptions, addDisplayOptions,
// ...) that fills the room's settings struct. What can be checked only once the whole line is
// read (a value taken from two options, an option that needs another room's) the room hands in
// as a settling step; `parse` runs them in the order they were added, so a room may read the
// settings of the rooms added before it.
// Every mistake, the parser's or a room's, is one line on the error stream with the hint to
// --help, its control bytes escaped (the values in it come from outside), and status 2.
// The parser (CLI11) stays inside CommandLine.cpp: the rooms declare their options through
// OptionGroup and OptionForm alone.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

// "" when the text will do, else what is wrong with it (the line then says "--option: " and this).
using OptionCheck = std::function<std::string(const std::string& text)>;

// A check by a parser that says what is wrong with the text:
// bool parse(const std::string& text, Value& value, std::string& problem).
template <typename Value>
OptionCheck parsedBy(bool (*parse)(const std::string&, Value&, std::string&)) {
  return [parse](const std::string& text) {
    Value value;
    std::string problem;
    return parse(text, value, problem) ? std::string() : problem;
  };
}

// One option as the command line takes it; each call adds to it and gives it back.
class OptionForm {
 public:
  // What --help calls its value ("FILE", "WxH[@Hz]").
  OptionForm& typeName(const std::string& name);
  // Its text is checked before it is taken.
  OptionForm& check(OptionCheck check);
  // Its text must be one of these ("--rotate: 45 not in {0,90,180,270}").
  OptionForm& oneOf(const std::vector<std::string>& values);
  // A whole number from `low` to `high`.
  OptionForm& range(int low, int high);
  // It cannot be given with `other` ("--mode excludes --fullscreen").
  OptionForm& excludes(const OptionForm& other);

 private:
  friend class OptionGroup;
  explicit OptionForm(CLI::Option* option) : option(option) {}
  CLI::Option* option;
};

// The options one room adds to the command line, listed under its heading in --help.
class OptionGroup {
 public:
  OptionForm flag(const std::string& name, bool& value, const std::string& description);
  OptionForm option(const std::string& name, std::string& value, const std::string& description);
  OptionForm option(const std::string& name, int& value, const std::string& description);
  // Repeatable, one value each time (so that a shader file may follow it).
  OptionForm option(const std::string& name, std::vector<std::string>& values,
                    const std::string& description);

 private:
  friend class CommandLine;
  OptionGroup(CLI::App& app, std::string heading) : app(app), heading(std::move(heading)) {}
  OptionForm grouped(CLI::Option* option) const;
  CLI::App& app;
  std::string heading;
};

class CommandLine {
 public:
  // After parsing: "" when all is well, else the mistake in one line (without "ledglow: ").
  using Settle = std::function<std::string()>;

  CommandLine(const std::string& description, const std::string& version);
  ~CommandLine();

  // The options under `heading` in --help; rooms may share a heading.
  OptionGroup group(const std::string& heading);
  void settleAfterParsing(Settle settle);
  // Whether the option was on the line (given an empty value too), once it is parsed.
  bool given(const std::string& option) const;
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
  std::unique_ptr<CLI::App> app;
  std::vector<Settle> settles;
  std::vector<std::string> environmentUses;
};
