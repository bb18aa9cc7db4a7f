// Reading the user's shader file: the text exactly as written (line ends, tabs, non-ASCII
// comments), and every file that is no shader refused with one line that names it, the text
// left as it was.
#include "ShaderFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "TempFolder.h"

TEST(ShaderFileTest, ReadsTheTextAsWrittenAndRefusesWhatIsNoShader) {
  TempFolder folder("ledglow_shader_file");
  const std::string source =
      "// r\xc3\xa9sum\xc3\xa9\r\nvoid main() {\r\n\tgl_FragColor = vec4(1.0);\f}\n";
  folder.write("good.frag", source);
  folder.write("blank.frag", " \t\r\n\n");
  folder.write("binary.frag", std::string("void main() {}\0\x01", 16));
  mkdir((folder / "folder.frag").c_str(), 0755);
  {
    std::ofstream large(folder / "large.frag");
    large << std::string(4 * 1024 * 1024 + 1, '/');
  }
  struct Case {
    std::string path;
    std::string error;  // "": read
  };
  const Case cases[] = {
      {folder / "good.frag", ""},
      {folder / "missing.frag", ": No such file or directory"},
      {folder / "blank.frag", ": is empty"},
      {folder / "binary.frag", ": is not a text file"},
      {folder / "folder.frag", ": is not a regular file"},
      {"/dev/zero", ": is not a regular file"},
      {folder / "large.frag", ": is larger than the limit of 4194304 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = "before", error;
    const bool read = ShaderFile::read(c.path, text, error);
    EXPECT_EQ(read, c.error.empty());
    if (read) {
      EXPECT_EQ(text, source);
    } else {
      EXPECT_EQ(error, c.path + c.error);
      EXPECT_EQ(text, "before");
    }
  }
}
