// Shadertoy's exported JSON read into passes: the API's and the site's forms, buffers found by
// their ids or names and put in order, and a table of what is refused, each a line naming the
// file and the pass.
#include "ShadertoyExport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The wrapper fixes the file name, so every expected message starts with "toy.json: ".
bool parse(const std::string& text, ShadertoyExport& shader, std::vector<std::string>& problems) {
  return ShadertoyExport::parse("toy.json", text, shader, problems);
}

}  // namespace

// passes holds only buffers and Image, buffers sorted A to D and Image last; the common pass goes
// to shader.common instead. "Buf B" is placed by its outputs id, which the Image's input also
// reads, so that input is buffer 1. Buffer A's input is found by its preview picture's name. Both
// end up with the names "Buffer A" and "Buffer B".
TEST(ShadertoyExport, ReadsTheApisFormWithBuffersInOrder) {
  // The API's numeric ids; Buffer B before Buffer A; an input that reads a buffer by its
  // preview picture.
  const std::string text =
      R"({"Shader": {"renderpass": [
           {"type": "image", "code": "img", "inputs": [
             {"id": 258, "channel": 1, "ctype": "buffer", "src": "/media/previz/buffer01.png",
              "sampler": {"filter": "nearest", "wrap": "repeat", "vflip": true}},
             {"channel": 2, "ctype": "texture", "src": "/media/a/x.png",
              "sampler": {"filter": "linear", "wrap": "mirror", "vflip": "false"}},
             {"channel": 3, "ctype": "keyboard"}]},
           {"type": "buffer", "name": "Buf B", "code": "b", "outputs": [{"id": 258}]},
           {"type": "common", "code": "common"},
           {"type": "buffer", "name": "Buffer A", "code": "a", "inputs": [
             {"channel": 0, "ctype": "buffer", "src": "/media/previz/buffer00.png"}]}]}})";
  ShadertoyExport shader;
  std::vector<std::string> problems;
  ASSERT_TRUE(parse(text, shader, problems)) << problems.front();
  EXPECT_EQ(shader.common, "common");
  ASSERT_EQ(shader.passes.size(), 3u);
  EXPECT_EQ(shader.passes[0].name, "Buffer A");
  EXPECT_EQ(shader.passes[1].name, "Buffer B");
  EXPECT_EQ(shader.passes[2].name, "Image");
  EXPECT_EQ(shader.passes[0].inputs.at(0).buffer, 0);
  const std::vector<ShadertoyExport::Input>& image = shader.passes[2].inputs;
  ASSERT_EQ(image.size(), 3u);
  EXPECT_EQ(image[0].kind, ShadertoyExport::Input::Kind::Buffer);
  EXPECT_EQ(image[0].buffer, 1);
  EXPECT_EQ(image[0].sampling.filter, TextureSpec::Filter::Nearest);
  EXPECT_EQ(image[0].sampling.wrap, TextureSpec::Wrap::Repeat);
  // The export asks for vflip true here, but buffer inputs ignore it, while a texture's vflip
  // given as the string "false" is read as false.
  EXPECT_FALSE(image[0].sampling.vflip) << "buffers are never flipped";
  EXPECT_EQ(image[1].kind, ShadertoyExport::Input::Kind::Picture);
  EXPECT_EQ(image[1].path, "/media/a/x.png");
  EXPECT_EQ(image[1].sampling.wrap, TextureSpec::Wrap::Mirror);
  EXPECT_FALSE(image[1].sampling.vflip);
  EXPECT_EQ(image[2].kind, ShadertoyExport::Input::Kind::Keyboard);
}

// Each case must be refused, and its first problem must match exactly. A pass is named by its
// index while it has no name ("renderpass 1") and by its name once it has one ("Cube A"). A
// top-level array counts as a list of shaders that must hold exactly one. Inputs here use the
// site's "type" and "filepath" keys. 40 nested arrays pass the 32-level limit and are refused as
// too deep.
TEST(ShadertoyExport, WhatCannotBePlayedIsALineNamingTheFileAndThePass) {
  const std::string image = R"({"type": "image", "code": ""})";
  struct Case {
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {"",
       "toy.json: not JSON: parse error at line 1, column 1: syntax error while parsing value - "
       "unexpected end of input; "
       "expected '[', '{', or a literal"},
      {"[[727245e727245e", "toy.json: not JSON: number overflow parsing '727245e727245'"},
      {"[]", "toy.json: a list of 0 shaders; ledglow plays one"},
      {"\"shader\"", "toy.json: not a shader export: string where the shader's object should be"},
      {"{}", "toy.json: the shader: has no \"renderpass\""},
      {R"({"renderpass": {}})", "toy.json: the shader: \"renderpass\" is object, not array"},
      {R"({"renderpass": []})", "toy.json: the shader: has no Image pass"},
      {R"({"renderpass": [)" + image + "," + image + "]}",
       "toy.json: renderpass 1: a second Image pass"},
      {R"({"renderpass": [{"type": "cubemap", "name": "Cube A", "code": ""}, )" + image + "]}",
       "toy.json: Cube A: a \"cubemap\" pass, which ledglow does not play"},
      {R"({"renderpass": [{"type": "image", "code": 3}]})",
       "toy.json: renderpass 0: \"code\" is number, not string"},
      {R"({"renderpass": [{"type": "image", "code": "", "inputs": [{"channel": 1.5}]}]})",
       "toy.json: Image: input 0: \"channel\" is number, not a whole number"},
      {R"({"renderpass": [{"type": "image", "code": "", "inputs": [{"channel": 4}]}]})",
       "toy.json: Image: input 0: channel 4 is not 0 to 3"},
      {R"({"renderpass": [{"type": "image", "code": "", "inputs": [)"
       R"({"channel": 0, "type": "buffer", "id": "4sXGR8"}]}]})",
       "toy.json: Image: iChannel0 reads Buffer C, which the shader does not have"},
      {R"({"renderpass": [{"type": "image", "code": "", "inputs": [)"
       R"({"channel": 0, "type": "video", "filepath": "/media/a/v.webm"}]}]})",
       "toy.json: Image: iChannel0: a \"video\" input, which ledglow does not play"},
      {R"({"renderpass": [{"type": "image", "code": "", "inputs": [)"
       R"({"channel": 0, "type": "texture", "sampler": {"wrap": "far"}, "filepath": "/x.png"}]}]})",
       "toy.json: Image: iChannel0: wrap \"far\" is not clamp, repeat or mirror"},
      {R"({"renderpass": [{"type": "buffer", "name": "Extra", "code": ""}, )" + image + "]}",
       "toy.json: Extra: a buffer pass that names none of Buffers A to D in its outputs or its "
       "name"},
      {std::string(40, '[') + std::string(40, ']'),
       "toy.json: not a shader export: more than 32 levels deep"},
  };
  for (const Case& c : cases) {
    // The trace is cut to 80 characters so long cases such as the nested brackets stay readable.
    SCOPED_TRACE(c.text.substr(0, 80));
    ShadertoyExport shader;
    // Presetting common shows whether a refused parse wrote anything into the shader.
    shader.common = "before";
    std::vector<std::string> problems;
    EXPECT_FALSE(parse(c.text, shader, problems));
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front(), c.line);
    EXPECT_EQ(shader.common, "before") << "a refused export changes nothing";
  }
}
