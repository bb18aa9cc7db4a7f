/*
 * Turns the text of a Shadertoy JSON export into a ShadertoyExport, or into a list of problems.
 * parse limits the JSON parser's depth and event count, then finds the shader object in any of the
 * accepted shapes. It hands that object to a PassReader, which appends every problem it meets to
 * the caller's list instead of stopping at the first. PassReader first gathers the output ids of
 * all buffer passes, so that an input can name a buffer whose pass comes later. It then reads each
 * pass and its inputs, and finally checks that each buffer that is read is one the shader has.
 */
#include "ShadertoyExport.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>

namespace {

using Json = nlohmann::json;

// The site's names of Buffers A..D: as ids of its outputs and inputs (numbers in old exports,
// strings in new ones), and as the preview pictures its inputs name.
const char* const kBufferIds[ShadertoyExport::kBuffers][2] = {
    {"257", "4dXGR8"}, {"258", "XsXGR8"}, {"259", "4sXGR8"}, {"260", "XdfGR8"}};

// Thrown from the parser's callback to stop a text that would take too much memory.
struct TooLarge : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// At most `limit` bytes of `text`, with anything but printable ASCII as '?': the parser quotes
// the input it stopped at, which may be anything.
std::string printable(const std::string& text, size_t limit = 160) {
  // The cut happens only when more text follows: a text of exactly `limit` bytes comes back whole,
  // and one of limit + 1 bytes comes back as its first `limit` bytes and "...".
  std::string shown;
  for (char c : text) {
    if (shown.size() == limit) return shown + "...";
    // Control bytes, and every byte of a multi-byte UTF-8 character, fall outside 0x20..0x7e
    // whether char is signed or not, so each becomes '?'.
    shown += c >= 0x20 && c < 0x7f ? c : '?';
  }
  return shown;
}

// An id as text, whether the export gave a number or a string; "" for anything else.
std::string idOf(const Json& id) {
  if (id.is_string()) return id.get<std::string>();
  // A floating-point id such as 257.0 is not an integer, so it gives "", which names no buffer.
  if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
  return "";
}

// The buffer 0..3 that `id` names in either of the site's forms: "258" or "XsXGR8" gives 1. Any
// other id, "" included, gives -1.
int bufferOfId(const std::string& id) {
  for (int buffer = 0; buffer < ShadertoyExport::kBuffers; buffer++) {
    if (id == kBufferIds[buffer][0] || id == kBufferIds[buffer][1]) return buffer;
  }
  return -1;
}

// "/media/previz/buffer01.png" is Buffer B.
int bufferOfPath(const std::string& path) {
  const std::string prefix = "/media/previz/buffer0";
  // The path must be the prefix, one digit and ".png", exactly 5 bytes past the prefix. So
  // "/media/previz/buffer03.png" gives 3 and "/media/previz/buffer04.png" gives -1.
  if (path.size() != prefix.size() + 5 || path.compare(0, prefix.size(), prefix) != 0) return -1;
  const char digit = path[prefix.size()];
  const bool png = path.compare(prefix.size() + 1, 4, ".png") == 0;
  return png && digit >= '0' && digit < '0' + ShadertoyExport::kBuffers ? digit - '0' : -1;
}

// Reads one shader's passes, saying every problem as a line of its own.
class PassReader {
 public:
  // Both `name` and `problems` are kept by reference, so the reader must not outlive them; parse
  // creates and uses it within one expression.
  PassReader(const std::string& name, std::vector<std::string>& problems)
      : name(name), problems(problems) {}

  bool read(const Json& shader, ShadertoyExport& result);

 private:
  void problem(const std::string& where, const std::string& what) {
    problems.push_back(name + ": " + where + ": " + what);
  }
  // The member `key` of `object` if it is of the wanted kind; null (said) when it is missing or
  // of another kind, unless it may be missing.
  const Json* member(const Json& object, const char* key, Json::value_t kind,
                     const std::string& where, bool optional = false);
  const Json* text(const Json& object, const char* key, const std::string& where,
                   bool optional = false) {
    return member(object, key, Json::value_t::string, where, optional);
  }
  // The buffer a buffer pass writes: from its outputs' id, else its name; -1 (said unless
  // `quiet`) when neither names one. Its output id is kept for the inputs that read it.
  int bufferWritten(const Json& pass, const std::string& where, bool quiet = false);
  void readInputs(const Json& pass, ShadertoyExport::Pass& read, const std::string& where);
  bool readInput(const Json& input, ShadertoyExport::Input& read, const std::string& where);
  void readSampler(const Json& sampler, ShadertoyExport::Input& read, const std::string& where);
  bool flag(const Json& sampler, const char* key, bool& value, const std::string& where);

  const std::string& name;
  std::vector<std::string>& problems;
  // The output id each buffer's pass gave, by buffer. Entries stay empty for buffers whose pass
  // gave no id, and readInput never matches an empty id.
  std::vector<std::string> outputIds = std::vector<std::string>(ShadertoyExport::kBuffers);
};

const Json* PassReader::member(const Json& object, const char* key, Json::value_t kind,
                               const std::string& where, bool optional) {
  const auto found = object.find(key);
  if (found == object.end()) {
    if (!optional) problem(where, std::string("has no \"") + key + "\"");
    return nullptr;
  }
  // An integer is a number, whether signed or not.
  const bool integer = kind == Json::value_t::number_integer && found->is_number_integer();
  if (found->type() != kind && !integer) {
    const char* wanted =
        kind == Json::value_t::number_integer ? "a whole number" : Json(kind).type_name();
    problem(where, std::string("\"") + key + "\" is " + found->type_name() + ", not " + wanted);
    return nullptr;
  }
  return &*found;
}

bool PassReader::read(const Json& shader, ShadertoyExport& result) {
  // Counting the problems already in the list lets read report whether this shader added any,
  // whatever the caller had collected before.
  const size_t problemsBefore = problems.size();
  const Json* passes = member(shader, "renderpass", Json::value_t::array, "the shader");
  if (passes == nullptr) return false;
  bool commonSeen = false, imageSeen = false;
  std::vector<ShadertoyExport::Pass> buffers(ShadertoyExport::kBuffers);
  std::vector<bool> bufferSeen(ShadertoyExport::kBuffers, false);
  ShadertoyExport::Pass image;
  // Inputs may read a buffer whose pass comes later: the buffers' ids are gathered first.
  for (const Json& pass : *passes) {
    // This quiet loop only fills outputIds. Passes that are not objects, or that name no buffer,
    // are reported by the loop below instead.
    if (pass.is_object() && pass.value("type", Json()) == "buffer") bufferWritten(pass, "", true);
  }
  for (size_t i = 0; i < passes->size(); i++) {
    const Json& pass = (*passes)[i];
    std::string where = "renderpass " + std::to_string(i);
    if (!pass.is_object()) {
      problem(where, std::string("is ") + pass.type_name() + ", not object");
      continue;
    }
    const Json* passName = text(pass, "name", where, true);
    // A named pass is called by its name in later messages, cut to 40 printable bytes; an unnamed
    // one stays "renderpass N".
    if (passName != nullptr) where = printable(passName->get<std::string>(), 40);
    const Json* type = text(pass, "type", where);
    if (type == nullptr) continue;
    const std::string kind = type->get<std::string>();
    if (kind != "common" && kind != "buffer" && kind != "image") {
      problem(where, "a \"" + printable(kind, 40) + "\" pass, which ledglow does not play");
      continue;
    }
    // A missing code is reported, but the pass is still read so that its other mistakes are
    // reported too; the problem alone makes read return false.
    const Json* code = text(pass, "code", where);
    if (kind == "common") {
      if (commonSeen) problem(where, "a second Common pass");
      commonSeen = true;
      if (code != nullptr) result.common = code->get<std::string>();
      continue;
    }
    ShadertoyExport::Pass read;
    if (kind == "image") {
      if (imageSeen) problem(where, "a second Image pass");
      imageSeen = true;
      read.name = "Image";
    } else {
      // A pass that names no buffer is reported here, not in the quiet first loop, and is then
      // skipped whole.
      read.buffer = bufferWritten(pass, where);
      if (read.buffer < 0) continue;
      if (bufferSeen[static_cast<size_t>(read.buffer)]) {
        problem(where,
                "a second pass that writes Buffer " + ShadertoyExport::letterOf(read.buffer));
        continue;
      }
      bufferSeen[static_cast<size_t>(read.buffer)] = true;
      read.name = "Buffer " + ShadertoyExport::letterOf(read.buffer);
    }
    if (code != nullptr) read.code = code->get<std::string>();
    // Problems with inputs are named after the pass's kind, such as "Buffer B", not after the name
    // the export gave the pass.
    readInputs(pass, read, read.name);
    (read.buffer < 0 ? image : buffers[static_cast<size_t>(read.buffer)]) = std::move(read);
  }
  // Without an Image pass, a default Pass is still appended below, but this problem makes read
  // return false.
  if (!imageSeen) problem("the shader", "has no Image pass");
  // Passes are appended in buffer order A to D, whatever their order in the export, and the Image
  // goes last.
  for (int buffer = 0; buffer < ShadertoyExport::kBuffers; buffer++) {
    if (bufferSeen[static_cast<size_t>(buffer)]) {
      result.passes.push_back(std::move(buffers[static_cast<size_t>(buffer)]));
    }
  }
  result.passes.push_back(std::move(image));
  // This runs after all passes are read, because a Buffer input resolves to a letter even when no
  // pass writes it, such as an input naming "259" in a shader that has only Buffer A.
  for (const ShadertoyExport::Pass& pass : result.passes) {
    for (const ShadertoyExport::Input& input : pass.inputs) {
      if (input.kind == ShadertoyExport::Input::Kind::Buffer &&
          !bufferSeen[static_cast<size_t>(input.buffer)]) {
        problem(pass.name, "iChannel" + std::to_string(input.channel) + " reads Buffer " +
                               ShadertoyExport::letterOf(input.buffer) +
                               ", which the shader does not have");
      }
    }
  }
  return problems.size() == problemsBefore;
}

int PassReader::bufferWritten(const Json& pass, const std::string& where, bool quiet) {
  std::string id;
  // Only the first output is looked at. A missing, empty or malformed outputs list leaves `id`
  // empty, which bufferOfId maps to -1.
  const auto outputs = pass.find("outputs");
  if (outputs != pass.end() && outputs->is_array() && !outputs->empty() &&
      (*outputs)[0].is_object() && (*outputs)[0].contains("id")) {
    id = idOf((*outputs)[0]["id"]);
  }
  int buffer = bufferOfId(id);
  const auto name = pass.find("name");
  const std::string prefix = "Buffer ";
  // The name is only a fallback: a pass whose output id names Buffer A but whose name is "Buffer
  // C" writes A.
  if (buffer < 0 && name != pass.end() && name->is_string()) {
    const std::string written = name->get<std::string>();
    // The name must be exactly "Buffer " and one letter A to D: "Buffer C" gives 2, while "Buffer
    // E" or "buffer c" names none.
    if (written.size() == prefix.size() + 1 && written.compare(0, prefix.size(), prefix) == 0 &&
        written.back() >= 'A' && written.back() < 'A' + ShadertoyExport::kBuffers) {
      buffer = written.back() - 'A';
    }
  }
  if (buffer < 0) {
    if (!quiet) {
      problem(where, "a buffer pass that names none of Buffers A to D in its outputs or its name");
    }
    return -1;
  }
  // Any non-empty id is kept, even one not among the site's known ids, so an input that gives the
  // same id still finds this buffer.
  if (!id.empty()) outputIds[static_cast<size_t>(buffer)] = id;
  return buffer;
}

void PassReader::readInputs(const Json& pass, ShadertoyExport::Pass& read,
                            const std::string& where) {
  const Json* inputs = member(pass, "inputs", Json::value_t::array, where, true);
  if (inputs == nullptr) return;
  // Indexed by channel, which readInput has checked is 0 to 3. The first input on a channel is
  // kept and a later one is refused.
  std::vector<bool> taken(4, false);
  for (size_t i = 0; i < inputs->size(); i++) {
    const Json& input = (*inputs)[i];
    const std::string at = where + ": input " + std::to_string(i);
    if (!input.is_object()) {
      problem(at, std::string("is ") + input.type_name() + ", not object");
      continue;
    }
    ShadertoyExport::Input channel;
    if (!readInput(input, channel, at)) continue;
    if (taken[static_cast<size_t>(channel.channel)]) {
      problem(at, "a second input on iChannel" + std::to_string(channel.channel));
      continue;
    }
    taken[static_cast<size_t>(channel.channel)] = true;
    read.inputs.push_back(std::move(channel));
  }
}

bool PassReader::readInput(const Json& input, ShadertoyExport::Input& read,
                           const std::string& where) {
  const Json* channel = member(input, "channel", Json::value_t::number_integer, where);
  if (channel == nullptr) return false;
  const std::int64_t number = channel->get<std::int64_t>();
  if (number < 0 || number > 3) {
    problem(where, "channel " + std::to_string(number) + " is not 0 to 3");
    return false;
  }
  read.channel = static_cast<int>(number);
  // Messages from here on name the channel instead of the input's index: "Buffer A: input 2" with
  // channel 1 becomes "Buffer A: iChannel1".
  const std::string at =
      where.substr(0, where.find(": input")) + ": iChannel" + std::to_string(read.channel);
  // The API says "ctype" and "src", the site "type" and "filepath".
  const bool api = input.contains("ctype");
  // The form is chosen by which key is present: when "ctype" exists, "type" is never looked at.
  const Json* type = text(input, api ? "ctype" : "type", at);
  if (type == nullptr) return false;
  // The source is optional here. Only a texture requires it, and a buffer input uses it as its
  // last way to find the buffer.
  const Json* source = text(input, input.contains("src") ? "src" : "filepath", at, true);
  const std::string path = source != nullptr ? source->get<std::string>() : "";
  const std::string kind = type->get<std::string>();
  if (kind == "buffer") {
    read.kind = ShadertoyExport::Input::Kind::Buffer;
    const auto id = input.find("id");
    const std::string written = id != input.end() ? idOf(*id) : "";
    read.buffer = -1;
    // Ids gathered from the passes are tried first, then the site's fixed ids, then the preview
    // path. An input without an id skips this loop.
    for (int buffer = 0; buffer < ShadertoyExport::kBuffers && !written.empty(); buffer++) {
      if (outputIds[static_cast<size_t>(buffer)] == written) read.buffer = buffer;
    }
    if (read.buffer < 0) read.buffer = bufferOfId(written);
    if (read.buffer < 0) read.buffer = bufferOfPath(path);
    if (read.buffer < 0) {
      problem(at, "a buffer input that names none of Buffers A to D");
      return false;
    }
    // Buffers are sampled clamped, linear and unflipped. A sampler can change only their filter
    // and wrap, since readSampler applies vflip to pictures alone.
    read.sampling = {TextureSpec::Wrap::Clamp, TextureSpec::Filter::Linear, false};
  } else if (kind == "keyboard") {
    read.kind = ShadertoyExport::Input::Kind::Keyboard;
    read.sampling = {TextureSpec::Wrap::Clamp, TextureSpec::Filter::Nearest, false};
  } else if (kind == "texture") {
    read.kind = ShadertoyExport::Input::Kind::Picture;
    if (path.empty()) {
      problem(at, "a texture input without its file (\"src\" or \"filepath\")");
      return false;
    }
    read.path = path;
    // A picture starts from the Shadertoy defaults that TextureSpec gives: repeat, mipmap and
    // vflip.
    read.sampling = TextureSpec::defaultsFor(ofShaderDialect::Shadertoy);
  } else {
    problem(at, "a \"" + printable(kind, 40) + "\" input, which ledglow does not play");
    return false;
  }
  // A sampler that is present but not an object is reported, yet the input is still kept with its
  // defaults.
  const Json* sampler = member(input, "sampler", Json::value_t::object, at, true);
  if (sampler != nullptr) readSampler(*sampler, read, at);
  return true;
}

void PassReader::readSampler(const Json& sampler, ShadertoyExport::Input& read,
                             const std::string& where) {
  // An unknown filter or wrap word is reported and leaves the setting as the input's kind had set
  // it.
  if (const Json* filter = text(sampler, "filter", where, true)) {
    const std::string value = filter->get<std::string>();
    if (value == "nearest") {
      read.sampling.filter = TextureSpec::Filter::Nearest;
    } else if (value == "linear") {
      read.sampling.filter = TextureSpec::Filter::Linear;
    } else if (value == "mipmap") {
      read.sampling.filter = TextureSpec::Filter::Mipmap;
    } else {
      problem(where, "filter \"" + printable(value, 40) + "\" is not nearest, linear or mipmap");
    }
  }
  if (const Json* wrap = text(sampler, "wrap", where, true)) {
    const std::string value = wrap->get<std::string>();
    if (value == "clamp") {
      read.sampling.wrap = TextureSpec::Wrap::Clamp;
    } else if (value == "repeat") {
      read.sampling.wrap = TextureSpec::Wrap::Repeat;
    } else if (value == "mirror") {
      read.sampling.wrap = TextureSpec::Wrap::Mirror;
    } else {
      problem(where, "wrap \"" + printable(value, 40) + "\" is not clamp, repeat or mirror");
    }
  }
  // Only pictures are flipped: buffers and the keyboard are already as GL reads them.
  bool vflip = read.sampling.vflip;
  // For buffers and the keyboard the flag is still checked, and reported when malformed; only its
  // value is dropped.
  if (flag(sampler, "vflip", vflip, where) && read.kind == ShadertoyExport::Input::Kind::Picture) {
    read.sampling.vflip = vflip;
  }
  // srgb is taken for every kind of input; a missing or malformed value leaves it unchanged.
  flag(sampler, "srgb", read.srgb, where);
}

// Shadertoy writes its flags as the strings "true" and "false"; a JSON boolean does as well.
bool PassReader::flag(const Json& sampler, const char* key, bool& value, const std::string& where) {
  // Returns true only when `value` was set. A missing key is not a problem; a value of any other
  // kind or string is reported. Both cases leave `value` unchanged.
  const auto found = sampler.find(key);
  if (found == sampler.end()) return false;
  if (found->is_boolean()) {
    value = found->get<bool>();
    return true;
  }
  if (found->is_string() && (*found == "true" || *found == "false")) {
    value = *found == "true";
    return true;
  }
  problem(where, std::string("\"") + key + "\" is not true or false");
  return false;
}

}  // namespace

bool ShadertoyExport::parse(const std::string& name, const std::string& text,
                            ShadertoyExport& shader, std::vector<std::string>& problems) {
  Json document;
  int values = 0;
  // The callback runs for every parse event: each key, each value, and the start and end of each
  // object and array. So kMaxValues limits events, not values alone, and `depth` is the nesting
  // level of the event.
  const Json::parser_callback_t bounded = [&values](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth)
      throw TooLarge("more than " + std::to_string(kMaxDepth) + " levels deep");
    if (++values > kMaxValues)
      throw TooLarge("more than " + std::to_string(kMaxValues) + " values");
    return true;
  };
  // TooLarge does not derive from Json::exception, so it reaches its own handler, not the first
  // one.
  try {
    document = Json::parse(text, bounded);
  } catch (const Json::exception& error) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ...", or a number
    // beyond a double ("[json.exception.out_of_range.406] number overflow ..."): the part after
    // the library's own tag.
    const std::string what = error.what();
    // When the message holds no "] ", the whole of it is shown.
    const size_t tag = what.find("] ");
    problems.push_back(
        name + ": not JSON: " + printable(tag == std::string::npos ? what : what.substr(tag + 2)));
    return false;
  } catch (const TooLarge& error) {
    problems.push_back(name + ": not a shader export: " + error.what());
    return false;
  }
  // The API's {"Shader": {...}}; the site's list of shaders, of which one is played.
  const Json* shaderObject = &document;
  // A one-element list is opened first, so [{"Shader": {...}}] is accepted as well. An empty list
  // is refused as a list of 0 shaders.
  if (document.is_array()) {
    if (document.size() != 1) {
      problems.push_back(name + ": a list of " + std::to_string(document.size()) +
                         " shaders; ledglow plays one");
      return false;
    }
    shaderObject = &document[0];
  }
  // Only an object that holds "Shader" is unwrapped, and only once.
  if (shaderObject->is_object() && shaderObject->contains("Shader")) {
    shaderObject = &(*shaderObject)["Shader"];
  }
  if (!shaderObject->is_object()) {
    problems.push_back(name + ": not a shader export: " + shaderObject->type_name() +
                       " where the shader's object should be");
    return false;
  }
  // The passes are read into a local, so `shader` is left as it was whenever any problem is found.
  ShadertoyExport read;
  if (!PassReader(name, problems).read(*shaderObject, read)) return false;
  shader = std::move(read);
  return true;
}
