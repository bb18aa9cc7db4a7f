/*
 * Adds the player's options to a "Player" group, each with a check on its own values as they are
 * parsed. It also registers one check that runs after parsing and judges the options together:
 * they need a user's fragment shader, there is a cap on the number of textures, a name may not be
 * given twice, and some options only go with a Shadertoy export. That check returns the first
 * mistake as a message, or "" when everything fits.
 */
#include "PlayerOptions.h"

#include "CommandLine.h"
#include "PassPlan.h"
#include "PlayerTextures.h"
#include "ShaderOptions.h"
#include "TextureSpec.h"
#include "ofTextureBudget.h"

namespace {

// The first of `values` whose part before `separator` an earlier one has too, or "".
std::string givenTwice(const std::vector<std::string>& values, char separator) {
  // This compares each value's key with every earlier one. For {"A=x", "B=y", "A=z"}, i = 2 has
  // the key "A", which j = 0 also has, so it returns "A".
  for (size_t i = 0; i < values.size(); i++) {
    // A value without the separator is its own key, since substr up to npos takes it whole.
    const std::string key = values[i].substr(0, values[i].find(separator));
    for (size_t j = 0; j < i; j++) {
      if (values[j].substr(0, values[j].find(separator)) == key) return key;
    }
  }
  return "";
}

}  // namespace

void addPlayerOptions(CommandLine& line, PlayerSettings& player, const ShaderSettings& shader) {
  OptionGroup group = line.group("Player");
  // The help text is built from PlayerTextures' and ofTextureBudget's limits, so it states what
  // they allow.
  group
      .option("--texture", player.textures,
              "Picture for the sampler2D NAME (repeatable; iChannel0..3, u_tex0, ...), "
              "sampled as the settings say: :wrap=repeat|clamp|mirror "
              ":filter=nearest|linear|mipmap :vflip[=on|off] (default: the dialect's); up "
              "to " +
                  std::to_string(PlayerTextures::kMaxTextures) + ", each at most " +
                  std::to_string(ofTextureBudget::kMaxSide) + " pixels a side, all together " +
                  std::to_string(ofTextureBudget::kMaxPixels) + " pixels (" +
                  std::to_string(ofTextureBudget::kMaxMegabytes) + " MB as textures)")
      .typeName("NAME=FILE[:SETTINGS]")
      .check(parsedBy(&TextureSpec::parse));
  group
      .option("--buffer", player.buffers,
              "Shadertoy's Buffer A to D from a file of its own, drawn before the Image "
              "(the shader file); repeatable")
      .typeName("A=FILE")
      .check(PassPlan::checkBuffer);
  group
      .option("--channel", player.channels,
              "What iChannelN of a pass (image or A to D) reads: a buffer A to D, keyboard, "
              "or a picture, with --texture's settings; repeatable")
      .typeName("PASS:N=SOURCE")
      .check(PassPlan::checkChannel);
  group
      .option("--media", player.media,
              "The folder holding the pictures a Shadertoy export (.json) names")
      .typeName("DIR");
  group
      .option("--buffer-scale", player.bufferScales,
              "Buffers at this fraction of the picture's size (0.0625 to 1), or one buffer "
              "with NAME=SCALE (A, BUFFER_0); repeatable")
      .typeName("[NAME=]SCALE")
      .check(PassPlan::checkScale);
  group.flag("--mouse", player.mouse, "The mouse uniforms follow the pointer");

  // The check captures by reference, so `line`, `player` and `shader` must outlive parsing, which
  // is when it runs.
  line.settleAfterParsing([&line, &player, &shader]() -> std::string {
    for (const char* option : {"--texture", "--buffer", "--channel", "--media", "--buffer-scale"}) {
      // Any one of these options, given without a user's fragment shader, stops the run with the
      // first one named.
      if (line.given(option) && !shader.playsUserShader()) {
        return std::string(option) + " needs a fragment shader";
      }
    }
    // The count is checked before duplicate names.
    if (player.textures.size() > static_cast<size_t>(PlayerTextures::kMaxTextures)) {
      return "--texture: at most " + std::to_string(PlayerTextures::kMaxTextures) + " pictures";
    }
    std::string twice = givenTwice(player.textures, '=');
    if (!twice.empty()) return "--texture: " + twice + " is given twice";
    // Buffers are checked before channels, and the first repeated key found is the one named.
    if (!(twice = givenTwice(player.buffers, '=')).empty() ||
        !(twice = givenTwice(player.channels, '=')).empty()) {
      return twice + " is given twice";
    }
    const bool exported = PassPlan::isExport(shader.fragmentFile);
    // An export's passes and channels come from its .json file, so --buffer and --channel are
    // refused with it.
    if (exported && !(player.buffers.empty() && player.channels.empty())) {
      return shader.fragmentFile +
             " holds its passes and their channels; --buffer and --channel are for passes in "
             "files of their own";
    }
    // --media is only accepted when the fragment file is an export.
    if (!player.media.empty() && !exported) {
      return "--media is for a Shadertoy export (a .json file)";
    }
    return "";
  });
}
