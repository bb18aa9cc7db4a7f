/*
 * Turns the command line's recipe and the files read into a PassPlan, without any GL calls. make
 * takes one of three routes: a .json export parsed into Shadertoy passes; --buffer and --channel
 * files wired into Shadertoy passes; or a single shader whose glslViewer BUFFER_N tests become
 * extra passes. A Planner carries the recipe, the vertex source, the plan being built and the
 * problem list through these steps. single or shadertoy runs first, then scale, which needs the
 * buffers they added. Problems accumulate rather than stopping the work, and the caller's plan is
 * only written when this call added none.
 */
#include "PassPlan.h"

#include <algorithm>
#include <cstdlib>
#include <regex>

namespace {

using Input = ShadertoyExport::Input;

// --channel PASS:N=SOURCE[:settings], read.
struct Channel {
  // The pass the channel feeds, as stored in ToyPass::buffer, so a lookup compares them directly.
  int pass = -1;  // 0..3: Buffer A..D; -1: the Image
  Input input;
};

// "A".."D" as 0..3, else -1.
int bufferLetter(const std::string& text) {
  // Accepts one uppercase character from 'A' up to kBuffers letters on; "a", "AB" and "" give -1.
  return text.size() == 1 && text[0] >= 'A' && text[0] < 'A' + ShadertoyExport::kBuffers
             ? text[0] - 'A'
             : -1;
}

bool parseChannel(const std::string& text, Channel& channel, std::string& problem) {
  // Compiled once; a PASS outside image and A to D, or a channel outside 0 to 3, fails here.
  static const std::regex form("(image|[A-D]):([0-3])=(.+)");
  std::smatch parts;
  if (!std::regex_match(text, parts, form)) {
    problem = text + " is not PASS:N=SOURCE (PASS image or A to D, N 0 to 3)";
    return false;
  }
  channel.pass = parts[1] == "image" ? -1 : bufferLetter(parts[1]);
  // parts[2] is one digit, so subtracting '0' gives 0 to 3.
  channel.input.channel = parts[2].str()[0] - '0';
  // The source and its settings read as a texture's, so that a file name may hold ':' too.
  TextureSpec spec;
  // Rebuilt as a texture option, so "A:1=pic.png" is parsed as "iChannel1=pic.png" and gains
  // TextureSpec's settings syntax.
  if (!TextureSpec::parse("iChannel" + parts[2].str() + "=" + parts[3].str(), spec, problem)) {
    problem = "in " + text + ": " + problem;
    return false;
  }
  // A source spelled as a buffer letter or "keyboard" is never read as a picture file.
  if (bufferLetter(spec.file) >= 0 || spec.file == "keyboard") {
    // Buffers and the keyboard are as GL reads them: never flipped.
    const bool buffer = spec.file != "keyboard";
    channel.input.kind = buffer ? Input::Kind::Buffer : Input::Kind::Keyboard;
    // bufferLetter("keyboard") is -1, so max clamps the keyboard's unused buffer index to 0.
    channel.input.buffer = std::max(0, bufferLetter(spec.file));
    // When not given, wrap defaults to clamp, and filter defaults to linear for buffers and
    // nearest for the keyboard; the third field is false.
    channel.input.sampling = {spec.wrapGiven ? spec.given.wrap : TextureSpec::Wrap::Clamp,
                              spec.filterGiven ? spec.given.filter
                              : buffer         ? TextureSpec::Filter::Linear
                                               : TextureSpec::Filter::Nearest,
                              false};
  } else {
    channel.input.kind = Input::Kind::Picture;
    channel.input.path = spec.file;
    // Pictures take the Shadertoy dialect's sampling rules from their spec.
    channel.input.sampling = spec.samplingFor(ofShaderDialect::Shadertoy);
  }
  return true;
}

// "A=0.5" gives name "A" and scale 0.5; a bare "0.25" gives an empty name, which scale() applies
// to every buffer.
bool parseScale(const std::string& text, std::string& name, double& scale, std::string& problem) {
  const size_t equals = text.find('=');
  name = equals == std::string::npos ? "" : text.substr(0, equals);
  const std::string number = equals == std::string::npos ? text : text.substr(equals + 1);
  char* end = nullptr;
  scale = std::strtod(number.c_str(), &end);
  // Trailing text such as "0.5x" leaves *end non-null, and the negated range test also rejects
  // NaN; 0.0625 is kMinScale's 1/16.
  if (number.empty() || *end != '\0' || !(scale >= PassPlan::kMinScale && scale <= 1)) {
    problem = text + " is not [BUFFER=]SCALE with SCALE from 0.0625 to 1";
    return false;
  }
  // "=0.5" has a valid number but names no buffer.
  if (equals != std::string::npos && name.empty()) {
    problem = text + " names no buffer before '='";
    return false;
  }
  return true;
}

// `pass`'s lines after `common`'s, each keeping its file and line.
ShaderSource prefixed(const ShaderSource& common, const ShaderSource& pass) {
  // Without Common lines, the pass is returned unchanged.
  if (common.lines.empty()) return pass;
  ShaderSource joined = pass;
  // Common's files are appended after the pass's, so the pass's file indices stay put while
  // Common's shift: with one pass file, Common's file 0 becomes 1.
  const int shift = static_cast<int>(pass.files.size());
  joined.files.insert(joined.files.end(), common.files.begin(), common.files.end());
  joined.lines.clear();
  for (ShaderSource::Line line : common.lines) {
    line.file += shift;
    joined.lines.push_back(std::move(line));
  }
  // Common's lines come first, then the pass's own, in their original order.
  joined.lines.insert(joined.lines.end(), pass.lines.begin(), pass.lines.end());
  return joined;
}

// A Shadertoy pass before it is a program.
struct ToyPass {
  std::string name;  // "Buffer A", "Image"
  int buffer = -1;
  ShaderSource source;
  std::vector<Input> inputs;
};

// The BUFFER_N and DOUBLE_BUFFER_N names that the shader's #if lines test, BUFFER_ ones first,
// each in the order of its number.
std::vector<std::string> glslViewerBuffers(const ShaderSource& shader) {
  // Only whole conditional lines count; the comment state carries across lines so a multi-line
  // block comment hides its #if text.
  static const std::regex test("\\s*#\\s*(if|ifdef|ifndef|elif)\\b.*");
  static const std::regex name("\\b(DOUBLE_)?BUFFER_([0-9]{1,2})\\b");
  std::vector<std::pair<int, std::string>> found;  // (order, name)
  bool inComment = false;
  for (const ShaderSource::Line& line : shader.lines) {
    const std::string code = ShaderSource::withoutComments(line.text, inComment);
    if (!std::regex_match(code, test)) continue;
    for (std::sregex_iterator it(code.begin(), code.end(), name), end; it != end; ++it) {
      // The DOUBLE_ prefix adds 100, so BUFFER_1 orders as 1, BUFFER_10 as 10 and DOUBLE_BUFFER_0
      // as 100, and every BUFFER_ name precedes the DOUBLE_ names.
      const int order = ((*it)[1].matched ? 100 : 0) + std::stoi((*it)[2]);
      found.emplace_back(order, it->str());
    }
  }
  std::sort(found.begin(), found.end());
  // A buffer tested in several #if lines appears once after sorting and unique.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<std::string> names;
  for (const auto& each : found) names.push_back(each.second);
  return names;
}

// glslViewer's sampler of a buffer: u_buffer0 for BUFFER_0, u_doubleBuffer0 for DOUBLE_BUFFER_0.
std::string samplerOf(const std::string& buffer) {
  const bool isDouble = buffer.compare(0, 7, "DOUBLE_") == 0;
  // The number after the last '_': DOUBLE_BUFFER_2 gives u_doubleBuffer2, and BUFFER_10 gives
  // u_buffer10.
  return (isDouble ? "u_doubleBuffer" : "u_buffer") + buffer.substr(buffer.rfind('_') + 1);
}

class Planner {
 public:
  Planner(const PassPlan::Recipe& recipe, const ShaderSource& vertex, PassPlan& plan,
          std::vector<std::string>& problems)
      : recipe(recipe), vertex(vertex), plan(plan), problems(problems) {}

  void single(const ShaderSource& fragment);
  // `fromExport`: the pictures are the site's, found by their names in --media DIR.
  void shadertoy(const ShaderSource& common, std::vector<ToyPass> passes, bool fromExport);
  void scale();

 private:
  // The --texture pictures, for the samplers the pass does not read otherwise.
  void addTextures(PassPlan::Pass& pass);

  const PassPlan::Recipe& recipe;
  const ShaderSource& vertex;
  PassPlan& plan;
  std::vector<std::string>& problems;
};

// A sampler already wired as an input or a picture keeps its wiring; this runs after the channels,
// so channels take precedence over --texture.
void Planner::addTextures(PassPlan::Pass& pass) {
  for (const std::string& text : recipe.textures) {
    TextureSpec spec;
    std::string problem;
    if (!TextureSpec::parse(text, spec, problem)) continue;  // the command line checked it
    const bool taken =
        std::any_of(pass.inputs.begin(), pass.inputs.end(),
                    [&](const PassPlan::Input& input) { return input.sampler == spec.name; }) ||
        std::any_of(pass.pictures.begin(), pass.pictures.end(),
                    [&](const TextureSpec& picture) { return picture.name == spec.name; });
    if (!taken) pass.pictures.push_back(spec);
  }
}

void Planner::single(const ShaderSource& fragment) {
  // Built once with no extra define; its detected dialect decides whether buffer blocks are looked
  // for.
  const UserShader shader(fragment, vertex, recipe.choice, {"", false, recipe.canvas});
  const std::vector<std::string> names = shader.getDialect() == ofShaderDialect::GlslViewer
                                             ? glslViewerBuffers(fragment)
                                             : std::vector<std::string>();
  // Too many buffers adds a problem and builds no passes.
  if (names.size() > static_cast<size_t>(PassPlan::kMaxBuffers)) {
    problems.push_back(fragment.name() + ": " + std::to_string(names.size()) +
                       " buffers; ledglow draws at most " + std::to_string(PassPlan::kMaxBuffers));
    return;
  }
  std::vector<PassPlan::Input> inputs;
  for (size_t i = 0; i < names.size(); i++) {
    // Each buffer starts at scale 1; scale() may change it later.
    plan.buffers.push_back({names[i], 1});
    // One shared input list, so every pass reads every buffer, including the one it draws into.
    inputs.push_back({samplerOf(names[i]),
                      PassPlan::Source::Buffer,
                      static_cast<int>(i),
                      {TextureSpec::Wrap::Clamp, TextureSpec::Filter::Linear, false}});
  }
  for (size_t i = 0; i < names.size(); i++) {
    const std::string label = fragment.name() + " (" + names[i] + ")";
    plan.passes.push_back(
        {names[i],
         shader.asPass(label, {"#define " + names[i] + "\n", false, recipe.canvas}),
         static_cast<int>(i),
         inputs,
         {}});
  }
  // The main pass goes last with target -1, because screenPass takes passes.back().
  plan.passes.push_back({"", shader, -1, inputs, {}});
  for (PassPlan::Pass& pass : plan.passes) addTextures(pass);
}

void Planner::shadertoy(const ShaderSource& common, std::vector<ToyPass> passes, bool fromExport) {
  // An empty name means no --dialect was chosen; any other dialect is refused.
  if (!recipe.choice.name.empty() && recipe.choice.name != "shadertoy") {
    problems.push_back("--dialect " + recipe.choice.name + ": Shadertoy's passes are in the " +
                       "shadertoy dialect");
    return;
  }
  // The Image sorts as kBuffers, after every buffer, so the order is Buffer A, B… then Image.
  std::sort(passes.begin(), passes.end(), [](const ToyPass& a, const ToyPass& b) {
    return (a.buffer < 0 ? ShadertoyExport::kBuffers : a.buffer) <
           (b.buffer < 0 ? ShadertoyExport::kBuffers : b.buffer);
  });
  // Maps a buffer letter to its index in plan.buffers, or -1: with only B and D present, B becomes
  // 0 and D becomes 1.
  std::vector<int> bufferIndex(ShadertoyExport::kBuffers, -1);
  for (const ToyPass& pass : passes) {
    if (pass.buffer < 0) continue;
    bufferIndex[static_cast<size_t>(pass.buffer)] = static_cast<int>(plan.buffers.size());
    plan.buffers.push_back({ShadertoyExport::letterOf(pass.buffer), 1});
  }
  const UserShader::DialectChoice choice{
      "shadertoy", recipe.buffers.empty() ? "a Shadertoy export" : "Shadertoy's passes (--buffer)"};
  for (const ToyPass& toy : passes) {
    const int target = toy.buffer < 0 ? -1 : bufferIndex[static_cast<size_t>(toy.buffer)];
    PassPlan::Pass pass{toy.name,
                        UserShader(prefixed(common, toy.source), vertex, choice,
                                   {"", toy.buffer >= 0, recipe.canvas}),
                        target,
                        {},
                        {}};
    for (const Input& input : toy.inputs) {
      const std::string sampler = "iChannel" + std::to_string(input.channel);
      // Messages from an export also name the file.
      const std::string at =
          (fromExport ? plan.name + ": " : std::string()) + toy.name + ": " + sampler + ": ";
      switch (input.kind) {
        case Input::Kind::Buffer: {
          const int read = bufferIndex[static_cast<size_t>(input.buffer)];
          if (read < 0) {
            problems.push_back(at + "there is no Buffer " +
                               ShadertoyExport::letterOf(input.buffer) + " (--buffer " +
                               ShadertoyExport::letterOf(input.buffer) + "=FILE)");
            // Only this input is skipped; the recorded problem makes make fail.
            continue;
          }
          pass.inputs.push_back({sampler, PassPlan::Source::Buffer, read, input.sampling});
          break;
        }
        case Input::Kind::Keyboard:
          pass.inputs.push_back({sampler, PassPlan::Source::Keyboard, 0, input.sampling});
          break;
        case Input::Kind::Picture: {
          TextureSpec picture;
          picture.name = sampler;
          picture.file = input.path;
          if (fromExport) {
            // Keeps the last path component: "/media/a/x.png" gives "x.png", and a path without
            // '/' stays whole since npos+1 wraps to 0.
            const std::string file = input.path.substr(input.path.rfind('/') + 1);
            if (recipe.media.empty()) {
              problems.push_back(at + input.path + " is a picture of the site: save it in a " +
                                 "folder and give the folder with --media DIR");
              continue;
            }
            // A path ending in '/' leaves an empty name, and "." and ".." name directories rather
            // than files.
            if (file.empty() || file == "." || file == "..") {
              problems.push_back(at + input.path + " names no file");
              continue;
            }
            picture.file = recipe.media + "/" + file;
          }
          // Marking every setting as given makes the export's sampling override TextureSpec's
          // defaults.
          picture.wrapGiven = picture.filterGiven = picture.vflipGiven = true;
          picture.given = input.sampling;
          pass.pictures.push_back(picture);
          break;
        }
      }
    }
    addTextures(pass);
    plan.passes.push_back(std::move(pass));
  }
}

// Each --buffer-scale is applied in order, so a later scale for the same buffer overrides an
// earlier one.
void Planner::scale() {
  for (const std::string& text : recipe.scales) {
    std::string name, problem;
    double scale = 1;
    if (!parseScale(text, name, scale, problem)) continue;  // the command line checked it
    bool found = false;
    for (PassPlan::Buffer& buffer : plan.buffers) {
      if (!name.empty() && buffer.name != name) continue;
      buffer.scale = scale;
      found = true;
    }
    if (found) continue;
    // Collects the buffer names for the message, joined with ", ".
    std::string names;
    for (const PassPlan::Buffer& buffer : plan.buffers) {
      names += (names.empty() ? "" : ", ") + buffer.name;
    }
    problems.push_back("--buffer-scale " + text + ": " +
                       (plan.buffers.empty()
                            ? std::string("the shader has no buffers")
                            : "no buffer " + name + " (the buffers: " + names + ")"));
  }
}

}  // namespace

bool PassPlan::usesKeyboard() const {
  for (const Pass& pass : passes) {
    for (const Input& input : pass.inputs) {
      if (input.source == Source::Keyboard) return true;
    }
  }
  return false;
}

// Case-sensitive, and a name that is just ".json" is not an export because the size must exceed
// the suffix's.
bool PassPlan::isExport(const std::string& file) {
  const std::string suffix = ".json";
  return file.size() > suffix.size() &&
         file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool PassPlan::make(const Recipe& recipe, const ShaderSource& fragment, const ShaderSource& vertex,
                    const std::vector<ShaderSource>& bufferFiles, PassPlan& plan,
                    std::vector<std::string>& problems) {
  // Only problems added by this call count, since the list may already hold earlier ones.
  const size_t problemsBefore = problems.size();
  // Built aside, so the caller's plan stays untouched on failure.
  PassPlan made;
  made.name = fragment.name();
  Planner planner(recipe, vertex, made, problems);
  if (isExport(fragment.name())) {
    ShadertoyExport exported;
    if (!ShadertoyExport::parse(fragment.name(), fragment.text(), exported, problems)) {
      return false;
    }
    std::vector<ToyPass> passes;
    for (ShadertoyExport::Pass& pass : exported.passes) {
      ShaderSource source =
          ShaderSource::fromText(fragment.name() + " (" + pass.name + ")", pass.code);
      passes.push_back({pass.name, pass.buffer, std::move(source), std::move(pass.inputs)});
    }
    const ShaderSource common =
        ShaderSource::fromText(fragment.name() + " (Common)", exported.common);
    planner.shadertoy(common, std::move(passes), true);
  } else if (!recipe.buffers.empty() || !recipe.channels.empty()) {
    std::vector<ToyPass> passes;
    // --buffer options and their files pair by position; extras on either side are ignored.
    for (size_t i = 0; i < recipe.buffers.size() && i < bufferFiles.size(); i++) {
      // The text before '=' is the letter; checkBuffer has already required a valid one.
      const int buffer = bufferLetter(recipe.buffers[i].substr(0, recipe.buffers[i].find('=')));
      passes.push_back({"Buffer " + ShadertoyExport::letterOf(buffer), buffer, bufferFiles[i], {}});
    }
    passes.push_back({"Image", -1, fragment, {}});
    for (const std::string& text : recipe.channels) {
      Channel channel;
      std::string problem;
      if (!parseChannel(text, channel, problem)) continue;  // the command line checked it
      // Finds the pass the channel feeds: Image passes carry -1, matching channel.pass for
      // "image".
      const auto pass = std::find_if(passes.begin(), passes.end(), [&](const ToyPass& toy) {
        return toy.buffer == channel.pass;
      });
      if (pass == passes.end()) {
        problems.push_back("--channel " + text + ": there is no Buffer " +
                           ShadertoyExport::letterOf(channel.pass) + " (--buffer " +
                           ShadertoyExport::letterOf(channel.pass) + "=FILE)");
        continue;
      }
      pass->inputs.push_back(channel.input);
    }
    planner.shadertoy(ShaderSource(), std::move(passes), false);
  } else {
    planner.single(fragment);
  }
  // Runs after the passes exist, and even after earlier problems, so scale errors are reported as
  // well.
  planner.scale();
  if (problems.size() != problemsBefore) return false;
  plan = std::move(made);
  return true;
}

std::string PassPlan::checkBuffer(const std::string& text) {
  const size_t equals = text.find('=');
  // Rejects a missing '=', a prefix that is not a buffer letter, and an empty file, as in "A=".
  if (equals == std::string::npos || bufferLetter(text.substr(0, equals)) < 0 ||
      equals + 1 == text.size()) {
    return text + " is not A=FILE (a buffer A to D, '=', its shader file)";
  }
  return "";
}

std::string PassPlan::checkChannel(const std::string& text) {
  Channel channel;
  std::string problem;
  // Runs the same parse that make uses and discards the result, so the check and the plan cannot
  // disagree.
  return parseChannel(text, channel, problem) ? "" : problem;
}

std::string PassPlan::checkScale(const std::string& text) {
  std::string name, problem;
  double scale = 1;
  return parseScale(text, name, scale, problem) ? "" : problem;
}
