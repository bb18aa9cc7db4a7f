// Whole-program tests of the LED fixtures (--leds, --led-out), headless, against receivers nobody
// here wrote: OLA's olad (started by the test as an unprivileged process with a configuration of
// its own) holds the DMX values the pixel map and the gamma predict, for matrices both ways round,
// in two colour orders, a strip and RGBW, over sACN with universe synchronisation and over Art-Net;
// tshark decodes a capture of sACN and Art-Net on loopback without a malformed packet; a DDP
// receiver of the test suite checks each header field. The faults: a receiver that is not
// running yet, a host that does not resolve. A headless run sends every universe at the rate and
// ends its streams on SIGTERM with status 0. Every dialect, a multipass shader, a turned picture
// and the LED display itself drive the LEDs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LedReceiver.h"
#include "NotifySocket.h"
#include "OlaDaemon.h"
#include "ShippedProgram.h"
#include "TempFolder.h"
#include "ofUtils.h"

namespace {

// Sixteen cells a side, each of one colour: red grows across, green upward, blue a checkerboard
// of 0.25 and 0.75; written as published GLSL sandbox shaders are.
const char* const kCellsShader =
    "#ifdef GL_ES\n"
    "precision highp float;\n"
    "#endif\n"
    "uniform float time;\n"
    "uniform vec2 resolution;\n"
    "void main(void) {\n"
    "  vec2 cell = floor(gl_FragCoord.xy / resolution * 16.0);\n"
    "  gl_FragColor = vec4(cell / 15.0, mod(cell.x + cell.y, 2.0) < 0.5 ? 0.25 : 0.75, 1.0);\n"
    "}\n";

// The colour of cell (x, y), y upward, as the framebuffer holds it.
std::vector<int> cellColour(int x, int y) { return {x * 17, y * 17, (x + y) % 2 == 0 ? 64 : 191}; }

int gamma22(int value) { return static_cast<int>(std::lround(std::pow(value / 255.0, 2.2) * 255)); }

struct Cell {
  int x, y;
};

// The cell of LED k of a 16x16 serpentine matrix: rows from the top left, or columns from the
// bottom right.
Cell serpentineCell(int k, bool columnsFromBottomRight) {
  const int line = k / 16, along = line % 2 == 0 ? k % 16 : 15 - k % 16;
  if (columnsFromBottomRight) return {15 - line, along};
  return {along, 15 - line};
}

// A group's channels in `order` ("rgb", "grb", "grbw"), gamma 2.2, cut into universes of whole
// pixels (170 RGB or 128 RGBW a universe).
std::vector<std::vector<uint8_t>> universesOf(const std::vector<Cell>& cells,
                                              const std::string& order) {
  const size_t channels = order.size(), perUniverse = 512 / channels;
  std::vector<std::vector<uint8_t>> universes;
  for (size_t led = 0; led < cells.size(); led++) {
    if (led % perUniverse == 0) universes.emplace_back();
    const std::vector<int> sampled = cellColour(cells[led].x, cells[led].y);
    int colour[4] = {gamma22(sampled[0]), gamma22(sampled[1]), gamma22(sampled[2]), 0};
    if (channels == 4) {
      colour[3] = std::min({colour[0], colour[1], colour[2]});
      for (int c = 0; c < 3; c++) colour[c] -= colour[3];
    }
    for (char name : order) {
      universes.back().push_back(static_cast<uint8_t>(colour[std::string("rgbw").find(name)]));
    }
  }
  return universes;
}

std::string firstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  if (got.size() != want.size()) {
    return std::to_string(got.size()) + " values, not " + std::to_string(want.size());
  }
  for (size_t i = 0; i < got.size(); i++) {
    if (std::abs(got[i] - want[i]) > 1) {
      return "slot " + std::to_string(i + 1) + " is " + std::to_string(got[i]) + ", not " +
             std::to_string(want[i]);
    }
  }
  return "";
}

bool sacnData(const LedReceiver::Datagram& datagram) {
  return datagram.bytes.size() > 126 && datagram.bytes[21] == 0x04;
}
int sacnUniverse(const LedReceiver::Datagram& datagram) {
  return datagram.bytes[113] << 8 | datagram.bytes[114];
}

#define SKIP_WITHOUT_OLA()                                                   \
  do {                                                                       \
    if (!OlaDaemon::missing().empty()) GTEST_SKIP() << OlaDaemon::missing(); \
  } while (0)

}  // namespace

TEST(LedglowLeds, OlaHoldsWhatTheMapAndTheGammaPredict) {
  SKIP_WITHOUT_OLA();
  OlaDaemon ola({1, 2, 3, 4, 5, 6}, {16, 17});
  ASSERT_TRUE(ola.start()) << ola.log();
  TempFolder folder("ledglow_leds");
  const std::string shader = folder.write("cells.frag", kCellsShader);
  // Universe synchronisation is on (the default, U + 1000): OLA takes the data all the same.
  const std::string layout = folder.write(
      "layout.json",
      "{\"groups\": [\n"
      "  {\"layout\": \"matrix:16x16:serpentine\", \"out\": \"sacn://127.0.0.1?universe=1\"},\n"
      "  {\"layout\": \"matrix:16x16:serpentine:origin=br:columns\",\n"
      "   \"out\": \"sacn://127.0.0.1?universe=3\", \"order\": \"grb\"},\n"
      "  {\"layout\": \"strip:16:0.03125,0.53125,0.96875,0.53125\",\n"
      "   \"out\": \"sacn://127.0.0.1?universe=5\"},\n"
      "  {\"layout\": \"strip:16:0.03125,0.28125,0.96875,0.28125\",\n"
      "   \"out\": \"sacn://127.0.0.1?universe=6\", \"order\": \"grbw\"},\n"
      "  {\"layout\": \"matrix:16x16:serpentine\", \"out\": \"artnet://127.0.0.1?universe=0\"}\n"
      "]}\n");
  ChildProcess leds(ledglowBinary(), {shader, "--leds", layout}, offscreenEnvironment());

  std::vector<Cell> rows, columns, strip, whiteStrip;
  for (int k = 0; k < 256; k++) {
    rows.push_back(serpentineCell(k, false));
    columns.push_back(serpentineCell(k, true));
  }
  for (int i = 0; i < 16; i++) {
    strip.push_back({i, 8});
    whiteStrip.push_back({i, 4});
  }
  struct Expected {
    int universe;  // OLA's
    std::vector<uint8_t> values;
    const char* what;
  };
  std::vector<Expected> expected;
  const auto add = [&expected](std::vector<std::vector<uint8_t>> universes,
                               std::vector<int> numbers, const char* what) {
    for (size_t i = 0; i < universes.size(); i++) {
      expected.push_back({numbers[i], universes[i], what});
    }
  };
  add(universesOf(rows, "rgb"), {1, 2}, "sACN, serpentine rows from the top left, rgb");
  add(universesOf(columns, "grb"), {3, 4}, "sACN, serpentine columns from the bottom right, grb");
  add(universesOf(strip, "rgb"), {5}, "sACN, a strip");
  add(universesOf(whiteStrip, "grbw"), {6}, "sACN, an RGBW strip");
  add(universesOf(rows, "rgb"), {16, 17}, "Art-Net, serpentine rows");
  ASSERT_EQ(expected.size(), 8u);
  for (const Expected& want : expected) {
    std::vector<uint8_t> last;
    EXPECT_TRUE(ola.waitFor(want.universe, want.values, 1, 60, last))
        << want.what << ", OLA universe " << want.universe << ": "
        << firstDifference(last, want.values) << "\n"
        << leds.output() << ola.log();
  }
  leds.signal(SIGTERM);
  const ChildResult result = leds.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_NE(lineContaining(result, "[LedStage:notice] 800 LEDs (" + layout +
                                       ") from the 64x64 picture, sampled by area"),
            -1)
      << result.output;
  // OLA took every packet without a complaint. It says a line for each stream-terminated
  // universe, and one for each sync packet: this OLA parses their root layer (the extended
  // vector, 8) and has no use for them; the data packets, which carry the synchronisation
  // address, are shown at once.
  std::istringstream log(ola.log());
  std::map<int, int> terminations;
  int syncs = 0;
  for (std::string line; std::getline(log, line);) {
    if (line.find("libs/acn/") == std::string::npos &&
        line.find("plugins/artnet/") == std::string::npos) {
      continue;
    }
    if (line.find("someone forgot to add a handler, vector id 8") != std::string::npos) {
      syncs++;
      continue;
    }
    if (line.find("Added new E1.31 source: ") != std::string::npos ||
        line.find("Raising priority for universe ") != std::string::npos) {
      continue;
    }
    int universe = 0;
    const size_t said = line.find(" sent a termination for universe ");
    ASSERT_NE(said, std::string::npos) << line;
    std::sscanf(line.c_str() + said, " sent a termination for universe %d", &universe);
    terminations[universe]++;
  }
  EXPECT_GT(syncs, 0);
  EXPECT_EQ(terminations, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
}

TEST(LedglowLeds, AReceiverThatStartsLateGetsTheValuesWithinASecond) {
  SKIP_WITHOUT_OLA();
  TempFolder folder("ledglow_leds");
  const std::string shader = folder.write("cells.frag", kCellsShader);
  ChildProcess leds(ledglowBinary(),
                    {shader, "--leds", "matrix:16x16:serpentine", "--led-out", "sacn://127.0.0.1",
                     "--snapshot", folder / "s.png"},
                    offscreenEnvironment());
  // Nothing listens on 5568: ICMP port unreachable, said once; frames go on.
  ASSERT_TRUE(leds.waitForOutput("nothing receives at 127.0.0.1 port 5568", 60)) << leds.output();
  ASSERT_TRUE(waitForAFrame(leds)) << leds.output();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  OlaDaemon ola({1, 2}, {});
  // The watcher waits for olad and polls universe 1 every 20 ms from before olad starts.
  ChildProcess watcher(OlaDaemon::python(), ola.clientArguments({"first", "1", "60"}));
  ASSERT_TRUE(ola.start()) << ola.log();
  const double started = ofGetMonotonicSeconds();  // olad said its E1.31 plugin runs
  const ChildResult arrival = watcher.finish(60);
  double arrived = 0;
  ASSERT_EQ(std::sscanf(arrival.output.c_str(), "arrived %lf", &arrived), 1) << arrival.output;
  std::printf("the values came %.3f s after the receiver started\n", arrived - started);
  EXPECT_LT(arrived - started, 1.0);
  ASSERT_TRUE(leds.waitForOutput("127.0.0.1 port 5568 receives again", 20)) << leds.output();
  ASSERT_TRUE(waitForAFrame(leds)) << leds.output();
  leds.signal(SIGTERM);
  const ChildResult result = leds.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  int warnings = 0;
  for (const std::string& line : result.lines()) {
    warnings += line.find("[LedSender:warning]") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(warnings, 1) << result.output;
}

// The run of the issue, shortened from a minute to 10 s: 10 s prove the rate within 5 %, every
// universe sent and the end as well as a minute would.
TEST(LedglowLeds, AHeadlessRunSendsEveryUniverseAtTheRateAndEndsItsStreams) {
  LedReceiver receiver(5568);
  ASSERT_TRUE(receiver.ok()) << "port 5568 is taken";
  NotifySocket socket;
  TempFolder folder("ledglow_leds");
  const std::string show = folder.write(
      "show.frag",
      "precision mediump float;\n"
      "uniform float time;\n"
      "uniform vec2 resolution;\n"
      "void main() {\n"
      "  vec2 p = gl_FragCoord.xy / resolution - 0.5;\n"
      "  float v = sin(p.x * 10.0 + time) + sin(p.y * 8.0 - time * 1.3) + sin(length(p) * 12.0);\n"
      "  gl_FragColor = vec4(0.5 + 0.5 * sin(v), 0.5 + 0.5 * sin(v + 2.1), 0.5 + 0.5 * sin(v + "
      "4.2), 1.0);\n"
      "}\n");
  ChildProcess leds(
      ledglowBinary(),
      {show, "--leds", "matrix:32x32:serpentine", "--led-out", "sacn://127.0.0.1", "--fps"},
      offscreenEnvironment({socket.environment()}));
  ASSERT_TRUE(receiver.waitForCount(1, 60)) << leds.output();
  const double from = ofGetMonotonicSeconds() + 1, to = from + 10;
  std::this_thread::sleep_for(std::chrono::duration<double>(to + 0.2 - ofGetMonotonicSeconds()));
  std::string drawing;
  for (const std::string& message : socket.receiveDuring(1.5)) {
    if (message.find("STATUS=Drawing at ") != std::string::npos) drawing = message;
  }
  leds.signal(SIGTERM);
  const ChildResult result = leds.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;

  const std::vector<LedReceiver::Datagram> datagrams = receiver.datagrams();
  std::map<int, int> inWindow;  // per universe
  int syncs = 0;
  for (const LedReceiver::Datagram& datagram : datagrams) {
    if (datagram.seconds < from || datagram.seconds >= to) continue;
    if (sacnData(datagram)) inWindow[sacnUniverse(datagram)]++;
    if (datagram.bytes.size() == 49) syncs++;
  }
  // 1024 LEDs: six universes of 170 and one of 4.
  ASSERT_EQ(inWindow.size(), 7u) << result.output;
  for (const auto& universe : inWindow) {
    EXPECT_GE(universe.first, 1);
    EXPECT_LE(universe.first, 7);
    EXPECT_NEAR(universe.second / 10.0, 44.0, 44.0 * 0.05) << "universe " << universe.first;
  }
  EXPECT_NEAR(syncs / 10.0, 44.0, 44.0 * 0.05);
  // The end: three stream-terminated packets a universe, the last ones of each.
  std::map<int, int> terminated;
  std::map<int, bool> dataAfterTheEnd;
  for (const LedReceiver::Datagram& datagram : datagrams) {
    if (!sacnData(datagram)) continue;
    const int universe = sacnUniverse(datagram);
    if (datagram.bytes[112] & 0x40) {
      terminated[universe]++;
    } else if (terminated[universe] > 0) {
      dataAfterTheEnd[universe] = true;
    }
  }
  for (int universe = 1; universe <= 7; universe++) {
    EXPECT_EQ(terminated[universe], 3) << "universe " << universe;
    EXPECT_FALSE(dataAfterTheEnd[universe]) << "universe " << universe;
  }
  // The figures: in the --fps lines and the service status.
  EXPECT_NE(lineContaining(result, "(44.0 a second), 0 packets dropped"), -1) << result.output;
  EXPECT_NE(drawing.find("; LEDs: "), std::string::npos) << drawing;
  EXPECT_NE(drawing.find(" a second), 0 packets dropped"), std::string::npos) << drawing;
}

// DDP as WLED takes it, checked field by field by a receiver of the test suite: 1000 LEDs are
// three packets, 1440 + 1440 + 120 bytes, the push flag on the last.
TEST(LedglowLeds, DdpPacketsCarryTheirHeaderFieldsOffsetsAndThePushFlag) {
  LedReceiver receiver;
  ASSERT_TRUE(receiver.ok());
  TempFolder folder("ledglow_leds");
  const std::string shader = folder.write("cells.frag", kCellsShader);
  ChildProcess leds(ledglowBinary(),
                    {shader, "--leds", "matrix:40x25", "--led-out",
                     "ddp://127.0.0.1:" + std::to_string(receiver.port()), "--led-gamma", "1"},
                    offscreenEnvironment());
  ASSERT_TRUE(receiver.waitForCount(60, 60)) << leds.output();
  leds.signal(SIGTERM);
  const ChildResult result = leds.finish(60);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const std::vector<LedReceiver::Datagram> datagrams = receiver.datagrams();
  const size_t offsets[] = {0, 1440, 2880}, lengths[] = {1440, 1440, 120};
  int sequence = -1;
  for (size_t i = 0; i + 2 < datagrams.size(); i++) {
    const std::vector<uint8_t>& packet = datagrams[i].bytes;
    SCOPED_TRACE("datagram " + std::to_string(i));
    ASSERT_GE(packet.size(), 10u);
    const size_t place = i % 3;
    EXPECT_EQ(packet[0], place == 2 ? 0x41 : 0x40) << "version 1, push on the last";
    if (sequence >= 0) {
      EXPECT_EQ(packet[1], sequence % 15 + 1) << "sequence 1..15";
    }
    sequence = packet[1];
    EXPECT_EQ(packet[2], 0x0b) << "RGB, 8 bits a channel";
    EXPECT_EQ(packet[3], 1) << "the default output";
    const size_t offset =
        static_cast<size_t>(packet[4]) << 24 | packet[5] << 16 | packet[6] << 8 | packet[7];
    const size_t length = static_cast<size_t>(packet[8]) << 8 | packet[9];
    EXPECT_EQ(offset, offsets[place]);
    EXPECT_EQ(length, lengths[place]);
    ASSERT_EQ(packet.size(), 10 + length);
  }
  // The first LED: the top left cell of a 40x25 matrix lies in cell (0, 15) of the picture.
  const std::vector<uint8_t>& first = datagrams[0].bytes;
  const std::vector<int> colour = cellColour(0, 15);
  for (int c = 0; c < 3; c++) EXPECT_NEAR(first[10 + c], colour[static_cast<size_t>(c)], 1);
}

TEST(LedglowLeds, AHostThatDoesNotResolveLeavesTheDisplayGoingOn) {
  TempFolder folder("ledglow_leds");
  const std::string shader = folder.write("cells.frag", kCellsShader);
  ChildProcess leds(ledglowBinary(),
                    {shader, "--leds", "matrix:4x4", "--led-out", "ddp://ledglow-test.invalid",
                     "--fps", "--snapshot", folder / "s.png"},
                    offscreenEnvironment());
  ASSERT_TRUE(leds.waitForOutput("ledglow-test.invalid does not resolve", 60)) << leds.output();
  // Past the next try (5 s later): still one warning, and frames all along.
  const double until = ofGetMonotonicSeconds() + 6;
  while (ofGetMonotonicSeconds() < until) ASSERT_TRUE(waitForAFrame(leds)) << leds.output();
  leds.signal(SIGTERM);
  const ChildResult result = leds.finish(60);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(countLines(result,
                       "[LedSender:warning] ddp://ledglow-test.invalid: ledglow-test.invalid does "
                       "not resolve (Name or service not known); trying again every 5 s, the "
                       "display goes on"),
            1)
      << result.output;
  EXPECT_NE(lineContaining(result, "packets dropped, 1 of 1 outputs failing"), -1) << result.output;
}

TEST(LedglowLeds, CheckSaysWhatAFrameTakes) {
  TempFolder folder("ledglow_leds");
  const std::string shader = folder.write("cells.frag", kCellsShader);
  ChildProcess good(
      ledglowBinary(),
      {shader, "--leds", "matrix:32x32:serpentine", "--led-out", "sacn://127.0.0.1", "--led-out",
       "artnet://127.0.0.1?universe=3", "--led-out", "ddp://localhost", "--check"},
      offscreenEnvironment());
  const ChildResult checked = good.finish(60);
  EXPECT_EQ(checked.exitStatus, 0) << checked.output;
  expectInOrder(
      checked,
      {shader + ": ok", "matrix:32x32:serpentine: 1024 LEDs of 3 channels (rgb), sampled by area",
       "  sacn://127.0.0.1 (127.0.0.1): 7 universes (1-7, 170 LEDs each, the last 4), "
       "7 data packets a frame and a sync packet (universe 1001)",
       "  artnet://127.0.0.1?universe=3 (127.0.0.1): 7 universes (port-address 3-9, "
       "170 LEDs each, the last 4), 7 ArtDmx packets a frame and an ArtSync",
       "  ddp://localhost (127.0.0.1): 3 packets a frame (480 LEDs each, the last 64), "
       "the push flag on the last",
       "without a screen the picture is drawn at 128x128", "LEDs: ok"});
  ChildProcess unresolved(
      ledglowBinary(),
      {shader, "--leds", "strip:10:0,0,1,1", "--led-out", "ddp://ledglow-test.invalid", "--check"},
      offscreenEnvironment());
  const ChildResult failed = unresolved.finish(60);
  EXPECT_EQ(failed.exitStatus, 1) << failed.output;
  EXPECT_TRUE(failed.has("LEDs: failed")) << failed.output;
}

// Each dialect's picture, a multipass one, a turned one: four quadrants of known colours, y
// upward, written in the dialect's own coordinates. A 2x2 matrix (rows from the top left) gets
// them with gamma 1: top left, top right, bottom left, bottom right.
TEST(LedglowLeds, EveryDialectAMultipassShaderAndTheLedDisplayDriveTheLeds) {
  struct Case {
    const char* name;
    const char* file;
    const char* source;
    std::vector<std::string> more;
  };
  const char* const sandbox =
      "precision highp float;\n"
      "uniform vec2 resolution;\n"
      "void main() {\n"
      "  vec2 q = step(0.5, gl_FragCoord.xy / resolution);\n"
      "  gl_FragColor = vec4(mix(0.2, 0.8, q.x), mix(0.4, 0.6, q.y), 0.2, 1.0);\n"
      "}\n";
  const Case cases[] = {
      {"glslsandbox", "sandbox.frag", sandbox, {}},
      {"turned", "sandbox.frag", sandbox, {"--rotate", "90"}},
      {"shadertoy",
       "toy.glsl",
       "void mainImage( out vec4 fragColor, in vec2 fragCoord ) {\n"
       "  vec2 q = step(0.5, fragCoord / iResolution.xy);\n"
       "  fragColor = vec4(mix(0.2, 0.8, q.x), mix(0.4, 0.6, q.y), 0.2, 1.0);\n"
       "}\n",
       {}},
      {"glslviewer",
       "viewer.frag",
       "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
       "uniform vec2 u_resolution;\n"
       "void main() {\n"
       "  vec2 q = step(0.5, gl_FragCoord.xy / u_resolution);\n"
       "  gl_FragColor = vec4(mix(0.2, 0.8, q.x), mix(0.4, 0.6, q.y), 0.2, 1.0);\n"
       "}\n",
       {}},
      // ledglow's own dialect: y grows downward.
      {"ledglow",
       "leds.frag",
       "uniform vec2 resolution;\n"
       "void main() {\n"
       "  vec2 q = step(0.5, gl_FragCoord.xy / resolution);\n"
       "  gl_FragColor = vec4(mix(0.2, 0.8, q.x), mix(0.6, 0.4, q.y), 0.2, 1.0);\n"
       "}\n",
       {"--dialect", "ledglow"}},
      {"glslviewer buffers",
       "buffer.frag",
       "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
       "uniform sampler2D u_buffer0;\n"
       "uniform vec2 u_resolution;\n"
       "varying vec2 v_texcoord;\n"
       "void main() {\n"
       "#ifdef BUFFER_0\n"
       "  vec2 q = step(0.5, gl_FragCoord.xy / u_resolution);\n"
       "  gl_FragColor = vec4(mix(0.2, 0.8, q.x), mix(0.4, 0.6, q.y), 0.2, 1.0);\n"
       "#else\n"
       "  gl_FragColor = texture2D(u_buffer0, v_texcoord);\n"
       "#endif\n"
       "}\n",
       {}},
  };
  const int want[4][3] = {{51, 153, 51}, {204, 153, 51}, {51, 102, 51}, {204, 102, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LedReceiver receiver;
    TempFolder folder("ledglow_leds");
    std::vector<std::string> arguments = {folder.write(c.file, c.source),
                                          "--leds",
                                          "matrix:2x2",
                                          "--led-out",
                                          "ddp://127.0.0.1:" + std::to_string(receiver.port()),
                                          "--led-gamma",
                                          "1"};
    arguments.insert(arguments.end(), c.more.begin(), c.more.end());
    ChildProcess leds(ledglowBinary(), arguments, offscreenEnvironment());
    ASSERT_TRUE(receiver.waitForCount(5, 60)) << leds.output();
    leds.signal(SIGTERM);
    const ChildResult result = leds.finish(60);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    const std::vector<uint8_t> last = receiver.datagrams().back().bytes;
    ASSERT_EQ(last.size(), 22u);
    for (int led = 0; led < 4; led++) {
      for (int channel = 0; channel < 3; channel++) {
        EXPECT_NEAR(last[10 + led * 3 + channel], want[led][channel], 1)
            << "LED " << led << " channel " << channel;
      }
    }
  }
  // The LED display itself: grey between coloured dots, so its LEDs are neither dark nor alike.
  LedReceiver receiver;
  ChildProcess display(
      ledglowBinary(),
      {"--leds", "matrix:8x4", "--led-out", "ddp://127.0.0.1:" + std::to_string(receiver.port()),
       "--log-level", "warning"},
      offscreenEnvironment());
  ASSERT_TRUE(receiver.waitForCount(10, 60)) << display.output();
  display.signal(SIGTERM);
  EXPECT_EQ(display.finish(60).exitStatus, 0);
  const std::vector<uint8_t> last = receiver.datagrams().back().bytes;
  ASSERT_EQ(last.size(), 10u + 32 * 3);
  EXPECT_GT(*std::max_element(last.begin() + 10, last.end()), 40);
  EXPECT_NE(*std::max_element(last.begin() + 10, last.end()),
            *std::min_element(last.begin() + 10, last.end()));
}

namespace {

// tshark's reading of a capture, with E1.31 decoded by its ACN dissector: one line a packet
// (fields split by tabs), without tshark's own remarks.
std::vector<std::string> decode(const std::string& capture, std::vector<std::string> more) {
  std::vector<std::string> arguments = {"-r",  capture, "--enable-heuristic",
                                        "acn", "-o",    "acn.dmx_enable:TRUE"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  ChildProcess tshark("/usr/bin/tshark", arguments);
  std::vector<std::string> lines;
  for (const std::string& line : tshark.finish(120).lines()) {
    if (!line.empty() && line.rfind("Running as user", 0) != 0) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> split;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) split.push_back(field);
  return split;
}

}  // namespace

TEST(LedglowLeds, TsharkDecodesSacnAndArtNetWithoutAMalformedPacket) {
  if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
  if (geteuid() != 0) GTEST_SKIP() << "capturing on loopback needs root";
  // Receivers, so that no packet meets a refusal.
  LedReceiver sacn(5568), artNet(6454);
  ASSERT_TRUE(sacn.ok() && artNet.ok()) << "port 5568 or 6454 is taken";
  TempFolder folder("ledglow_leds");
  const std::string capture = folder / "leds.pcapng";
  ChildProcess capturing(
      "/usr/bin/tshark",
      {"-i", "lo", "-f", "udp dst port 5568 or udp dst port 6454", "-w", capture, "-q"});
  ASSERT_TRUE(capturing.waitForOutput("Capturing on", 60)) << capturing.output();
  const std::string shader = folder.write("cells.frag", kCellsShader);
  ChildProcess leds(ledglowBinary(),
                    {shader, "--leds", "matrix:16x16:serpentine", "--led-out", "sacn://127.0.0.1",
                     "--led-out", "artnet://127.0.0.1"},
                    offscreenEnvironment());
  ASSERT_TRUE(sacn.waitForCount(3 * 40, 60)) << leds.output();
  leds.signal(SIGTERM);
  const ChildResult result = leds.finish(60);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  capturing.signal(SIGINT);
  capturing.finish(60);

  EXPECT_EQ(decode(capture, {"-Y", "_ws.malformed || _ws.expert.severity >= warning"}),
            std::vector<std::string>());

  // Every packet, as tshark reads it: E1.31 by the ACN dissector, Art-Net by its own.
  enum {
    kPort,
    kUniverse,
    kSequence,
    kOptions,
    kCount,
    kPriority,
    kSource,
    kCid,
    kRaw,
    kOpcode,
    kVersion,
    kArtSequence,
    kPhysical,
    kPortAddress,
    kLength,
    kFields
  };
  const std::vector<std::string> packets = decode(capture, {"-T", "fields",
                                                            "-e", "udp.dstport",
                                                            "-e", "acn.dmx.universe",
                                                            "-e", "acn.dmx.seq_number",
                                                            "-e", "acn.dmx.options",
                                                            "-e", "acn.dmx.count",
                                                            "-e", "acn.dmx.priority",
                                                            "-e", "acn.dmx.source_name",
                                                            "-e", "acn.cid",
                                                            "-e", "data.data",
                                                            "-e", "artnet.header.opcode",
                                                            "-e", "artnet.header.protver",
                                                            "-e", "artnet.output.sequence",
                                                            "-e", "artnet.output.physical",
                                                            "-e", "artnet.output.universe",
                                                            "-e", "artnet.output.length",
                                                            "-E", "occurrence=f"});
  std::vector<std::vector<std::string>> data, syncs, artnet;
  for (const std::string& line : packets) {
    std::vector<std::string> field = fields(line);
    field.resize(kFields);
    if (field[kPort] == "6454") {
      artnet.push_back(field);
    } else if (!field[kUniverse].empty()) {
      data.push_back(field);
    } else {
      syncs.push_back(field);
    }
  }

  // E1.31 data packets, each taken by the ACN dissector: two universes, their counts of slots
  // (the start code's and 510 or 258), the priority, the source name, one CID, the sequence
  // numbers, the three stream-terminated packets at the end.
  char host[64] = "";
  gethostname(host, sizeof(host) - 1);
  size_t sacnData = 0;
  for (const LedReceiver::Datagram& datagram : sacn.datagrams()) {
    sacnData += datagram.bytes.size() > 49 ? 1 : 0;
  }
  EXPECT_EQ(data.size(), sacnData);
  std::map<int, int> lastSequence, terminated;
  const std::string cid = data.empty() ? "" : data[0][kCid];
  for (const std::vector<std::string>& field : data) {
    const int universe = std::stoi(field[kUniverse]), sequence = std::stoi(field[kSequence]);
    ASSERT_TRUE(universe == 1 || universe == 2) << universe;
    EXPECT_EQ(field[kCount], universe == 1 ? "511" : "259");
    EXPECT_EQ(field[kPriority], "100");
    EXPECT_EQ(field[kSource], std::string("ledglow@") + host);
    EXPECT_EQ(field[kCid], cid) << "one source";
    if (lastSequence.count(universe)) {
      EXPECT_EQ(sequence, (lastSequence[universe] + 1) % 256) << "universe " << universe;
    }
    lastSequence[universe] = sequence;
    if (field[kOptions] == "64") {
      terminated[universe]++;
    } else {
      EXPECT_EQ(field[kOptions], "0");
      EXPECT_EQ(terminated[universe], 0) << "data after the end, universe " << universe;
    }
  }
  EXPECT_EQ(terminated, (std::map<int, int>{{1, 3}, {2, 3}}));

  // The universe sync packets, which this tshark's ACN dissector does not know (the extended
  // root vector came after it): byte by byte.
  ASSERT_FALSE(syncs.empty());
  std::string cidHex = cid;
  cidHex.erase(std::remove(cidHex.begin(), cidHex.end(), '-'), cidHex.end());
  int syncSequence = -1;
  for (const std::vector<std::string>& field : syncs) {
    const std::string& hex = field[kRaw];
    ASSERT_EQ(hex.size(), 98u) << hex;
    EXPECT_EQ(hex.substr(0, 32), "001000004153432d45312e3137000000") << "preamble, identifier";
    EXPECT_EQ(hex.substr(32, 12), "702100000008") << "root: 33 bytes, VECTOR_ROOT_E131_EXTENDED";
    EXPECT_EQ(hex.substr(44, 32), cidHex);
    EXPECT_EQ(hex.substr(76, 12), "700b00000001") << "framing: 11 bytes, synchronisation";
    const int sequence = std::stoi(hex.substr(88, 2), nullptr, 16);
    if (syncSequence >= 0) {
      EXPECT_EQ(sequence, (syncSequence + 1) % 256);
    }
    syncSequence = sequence;
    EXPECT_EQ(hex.substr(90, 8), "03e90000") << "universe 1001, reserved";
  }

  // Art-Net: ArtDmx for port-addresses 0 and 1, protocol 14, even lengths, sequences of 1 to
  // 255, each frame followed by an ArtSync.
  EXPECT_EQ(artnet.size(), artNet.count());
  int dmxSinceSync = 0;
  std::map<int, int> artSequence;
  for (const std::vector<std::string>& field : artnet) {
    EXPECT_EQ(field[kVersion], "14");
    if (field[kOpcode] == "0x5200") {
      EXPECT_EQ(dmxSinceSync, 2) << "an ArtSync after each frame's two universes";
      dmxSinceSync = 0;
      continue;
    }
    ASSERT_EQ(field[kOpcode], "0x5000");
    dmxSinceSync++;
    const int universe = std::stoi(field[kPortAddress]), sequence = std::stoi(field[kArtSequence]);
    EXPECT_EQ(field[kPhysical], "0");
    EXPECT_EQ(field[kLength], universe == 0 ? "510" : "258");
    EXPECT_GE(sequence, 1);
    if (artSequence.count(universe)) {
      EXPECT_EQ(sequence, artSequence[universe] % 255 + 1);
    }
    artSequence[universe] = sequence;
  }
  EXPECT_EQ(artSequence.size(), 2u);
}
