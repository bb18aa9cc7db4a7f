/*
 * Registers the LED options on the command line and, once parsing is over, turns their text into
 * LedSettings. Options without a direct field are held in shared strings, so the closure handed to
 * settleAfterParsing can still read them after this function returns. Each numeric text is checked
 * when parsed and converted again later without a check. The closure loads the layout into a
 * PixelMap, either an inline form or a file. It then gives the --led-out outputs to groups that
 * have none, checks every group's frame against its outputs and the universe budget, and sizes the
 * picture from the map's smallest box.
 */
#include "LedOptions.h"

#include <net/if.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "CommandLine.h"
#include "LayoutFile.h"
#include "LedColours.h"

namespace {

// A number from `least` to `most` (`least` itself allowed only when `closed`).
std::string numberProblem(const std::string& text, double least, double most, bool closed,
                          double& value) {
  char* stop = nullptr;
  value = std::strtod(text.c_str(), &stop);
  // strtod skips leading blanks and stops at the first character it cannot use. Requiring `stop`
  // at the terminator rejects trailing text such as "2x", and the first-character test rejects "
  // 2". Empty text parses as 0, so only the emptiness test rejects it.
  const bool number = !text.empty() && text[0] != ' ' && *stop == '\0' && std::isfinite(value);
  // With `closed`, the least value itself passes: --led-brightness 0 is accepted. When open,
  // --led-rate 0 fails because 0 > 0 is false, while 1000 passes.
  if (number && (closed ? value >= least : value > least) && value <= most) return "";
  char range[96];
  std::snprintf(range, sizeof(range),
                closed ? "is not a number from %g to %g" : "is not a number above %g, at most %g",
                least, most);
  return range;
}

// Only the prefix decides: text that starts with one of these forms is parsed as an inline layout,
// and anything else is read as a file path.
bool isLayoutForm(const std::string& text) {
  for (const char* form : {"matrix:", "strip:", "ring:"}) {
    if (text.compare(0, std::char_traits<char>::length(form), form) == 0) return true;
  }
  return false;
}

// Gives the side at which the smallest box spans kPixelsPerBox pixels: a box 0.01 of the picture
// wide gives 4 / 0.01 = 400. The 1e-6 floor keeps a zero box from dividing by zero, which ends at
// the 2048 cap. A box of 0.5 gives 8, which is raised to 16.
int clampedSide(float box) {
  const double side = std::ceil(LedSettings::kPixelsPerBox / std::max(box, 1e-6f));
  return static_cast<int>(std::min(2048.0, std::max(16.0, side)));
}

// The map's groups each get their outputs, and every frame fits them; "" or the mistake.
std::string settleOutputs(LedSettings& leds, const std::vector<LedOutput>& given) {
  // Records whether any group took the --led-out outputs, so that --led-out given when every group
  // has its own outputs is refused rather than ignored.
  bool usedGiven = false;
  int universes = 0;
  for (PixelMap::Group& group : leds.map.groups) {
    if (group.outputs.empty()) {
      group.outputs = given;
      usedGiven = true;
    }
    // Still empty only when the group had no outputs of its own and no --led-out was given.
    if (group.outputs.empty()) {
      return "--leds " + group.name +
             ": no output: give one with --led-out sacn://HOST, artnet://HOST or ddp://HOST";
    }
    // Uses the group's own order when it has one, so RGB and RGBW groups can share a map.
    const int channels = leds.channelsOf(group);
    for (const LedOutput& output : group.outputs) {
      const std::string problem = output.checkFits(group.count, channels);
      if (!problem.empty()) return "--leds " + group.name + ": " + problem;
    }
    // Universes are summed per group against the frame budget. For example, 500 RGB LEDs fit 512 /
    // 3 = 170 to a universe, so they take (500 + 169) / 170 = 3.
    const auto perUniverse = static_cast<size_t>(LedOutput::kSlots / channels);
    universes += static_cast<int>((group.count + perUniverse - 1) / perUniverse);
  }
  if (universes > LedOutput::kMaxUniverses) {
    return "--leds " + leds.layout + ": " + std::to_string(leds.map.leds.size()) + " LEDs take " +
           std::to_string(universes) + " universes, more than " +
           std::to_string(LedOutput::kMaxUniverses);
  }
  if (!given.empty() && !usedGiven) {
    return "--led-out: every group of " + leds.layout + " has outputs of its own";
  }
  return "";
}

}  // namespace

// A group's own order, when its layout gives one, takes the place of --led-order; only the channel
// count of the parsed order is kept.
int LedSettings::channelsOf(const PixelMap::Group& group) const {
  LedColours::Order parsed;
  LedColours::parseOrder(group.order.empty() ? order : group.order, parsed);
  return parsed.channels;
}

// Options whose values have a home in LedSettings bind straight to its fields; the others bind to
// shared strings. The closure captures those strings by value, so they live as long as it does.
// `line` and `leds` are captured by reference, so both must outlive the closure's run.
void addLedOptions(CommandLine& line, LedSettings& leds) {
  OptionGroup group = line.group("LED fixtures");
  auto outputs = std::make_shared<std::vector<std::string>>();
  // Defaults to "area", so leds.area stays true when --led-sample is absent.
  auto sample = std::make_shared<std::string>("area");
  // Left empty when --led-limit is absent, which leaves the limit off.
  auto limit = std::make_shared<std::string>();
  // The numbers, read from their text once it is checked.
  auto gamma = std::make_shared<std::string>();
  auto brightness = std::make_shared<std::string>();
  auto rate = std::make_shared<std::string>();
  group
      .option("--leds", leds.layout,
              "Drive LEDs from the picture: where they are, in the order the controller wants "
              "them: matrix:WxH[:serpentine][:origin=tl|tr|bl|br][:columns], "
              "strip:N:X0,Y0,X1,Y1, ring:N:CX,CY,R[,START_DEGREES] (0..1, y up), or a file: "
              "a CSV of x,y, a JSON layout of groups, a WLED ledmap.json")
      .typeName("LAYOUT|FILE");
  group
      .option("--led-out", *outputs,
              "Send the LEDs to sacn://HOST[:PORT][?universe=U&priority=P&sync=S&ttl=T] "
              "(HOST may be multicast), artnet://HOST[:PORT][?universe=U] or "
              "ddp://HOST[:PORT]; several allowed")
      .typeName("URL")
      .check(parsedBy(&LedOutput::parse));
  group
      .option("--led-sample", *sample,
              "area (the default): each LED averages its cell; point: the pixel under it")
      .typeName("point|area")
      .oneOf({"point", "area"});
  group
      .option("--led-order", leds.order,
              "The controller's channel order (rgb by default); with RGBW white is min(r,g,b)")
      .typeName("ORDER")
      .oneOf({"rgb", "grb", "brg", "rbg", "gbr", "bgr", "rgbw", "grbw"});
  group
      .option("--led-gamma", *gamma,
              "The LEDs' gamma (2.2 by default; 1 for controllers that apply their own)")
      .typeName("G")
      .check([](const std::string& text) {
        double value = 0;
        return numberProblem(text, 0.1, 10, true, value);
      });
  group.option("--led-brightness", *brightness, "From 0 to 1 (1 by default)")
      .typeName("B")
      .check([](const std::string& text) {
        double value = 0;
        return numberProblem(text, 0, 1, true, value);
      });
  group
      .option("--led-limit", *limit,
              "The power supply's budget: frames that would draw more are scaled down "
              "(MA_PER_CHANNEL: 20 by default, a channel at full)")
      .typeName("AMPS[@MA_PER_CHANNEL]")
      .check(parsedBy(&LedPowerLimit::parse));
  group
      .option("--led-rate", *rate,
              "Frames a second sent at most (44 by default); an unchanged frame goes again "
              "every second")
      .typeName("HZ")
      .check([](const std::string& text) {
        double value = 0;
        return numberProblem(text, 0, 1000, false, value);
      });
  // if_nametoindex is nonzero only for an interface that exists on this machine when the options
  // are parsed.
  group.option("--led-interface", leds.interface, "The network interface multicast goes out on")
      .typeName("IF")
      .check([](const std::string& text) {
        return if_nametoindex(text.c_str()) != 0
                   ? std::string()
                   : "\"" + text + "\" is not a network interface here";
      });

  line.settleAfterParsing(
      [&line, &leds, outputs, sample, limit, gamma, brightness, rate]() -> std::string {
        // Without --leds nothing is settled and leds.map stays empty. Any other LED option given
        // alone is refused, and only the first one found in this list is named.
        if (leds.layout.empty()) {
          for (const char* option :
               {"--led-out", "--led-sample", "--led-order", "--led-gamma", "--led-brightness",
                "--led-limit", "--led-rate", "--led-interface"}) {
            if (line.given(option))
              return std::string(option) + " needs --leds (where the LEDs are)";
          }
          return "";
        }
        std::string problem;
        PixelMap map;
        // Both readers fill `problem` when they return false.
        const bool read = isLayoutForm(leds.layout) ? map.addLayout(leds.layout, problem)
                                                    : LayoutFile::read(leds.layout, map, problem);
        if (!read) return "--leds " + problem;
        // The map replaces leds.map only after it reads completely.
        leds.map = std::move(map);
        leds.area = *sample == "area";
        // Checked already: these are numbers.
        if (!gamma->empty()) leds.gamma = std::strtod(gamma->c_str(), nullptr);
        if (!brightness->empty()) leds.brightness = std::strtod(brightness->c_str(), nullptr);
        if (!rate->empty()) leds.rate = std::strtod(rate->c_str(), nullptr);
        // Its problem cannot arise, as the text already passed the same parse; `problem` is
        // overwritten by settleOutputs' result below.
        if (!limit->empty()) LedPowerLimit::parse(*limit, leds.limit, problem);
        std::vector<LedOutput> given;
        for (const std::string& text : *outputs) {
          given.emplace_back();
          LedOutput::parse(text, given.back(), problem);
        }
        // May fill empty groups' outputs in leds.map, so the picture size below is worked out from
        // a map whose outputs are settled.
        problem = settleOutputs(leds, given);
        if (!problem.empty()) return problem;
        float boxWidth = 1, boxHeight = 1;
        // The smallest box, in picture units, sets the picture's width and height separately
        // through clampedSide.
        leds.map.smallestBox(boxWidth, boxHeight);
        leds.pictureWidth = clampedSide(boxWidth);
        leds.pictureHeight = clampedSide(boxHeight);
        return "";
      });
}
