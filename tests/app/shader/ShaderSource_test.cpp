// Reading a shader with the files it includes: a chain across folders, each file once, every
// line knowing its file and line; and each way an #include goes wrong is one error naming the
// file and line of the #include (a missing file, a loop, a malformed line, too deep, too many
// files, too large, a file that is no shader), while #include in a comment is not read.
#include "ShaderSource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TempFolder.h"

// The chain runs show.frag to ../lib/colour.glsl and ../lib/shape.glsl, and each of those includes
// "common.glsl". That name resolves beside the including file, so it means lib/common.glsl, which
// is reached twice but read only once.
TEST(ShaderSourceTest, IncludesAreReadBesideTheirFileOnceEachWithTheirLines) {
  TempFolder folder("ShaderSourceChain");
  ASSERT_EQ(mkdir((folder / "shaders").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder / "lib").c_str(), 0755), 0);
  // The second #include has spaces around and after the '#' and a trailing // comment, and it is
  // still read as an include.
  folder.write("shaders/show.frag",
               "#include \"../lib/colour.glsl\"\n"
               "  #  include \"../lib/shape.glsl\"  // the shapes\n"
               "void main() {}\n");
  folder.write("lib/colour.glsl", "// colour\n#include \"common.glsl\"\nvec3 colour();\n");
  folder.write("lib/shape.glsl", "#include \"common.glsl\"\nfloat shape();\n");
  folder.write("lib/common.glsl", "const float PI = 3.14159;\n");

  ShaderSource source;
  std::string error;
  ASSERT_TRUE(ShaderSource::read(folder / "shaders/show.frag", source, error)) << error;
  // files holds the top file at index 0, then each file in the order it is first reached, depth
  // first. colour.glsl is 1, common.glsl (reached from colour.glsl) is 2 and shape.glsl is 3.
  EXPECT_EQ(source.files,
            (std::vector<std::string>{folder / "shaders/show.frag", folder / "lib/colour.glsl",
                                      folder / "lib/common.glsl", folder / "lib/shape.glsl"}));
  struct Expected {
    const char* text;
    int file;
    int number;
  };
  const Expected expected[] = {{"// colour", 1, 1},
                               {"const float PI = 3.14159;", 2, 1},
                               {"vec3 colour();", 1, 3},
                               {"float shape();", 3, 2},
                               {"void main() {}", 0, 3}};
  // Checking the count first keeps expected[i] in range in the loop below.
  ASSERT_EQ(source.lines.size(), sizeof(expected) / sizeof(expected[0]));
  for (size_t i = 0; i < source.lines.size(); i++) {
    EXPECT_EQ(source.lines[i].text, expected[i].text);
    EXPECT_EQ(source.lines[i].file, expected[i].file) << expected[i].text;
    EXPECT_EQ(source.lines[i].number, expected[i].number) << expected[i].text;
  }

  // Named otherwise than read (the data folder's files are): messages use the names.
  ShaderSource named;
  std::string missing;
  // This overload takes a name for the top file and an out-parameter for a missing include. files
  // then holds each include as written in its #include, not its resolved path.
  ASSERT_TRUE(ShaderSource::read(folder / "shaders/show.frag", "show.frag", named, error, missing));
  EXPECT_EQ(named.files[1], "../lib/colour.glsl");
}

TEST(ShaderSourceTest, EachWayAnIncludeGoesWrongIsOneErrorNamingTheFileAndLine) {
  TempFolder folder("ShaderSourceErrors");
  ASSERT_EQ(mkdir((folder / "lib").c_str(), 0755), 0);
  folder.write("loop_a.glsl", "// a\n#include \"loop_b.glsl\"\n");
  folder.write("loop_b.glsl", "#include \"loop_a.glsl\"\n");
  folder.write("binary.glsl", std::string("\x01\x02", 2));
  folder.write("empty.glsl", "\n");
  // A chain one deeper than allowed.
  for (int i = 0; i <= ShaderSource::kMaxDepth; i++) {
    folder.write("deep" + std::to_string(i) + ".glsl",
                 "#include \"deep" + std::to_string(i + 1) + ".glsl\"\n");
  }
  folder.write("deep" + std::to_string(ShaderSource::kMaxDepth + 1) + ".glsl", "// end\n");
  // More files than allowed, side by side.
  std::string many;
  for (size_t i = 0; i <= ShaderSource::kMaxFiles; i++) {
    const std::string name = "many" + std::to_string(i) + ".glsl";
    folder.write(name, "// " + name + "\n");
    many += "#include \"" + name + "\"\n";
  }
  // Three files of 1.5 MB: each is allowed, together they are too much.
  const std::string large(1536 * 1024 - 1, '/');
  for (const char* name : {"large1.glsl", "large2.glsl", "large3.glsl"})
    folder.write(name, large + "\n");

  struct Case {
    const char* name;
    std::string shader;
    std::string error;
    // missing receives the include name only when the file does not exist; every other error
    // leaves it empty.
    std::string missing;
  };
  // A loop names the #include that closes it, in the file that holds it, and lists the chain from
  // the top file. A file that includes itself is a loop of one step.
  const std::vector<Case> cases = {
      {"missing", "// top\n#include \"lib/none.glsl\"\n",
       "show.frag:2: #include \"lib/none.glsl\": lib/none.glsl: No such file or directory",
       "lib/none.glsl"},
      {"loop", "#include \"loop_a.glsl\"\n",
       "loop_b.glsl:1: #include \"loop_a.glsl\": an include loop (show.frag -> loop_a.glsl -> "
       "loop_b.glsl -> loop_a.glsl)",
       ""},
      {"itself", "#include \"show.frag\"\n",
       "show.frag:1: #include \"show.frag\": an include loop (show.frag -> show.frag)", ""},
      {"angle brackets", "#include <lib.glsl>\n",
       "show.frag:1: #include takes a file in double quotes: #include \"file\"", ""},
      {"no file", "#include\n",
       "show.frag:1: #include takes a file in double quotes: #include \"file\"", ""},
      {"binary", "#include \"binary.glsl\"\n",
       "show.frag:1: #include \"binary.glsl\": binary.glsl: is not a text file", ""},
      {"empty", "#include \"empty.glsl\"\n",
       "show.frag:1: #include \"empty.glsl\": empty.glsl: is empty", ""},
      {"a folder", "#include \"lib\"\n",
       "show.frag:1: #include \"lib\": lib: is not a regular file", ""},
      {"too deep", "#include \"deep0.glsl\"\n",
       "deep15.glsl:1: #include \"deep16.glsl\": more than 16 levels of #include", ""},
      {"too many files", many, "show.frag:256: #include \"many255.glsl\": more than 256 files", ""},
      {"too large",
       "#include \"large1.glsl\"\n#include \"large2.glsl\"\n#include \"large3.glsl\"\n",
       "show.frag:3: #include \"large3.glsl\": large3.glsl: the shader and its includes pass "
       "4194304 bytes together",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // write returns the file's path. Each case overwrites the same show.frag with its own text.
    const std::string shader = folder.write("show.frag", c.shader);
    // A source named "before" lets the check below see that a refused read leaves the caller's
    // source untouched.
    ShaderSource source = ShaderSource::fromText("before", "// kept\n");
    std::string error, missing;
    EXPECT_FALSE(ShaderSource::read(shader, "show.frag", source, error, missing));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(missing, c.missing);
    EXPECT_EQ(source.name(), "before") << "a failed read changes nothing";
  }
}

TEST(ShaderSourceTest, IncludeLinesInCommentsAreNotRead) {
  TempFolder folder("ShaderSourceComments");
  const std::string shader = folder.write("show.frag",
                                          "// #include \"none.glsl\"\n"
                                          "/*\n"
                                          "#include \"none.glsl\"\n"
                                          "*/\n"
                                          "void main() {}\n");
  ShaderSource source;
  std::string error;
  ASSERT_TRUE(ShaderSource::read(shader, source, error)) << error;
  EXPECT_EQ(source.files.size(), 1u);
  EXPECT_EQ(source.lines.size(), 5u);
  EXPECT_EQ(source.text(),
            "// #include \"none.glsl\"\n/*\n#include \"none.glsl\"\n*/\nvoid main() {}\n");
}
