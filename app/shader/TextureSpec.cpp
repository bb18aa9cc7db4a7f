/*
 * Parses a --texture argument into a TextureSpec and turns it, together with a shader dialect,
 * into the sampling to use. The words for each setting live in small Choice tables that work both
 * ways: choose maps a typed word to its value, and wordOf maps a value back to its word for
 * describe. parse ends the sampler name at the first '=', then strips known settings off the end
 * at each ':' until a part is not a setting, and keeps what remains as the file.
 */
#include "TextureSpec.h"

#include <vector>

namespace {

constexpr size_t kMaxSamplerName = 63;

// A sampler name is a C-like identifier of 1 to 63 bytes: a letter or '_' first, then letters,
// digits or '_'. So "tex0" passes, while "0tex" and "my-tex" do not.
bool isSamplerName(const std::string& name) {
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  bool identifier = !name.empty() && name.size() <= kMaxSamplerName && letter(name[0]);
  for (char c : name) identifier = identifier && (letter(c) || (c >= '0' && c <= '9'));
  return identifier;
}

template <typename Value>
struct Choice {
  const char* word;
  Value value;
};

const Choice<TextureSpec::Wrap> kWraps[] = {{"repeat", TextureSpec::Wrap::Repeat},
                                            {"clamp", TextureSpec::Wrap::Clamp},
                                            {"mirror", TextureSpec::Wrap::Mirror}};
const Choice<TextureSpec::Filter> kFilters[] = {{"nearest", TextureSpec::Filter::Nearest},
                                                {"linear", TextureSpec::Filter::Linear},
                                                {"mipmap", TextureSpec::Filter::Mipmap}};
const Choice<bool> kFlips[] = {{"on", true}, {"off", false}};

template <typename Value, size_t count>
bool choose(const Choice<Value> (&choices)[count], const std::string& word, Value& value) {
  for (const Choice<Value>& choice : choices) {
    if (word == choice.word) {
      value = choice.value;
      return true;
    }
  }
  return false;
}

template <typename Value, size_t count>
const char* wordOf(const Choice<Value> (&choices)[count], Value value) {
  for (const Choice<Value>& choice : choices) {
    if (choice.value == value) return choice.word;
  }
  // A value missing from the table gives an empty word, which describe then shows as nothing.
  return "";
}

}  // namespace

TextureSpec::Sampling TextureSpec::defaultsFor(ofShaderDialect dialect) {
  switch (dialect) {
    case ofShaderDialect::Shadertoy:
      return {Wrap::Repeat, Filter::Mipmap, true};
    case ofShaderDialect::Ledglow:  // y grows downward: the top row at t = 0 is upright
      return {Wrap::Clamp, Filter::Linear, false};
    case ofShaderDialect::GlslViewer:
    case ofShaderDialect::GlslSandbox:
      break;
  }
  // glslViewer, GLSL sandbox and any dialect value the switch does not list all end here.
  return {Wrap::Clamp, Filter::Linear, true};
}

// Each setting the user gave replaces the dialect's default on its own: vflip=off for a Shadertoy
// shader gives repeat, mipmap and no vflip.
TextureSpec::Sampling TextureSpec::samplingFor(ofShaderDialect dialect) const {
  Sampling sampling = defaultsFor(dialect);
  if (wrapGiven) sampling.wrap = given.wrap;
  if (filterGiven) sampling.filter = given.filter;
  if (vflipGiven) sampling.vflip = given.vflip;
  return sampling;
}

std::string TextureSpec::describe(const Sampling& sampling) {
  return std::string(wordOf(kWraps, sampling.wrap)) + ", " + wordOf(kFilters, sampling.filter) +
         (sampling.vflip ? ", vflip" : "");
}

bool TextureSpec::parse(const std::string& text, TextureSpec& spec, std::string& problem) {
  const size_t equals = text.find('=');
  // Text without '=', or ending in it, is refused before the name is checked, such as "tex" or
  // "tex=".
  if (equals == std::string::npos || equals + 1 == text.size()) {
    problem = text + " is not NAME=FILE (a sampler, '=', a picture file)";
    return false;
  }
  TextureSpec parsed;
  // The first '=' ends the name, so the file and its settings may hold more '='.
  parsed.name = text.substr(0, equals);
  if (!isSamplerName(parsed.name)) {
    problem = "'" + parsed.name + "' in " + text + " is not a sampler name";
    return false;
  }
  std::string rest = text.substr(equals + 1);
  // In "tex=a.png:wrap=clamp:vflip", "vflip" is stripped first, then "wrap=clamp", leaving
  // "a.png". In "tex=c:/a.png" the part after ':' is not a setting, so all of "c:/a.png" is the
  // file.
  for (size_t colon = rest.rfind(':'); colon != std::string::npos; colon = rest.rfind(':')) {
    const std::string setting = rest.substr(colon + 1);
    const std::string key = setting.substr(0, setting.find('='));
    const bool hasValue = setting.find('=') != std::string::npos;
    const std::string value = hasValue ? setting.substr(key.size() + 1) : "";
    bool* given = key == "wrap"     ? &parsed.wrapGiven
                  : key == "filter" ? &parsed.filterGiven
                  : key == "vflip"  ? &parsed.vflipGiven
                                    : nullptr;
    if (given == nullptr) break;  // the file's own ':'
    if (*given) {
      problem = key + " is given twice in " + text;
      return false;
    }
    *given = true;
    bool known = false;
    // A key without '=', such as a bare "wrap", is not known and is refused.
    if (key == "wrap") known = hasValue && choose(kWraps, value, parsed.given.wrap);
    if (key == "filter") known = hasValue && choose(kFilters, value, parsed.given.filter);
    if (key == "vflip") {
      // A bare vflip means on; "vflip=off" then sets it back to false through kFlips.
      parsed.given.vflip = true;
      known = !hasValue || choose(kFlips, value, parsed.given.vflip);
    }
    if (!known) {
      problem = "'" + setting + "' in " + text + " is not " +
                (key == "wrap"     ? "wrap=repeat, wrap=clamp or wrap=mirror"
                 : key == "filter" ? "filter=nearest, filter=linear or filter=mipmap"
                                   : "vflip, vflip=on or vflip=off");
      return false;
    }
    rest.resize(colon);
  }
  // A text made of settings alone, such as "tex=:wrap=clamp", leaves no file.
  if (rest.empty()) {
    problem = text + " is not NAME=FILE (a sampler, '=', a picture file)";
    return false;
  }
  parsed.file = rest;
  // `spec` is written only on success.
  spec = parsed;
  return true;
}
