/*
 * Connects the video-wall options to the settings and the settings to a player: while the command
 * line is parsed, each option's text is only checked by its parser; once parsing has settled, the
 * texts are parsed again into the caller's WallSettings; putOnTheWall later hands those settings
 * to the player.
 */
#include "WallOptions.h"

#include <memory>

#include "CommandLine.h"
#include "PlayerApp.h"
#include "ofAppRunner.h"
#include "ofLog.h"

void addWallOptions(CommandLine& line, WallSettings& wall) {
  OptionGroup group = line.group("Video walls");
  // The option texts sit in shared strings because the settling lambda runs after this function
  // returns; capturing them by value keeps them alive, while `wall` is captured by reference and
  // must outlive parsing.
  auto canvas = std::make_shared<std::string>();
  auto clock = std::make_shared<std::string>();
  auto frozenTime = std::make_shared<std::string>();
  group
      .option("--canvas", *canvas,
              "Show the part at (X, Y) of a canvas WxH: the shader's size, coordinates and "
              "pointer are the canvas's (a video wall)")
      .typeName("WxH+X+Y")
      .check(parsedBy(&CanvasView::parse));
  group
      .option("--clock", *clock,
              "The shader's time: loop (from the start, the default), or wall: the "
              "real-time clock minus EPOCH (seconds since 1970 or 2024-06-01T18:00:00Z; "
              "midnight UTC by default) when the frame reaches the screen")
      .typeName("loop|wall[:EPOCH]")
      .check(parsedBy(&ShaderClock::parse));
  group.option("--time", *frozenTime, "Keep the shader's time at T seconds (stills, tests)")
      .typeName("T")
      .check(parsedBy(&ShaderClock::parseSeconds));

  // The checks above passed: these parse.
  line.settleAfterParsing([&wall, canvas, clock, frozenTime]() -> std::string {
    // Parse errors are dropped: the checks registered above already rejected any text these
    // parsers refuse.
    std::string unused;
    if (!canvas->empty()) CanvasView::parse(*canvas, wall.canvas, unused);
    if (!clock->empty()) ShaderClock::parse(*clock, wall.clock, unused);
    double seconds = 0;
    // Applied after --clock, so the freeze is set on whichever clock --clock produced instead of
    // being replaced by it.
    if (!frozenTime->empty() && ShaderClock::parseSeconds(*frozenTime, seconds, unused)) {
      wall.clock.freeze(seconds);
    }
    return "";
  });
}

namespace {

void sayCanvas(const CanvasView& canvas, int width, int height) {
  ofLogNotice("ledglow") << "canvas " << canvas.width << "x" << canvas.height
                         << ": this display shows " << width << "x" << height << " at (" << canvas.x
                         << ", " << canvas.y << ")";
  if (!canvas.holds(width, height)) {
    ofLogWarning("ledglow") << "the display's " << width << "x" << height << " at (" << canvas.x
                            << ", " << canvas.y << ") reaches beyond the " << canvas.width << "x"
                            << canvas.height << " canvas; the shader draws on past its edge";
  }
}

}  // namespace

void putOnTheWall(PlayerApp& player, const WallSettings& wall, const ofFramesInFlight& frames) {
  // Without --canvas the player is not placed and no canvas line is logged.
  if (wall.canvas.given()) {
    sayCanvas(wall.canvas, ofGetWidth(), ofGetHeight());
    player.placeOnCanvas(wall.canvas);
  }
  // A copy, so the const settings stay as parsed while only the player's clock follows `frames`.
  ShaderClock clock = wall.clock;
  clock.follow(frames);
  player.useClock(clock);
}
