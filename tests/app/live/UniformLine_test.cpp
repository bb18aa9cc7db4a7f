// One line of --uniforms: what is taken (a name and one to four finite floats, blanks around
// the fields, a '\r' before the newline) and why anything else is refused; and the quoting of
// a line for a message: bounded, with every byte that could upset a terminal escaped.
#include "UniformLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(UniformLineTest, TakesANameAndOneToFourFiniteNumbersAndSaysWhyAnythingElseIsNot) {
  struct Case {
    std::string line;
    std::string name;  // empty: refused
    std::vector<float> values;
    std::string why;  // a piece of the reason when refused
  };
  const std::vector<Case> cases = {
      {"u_light,0.5", "u_light", {0.5f}, ""},
      {"u_pos,1,2", "u_pos", {1, 2}, ""},
      {"u_color,1,0.5,0.25", "u_color", {1, 0.5f, 0.25f}, ""},
      {"u_q,-1,+2,3e2,.5", "u_q", {-1, 2, 300, 0.5f}, ""},
      {" cpuTemp , 48.5 \r", "cpuTemp", {48.5f}, ""},
      {"_x9,-0", "_x9", {-0.0f}, ""},
      {"u_big,3.4e38", "u_big", {3.4e38f}, ""},
      {"u_light", "", {}, "no value"},
      {"u_light,", "", {}, "value 1 is not a number"},
      {"u_light,abc", "", {}, "value 1 is not a number"},
      {"u_light,1 2", "", {}, "value 1 is not a number"},
      {"u_light,0x10", "", {}, "value 1 is not a number"},
      {"u_pos,1,", "", {}, "value 2 is not a number"},
      {"u_v,1,2,3,4,5", "", {}, "more than 4 values"},
      {"u_light,nan", "", {}, "value 1 is not a finite float"},
      {"u_light,1,-inf", "", {}, "value 2 is not a finite float"},
      {"u_light,1e39", "", {}, "value 1 is not a finite float"},
      {"u_light,1e999", "", {}, "value 1 is not a finite float"},
      {",1", "", {}, "no uniform name before the first comma"},
      {" \t,1", "", {}, "no uniform name before the first comma"},
      {"9lives,1", "", {}, "the name starts with '9': a name begins with a letter or '_'"},
      {"u-light,1", "", {}, "the name holds '-': a name is letters, digits and '_'"},
      {"u\"quoted\",1", "", {}, "the name holds '\"'"},
      {"u light,1", "", {}, "the name holds ' '"},
      {std::string(64, 'a') + ",1", "", {}, "longer than 63 bytes"},
      {std::string("u_light,1\0", 10), "", {}, "not text"},
      {"u_light,\x01\x02", "", {}, "not text"},
      {"t\xc3\xa9mp,1", "", {}, "not text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UniformLine::quote(c.line.data(), c.line.size()));
    UniformLine::Value value;
    std::string why;
    const bool taken = UniformLine::parse(c.line.data(), c.line.size(), value, why);
    ASSERT_EQ(taken, !c.name.empty()) << why;
    if (!taken) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      EXPECT_EQ(value.count, 0) << "a refused line leaves the value as it was";
      continue;
    }
    EXPECT_EQ(std::string(value.name), c.name);
    ASSERT_EQ(value.count, static_cast<int>(c.values.size()));
    for (size_t i = 0; i < c.values.size(); i++) EXPECT_FLOAT_EQ(value.values[i], c.values[i]);
  }
}

TEST(UniformLineTest, QuotingIsBoundedAndEscapesWhatIsNotPrintable) {
  struct Case {
    std::string line;
    std::string quoted;
  };
  const std::string megabyte(1024 * 1024, 'x');
  const std::vector<Case> cases = {
      {"u_light,0.5", "\"u_light,0.5\""},
      {"", "\"\""},
      {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
      {std::string("a\0b\tc\rd\x1b[2J\x7f\xff", 13), "\"a\\x00b\\tc\\rd\\x1b[2J\\x7f\\xff\""},
      {megabyte, "\"" + std::string(UniformLine::kMaxQuoted, 'x') + "\"... (1048576 bytes)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UniformLine::quote(c.line.data(), c.line.size()), c.quoted);
  }
  // Escapes at most quadruple a byte: the message stays short whatever the line holds.
  const std::string binary(UniformLine::kMaxQuoted * 10, '\x01');
  EXPECT_LE(UniformLine::quote(binary.data(), binary.size()).size(),
            4 * UniformLine::kMaxQuoted + 30);
}
