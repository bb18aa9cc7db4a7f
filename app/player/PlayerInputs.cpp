/*
 * Reads all the player needs before anything opens. read() runs readShaders, then openPictures,
 * then opens the --uniforms feed, and stops at the first of them that fails. readShaders reads the
 * fragment, the vertex and each --buffer file, gathers every file they include into `files` for
 * watch(), fills the recipe and makes the plan. openPictures checks --media and reads each picture
 * the plan's passes sample. Every mistake is said on standard error where it is found.
 */
#include "PlayerInputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "CommandLine.h"
#include "ShaderFile.h"
#include "ShaderSource.h"
#include "ofUtils.h"

namespace {

// The files of Shadertoy's buffers in --buffer A=FILE, in their order.
std::vector<std::string> bufferFiles(const PlayerSettings& player) {
  std::vector<std::string> files;
  for (const std::string& buffer : player.buffers) {
    // The part after the first '='. For "A=buf.frag" this gives "buf.frag"; a value with no '='
    // gives npos + 1, which is 0, so the whole value is kept.
    files.push_back(buffer.substr(buffer.find('=') + 1));
  }
  return files;
}

}  // namespace

bool PlayerInputs::read(const ShaderSettings& shader, const PlayerSettings& player,
                        const LiveSettings& live, bool onCanvas) {
  // The shaders come first because openPictures reads the pictures that the plan made here names.
  if (!readShaders(shader, player, onCanvas) || !openPictures(player)) return false;
  // Without --uniforms the feed stays null.
  if (live.uniforms.empty()) return true;
  feed = std::make_unique<UniformFeed>();
  std::string error;
  if (feed->open(live.uniforms, error)) return true;
  CommandLine::sayMistake(std::cerr, "--uniforms " + error);
  return false;
}

std::unique_ptr<ShaderWatch> PlayerInputs::watch(const ShaderSettings& shader,
                                                 const PlayerSettings& player) const {
  // The watch gets each file read, including what the shaders include, and the --buffer files on
  // their own.
  return std::make_unique<ShaderWatch>(shader.fragmentFile, shader.vertexFile, files,
                                       bufferFiles(player));
}

// The user's shader files (or the LED display's) read with what they include, and the passes
// made of them.
bool PlayerInputs::readShaders(const ShaderSettings& shader, const PlayerSettings& player,
                               bool onCanvas) {
  // Without a user's shader, the LED display's files are read through the data path but keep their
  // bare names.
  const bool leds = !shader.playsUserShader();
  auto read = [this, leds](const std::string& file, ShaderSource& source) {
    std::string error, missing;
    if (ShaderSource::read(leds ? ofToDataPath(file) : file, file, source, error, missing)) {
      // Files are appended in the order they are read, and a file read twice is listed twice.
      files.insert(files.end(), source.files.begin(), source.files.end());
      return true;
    }
    CommandLine::sayMistake(std::cerr, error);
    return false;
  };
  ShaderSource fragment, vertex;
  if (!read(leds ? "LEDs.frag" : shader.fragmentFile, fragment)) return false;
  // A vertex file is read only for the LED display or when one was given; otherwise `vertex` stays
  // empty.
  if ((leds || !shader.vertexFile.empty()) &&
      !read(leds ? "LEDs.vert" : shader.vertexFile, vertex)) {
    return false;
  }
  const std::vector<std::string> buffersRead = bufferFiles(player);
  std::vector<ShaderSource> buffers(buffersRead.size());
  for (size_t i = 0; i < buffers.size(); i++) {
    if (!read(buffersRead[i], buffers[i])) return false;
  }
  recipe.choice = {shader.dialect, "--dialect"};
  // The LED display's own shader keeps the LED display's dialect, wherever the copy is.
  std::string ledText, error;
  // With no --dialect, ledglow is chosen for the LED display, or when the fragment's text equals
  // LEDs.frag's. If LEDs.frag cannot be read, that only means there is no match.
  if (shader.dialect.empty() &&
      (leds || (ShaderFile::read(ofToDataPath("LEDs.frag"), ledText, error) &&
                ShaderSource::fromText("", ledText).text() == fragment.text()))) {
    recipe.choice = {"ledglow", "the LED display's own shader"};
  }
  recipe.textures = player.textures;
  recipe.media = player.media;
  recipe.buffers = player.buffers;
  recipe.channels = player.channels;
  recipe.scales = player.bufferScales;
  recipe.canvas = onCanvas;
  std::vector<std::string> problems;
  if (PassPlan::make(recipe, fragment, vertex, buffers, plan, problems)) {
    if (leds) plan.passes.back().shader.linkAfterAFailedCompile();
    return true;
  }
  // Each problem is said on its own line.
  for (const std::string& problem : problems) CommandLine::sayMistake(std::cerr, problem);
  return false;
}

// The folder of an export's pictures, then every picture the passes sample, each read once.
bool PlayerInputs::openPictures(const PlayerSettings& player) {
  if (!player.media.empty()) {
    struct stat info = {};
    const bool found = stat(player.media.c_str(), &info) == 0;
    if (!found || !S_ISDIR(info.st_mode)) {
      CommandLine::sayMistake(std::cerr, "--media " + player.media + ": " +
                                             (found ? "is not a folder" : std::strerror(errno)));
      return false;
    }
  }
  std::vector<TextureSpec> pictures;
  // Pictures are told apart by file alone. If two passes name the same file with different
  // settings, only the first spec is read.
  for (const PassPlan::Pass& pass : plan.passes) {
    for (const TextureSpec& picture : pass.pictures) {
      const bool known =
          std::any_of(pictures.begin(), pictures.end(),
                      [&](const TextureSpec& read) { return read.file == picture.file; });
      if (!known) pictures.push_back(picture);
    }
  }
  std::string error;
  if (textures.read(pictures, error)) return true;
  // A failure with an empty error says nothing here.
  if (!error.empty()) CommandLine::sayMistake(std::cerr, error);
  return false;
}
