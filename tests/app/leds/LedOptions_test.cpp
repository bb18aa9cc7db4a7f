// The "LED fixtures" options as the command line reads them: good layouts and outputs, and every
// mistake as one line and status 2 before anything opens, a layout file's with its file and
// line; the size drawn without a screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "LedglowOptions.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

namespace {

// Unlike the other test file's struct, status has no default here; parse() always assigns it.
struct Parsed {
  int status;
  std::string out, err;
  LedglowOptions options;
};

// Takes the arguments by value so the program name can be put in front. The c_str pointers stay
// valid while `arguments` lives through the parse call.
Parsed parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "ledglow");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  Parsed parsed;
  std::ostringstream out, err;
  parsed.status =
      LedglowOptions::parse(static_cast<int>(argv.size()), argv.data(), parsed.options, out, err);
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

// The mistake's line, without the hint to --help.
std::string mistake(const Parsed& parsed) { return parsed.err.substr(0, parsed.err.find('\n')); }

}  // namespace

// Every LED mistake gives status 2, and its first stderr line is compared. Some worked numbers:
// strip:3 from (0,0) to (1.5,1) puts LEDs at steps of half the way, so LED 2 lands on (1.5, 1); a
// ring centred at (0.5, 0.5) with radius 0.6 starts at (1.1, 0.5); 160x160 RGBW is 25600 LEDs,
// over 170 universes of 128 four-channel LEDs (21760).
TEST(LedOptions, MistakesAreOneLineAndStatusTwo) {
  // Each write() returns the file's path, and the messages below quote that path.
  TempFolder folder("ledglow_led_options");
  const std::string csv = folder.write("points.csv", "# x,y\n0.1,0.2\n\n0.5;0.2\n");
  const std::string outside = folder.write("outside.csv", "0.1,0.2\n1.2,0.5 # past the edge\n");
  // A file holding only a comment line reads as a layout of 0 LEDs.
  const std::string empty = folder.write("empty.csv", "# nothing but this\n");
  const std::string json =
      folder.write("layout.json",
                   "{\"groups\": [\n  {\"layout\": \"strip:4:0,0,1,0\", \"out\": \"ddp://a\"},\n"
                   "  {\"points\": [[0.1, 0.2],\n    [0.3, 1.5]], \"out\": \"ddp://b\"}\n]}\n");
  const std::string broken = folder.write("broken.json", "{\"groups\": [\n  {\"layout\": }\n]}\n");
  // "ouput" is a misspelt key, and it is reported with its group and line rather than being
  // ignored.
  const std::string typo = folder.write(
      "typo.json", "{\"groups\": [{\"layout\": \"strip:4:0,0,1,0\",\n \"ouput\": \"ddp://a\"}]}\n");
  // 17 entries against a 4x4 matrix's 16 cells.
  const std::string longMap =
      folder.write("long.json", "{\"map\": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]}\n");
  // Cells are counted from 0: LED 1 fills cells 1 and 2.
  const std::string twice = folder.write("twice.json", "{\"map\": [0, 1, 1, 2]}\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // One valid output, so each case fails only on the setting it is about.
  const std::string out = "ddp://127.0.0.1";
  const Case cases[] = {
      {{"--leds", "matrix:0x4", "--led-out", out}, "ledglow: --leds matrix:0x4: a count of 0"},
      {{"--leds", "strip:0:0,0,1,1", "--led-out", out},
       "ledglow: --leds strip:0:0,0,1,1: a count of 0"},
      {{"--leds", "strip:3:0,0,1.5,1", "--led-out", out},
       "ledglow: --leds strip:3:0,0,1.5,1: LED 2 at (1.5, 1) is outside the picture (0..1)"},
      {{"--leds", "ring:8:0.5,0.5,0.6", "--led-out", out},
       "ledglow: --leds ring:8:0.5,0.5,0.6: LED 0 at (1.1, 0.5) is outside the picture (0..1)"},
      {{"--leds", "matrix:200x200", "--led-out", out},
       "ledglow: --leds matrix:200x200: 40000 LEDs, more than 28900"},
      {{"--leds", "matrix:160x160", "--led-order", "rgbw", "--led-out", out},
       "ledglow: --leds matrix:160x160: ddp://127.0.0.1: 25600 LEDs of 4 channels are more than "
       "170 universes' worth (21760)"},
      {{"--leds", "matrix:16x16:diagonal", "--led-out", out},
       "ledglow: --leds matrix:16x16:diagonal: \"diagonal\" is not a matrix setting (serpentine, "
       "origin=tl|tr|bl|br, columns, ledmap=FILE)"},
      {{"--leds", csv, "--led-out", out}, "ledglow: --leds " + csv + ":4: \"0.5;0.2\" is not x,y"},
      {{"--leds", outside, "--led-out", out},
       "ledglow: --leds " + outside + ":2: LED 1 at (1.2, 0.5) is outside the picture (0..1)"},
      {{"--leds", empty, "--led-out", out},
       "ledglow: --leds " + empty + ": holds no LEDs (a count of 0)"},
      {{"--leds", json},
       "ledglow: --leds " + json +
           ":4: group 2: point 1: (0.3, 1.5) is outside the picture (0..1)"},
      {{"--leds", broken},
       "ledglow: --leds " + broken +
           ":2: not JSON (column 14): syntax error while parsing value - unexpected '}'; "
           "expected '[', '{', or a literal"},
      {{"--leds", typo},
       "ledglow: --leds " + typo +
           ":2: group 1: \"ouput\" is not a group's setting (layout, points, out, order)"},
      {{"--leds", "matrix:4x4:ledmap=" + longMap, "--led-out", out},
       "ledglow: --leds " + longMap + ":1: the map has 17 cells, more than the 4x4 matrix's 16"},
      {{"--leds", "matrix:2x2:ledmap=" + twice, "--led-out", out},
       "ledglow: --leds " + twice + ":1: LED 1 is in two cells (1 and 2)"},
      {{"--leds", "matrix:4x4"},
       "ledglow: --leds matrix:4x4: no output: give one with --led-out sacn://HOST, "
       "artnet://HOST or ddp://HOST"},
      {{"--led-out", out}, "ledglow: --led-out needs --leds (where the LEDs are)"},
      {{"--led-rate", "30"}, "ledglow: --led-rate needs --leds (where the LEDs are)"},
      {{"--leds", "matrix:4x4", "--led-out", "mqtt://broker"},
       "ledglow: --led-out: mqtt://broker: not an output (sacn://HOST, artnet://HOST or "
       "ddp://HOST)"},
      {{"--leds", "matrix:4x4", "--led-out", "sacn://h?universe=64000"},
       "ledglow: --led-out: sacn://h?universe=64000: universe=64000 is not 1..63999"},
      {{"--leds", "matrix:4x4", "--led-out", "sacn://h?universe=63500"},
       "ledglow: --led-out: sacn://h?universe=63500: the sync universe would be 64500, past "
       "63999: give one (?sync=S, or sync=0 for none)"},
      {{"--leds", "matrix:32x32", "--led-out", "sacn://h?universe=5&sync=7"},
       "ledglow: --leds matrix:32x32: sacn://h?universe=5&sync=7: the sync universe 7 is one of "
       "the data universes (5-11)"},
      {{"--leds", "matrix:4x4", "--led-out", "artnet://h?priority=5"},
       "ledglow: --led-out: artnet://h?priority=5: \"priority\" is not a setting of this "
       "protocol (universe)"},
      {{"--leds", "matrix:4x4", "--led-out", "ddp://h:0"},
       "ledglow: --led-out: ddp://h:0: port \"0\" is not 1..65535"},
      {{"--leds", "matrix:4x4", "--led-out", out, "--led-gamma", "0"},
       "ledglow: --led-gamma: is not a number from 0.1 to 10"},
      {{"--leds", "matrix:4x4", "--led-out", out, "--led-brightness", "1.5"},
       "ledglow: --led-brightness: is not a number from 0 to 1"},
      {{"--leds", "matrix:4x4", "--led-out", out, "--led-rate", "0"},
       "ledglow: --led-rate: is not a number above 0, at most 1000"},
      {{"--leds", "matrix:4x4", "--led-out", out, "--led-limit", "5@0"},
       "ledglow: --led-limit: \"0\" is not the milliamps of a channel at full (above 0, at most "
       "1000)"},
      {{"--leds", "matrix:4x4", "--led-out", out, "--led-interface", "nosuchif0"},
       "ledglow: --led-interface: \"nosuchif0\" is not a network interface here"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = parse(c.arguments);
    // The expected line is streamed so a failing case can be told apart from the others.
    EXPECT_EQ(parsed.status, 2) << c.line;
    EXPECT_EQ(mistake(parsed), c.line);
  }
}

// A JSON file sets up two groups. The first is a 16x8 GRBW matrix with no "out", so it takes
// --led-out. The second is three points with outputs of its own. That makes 128 + 3 = 131 LEDs.
TEST(LedOptions, LayoutsAndOutputsAreReadAndTheOffscreenPictureSuitsTheMap) {
  TempFolder folder("ledglow_led_options");
  const std::string json = folder.write(
      "layout.json",
      "{\"groups\": [{\"layout\": \"matrix:16x8:serpentine\", \"order\": \"grbw\"},\n"
      "  {\"points\": [[0, 0], [0.5, 0.5], [1, 1]], \"out\": [\"artnet://n\", \"ddp://w\"]}]}\n");
  {
    // Held only for this block, so the size checks after it run without it.
    ScopedEnvironment offscreen("LEDGLOW_DISPLAY", "offscreen");
    const Parsed parsed =
        parse({"--leds", json, "--led-out", "sacn://multicast?universe=3", "--led-rate", "30"});
    ASSERT_EQ(parsed.status, -1) << parsed.err;
    const LedSettings& leds = parsed.options.leds;
    ASSERT_EQ(leds.map.groups.size(), 2u);
    EXPECT_EQ(leds.map.leds.size(), 131u);
    // GRBW gives 4 channels for each of the first group's LEDs.
    EXPECT_EQ(leds.channelsOf(leds.map.groups[0]), 4);
    ASSERT_EQ(leds.map.groups[0].outputs.size(), 1u);  // --led-out's
    EXPECT_TRUE(leds.map.groups[0].outputs[0].perUniverseMulticast());
    // With no sync universe given, it is the data universe plus 1000: 3 gives 1003, and the
    // mistakes above show 63500 giving 64500.
    EXPECT_EQ(leds.map.groups[0].outputs[0].syncUniverse, 1003);
    EXPECT_EQ(leds.map.groups[1].outputs.size(), 2u);  // its own
    EXPECT_EQ(leds.rate, 30);
    // 16x8 cells: 4 pixels a side each.
    EXPECT_EQ(parsed.options.display.width, 64);
    EXPECT_EQ(parsed.options.display.height, 32);
  }
  // A screen, or a size asked for, keeps its size.
  EXPECT_EQ(parse({"--leds", "matrix:16x8", "--led-out", "ddp://w"}).options.display.width, 1280);
  ScopedEnvironment offscreen("LEDGLOW_DISPLAY", "offscreen");
  // A size given with --mode wins over the size worked out from the map, even off-screen.
  EXPECT_EQ(parse({"--leds", "matrix:16x8", "--led-out", "ddp://w", "--mode", "320x200"})
                .options.display.width,
            320);
  // Without --leds nothing changes.
  EXPECT_FALSE(parse({}).options.leds.given());
  EXPECT_EQ(parse({}).options.display.width, 1280);
}
