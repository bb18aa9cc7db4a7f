/*
 * Reads an LED layout into a PixelMap. Text that starts with { or [ is parsed as JSON under depth
 * and count limits and read either as a groups layout or as a WLED ledmap; any other text is read
 * as CSV lines of x,y. Every rejection sets one problem naming the file and, where JsonLines can
 * pair a value with its text, the line. readCsv and readGroups collect their LEDs apart and touch
 * the map only once everything is read, so a failure leaves the map as it was. readLedmap checks a
 * ledmap on its own and returns its order.
 */
#include "LayoutFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "LedColours.h"
#include "ShaderFile.h"

namespace {

using Json = nlohmann::ordered_json;

// Thrown from the parser's callback to stop a text that would take too much memory.
struct TooLarge : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The line each value of a parsed document starts on. The text's value tokens ({, [, a string
// that is no key, a number, true, false, null) come in the order a walk of an ordered document
// visits its values, parent before children: the two are paired up. A document that does not
// pair up (a key given twice) has no lines (0).
class JsonLines {
 public:
  JsonLines(const std::string& text, const Json& document) {
    std::vector<int> starts;
    int line = 1;
    // The scan records one start per value token in text order: e.g. {"a": [1, true]} gives starts
    // for {, [, 1 and true, the order walk() visits the object, the array and its two elements.
    for (size_t i = 0; i < text.size(); i++) {
      const char c = text[i];
      if (c == '\n') {
        line++;
      } else if (c == '"') {
        const int stringLine = line;
        // Skips the string's body, stepping over each escaped character so \" does not end it, and
        // counts newlines inside it.
        for (i++; i < text.size() && text[i] != '"'; i++) {
          if (text[i] == '\\')
            i++;
          else if (text[i] == '\n')
            line++;
        }
        size_t next = i + 1;
        while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next]))) next++;
        // A string followed by ':' is a key, which walk() never visits, so it gets no start.
        if (next >= text.size() || text[next] != ':') starts.push_back(stringLine);
      } else if (c == '{' || c == '[' || c == '-' || (c >= '0' && c <= '9') || c == 't' ||
                 c == 'f' || c == 'n') {
        starts.push_back(line);
        // Skips the rest of a number or literal so that its later characters do not start values
        // of their own: 12 counts once, not twice.
        if (c != '{' && c != '[') {
          while (i + 1 < text.size() && std::strchr(",]}: \t\r\n", text[i + 1]) == nullptr) i++;
        }
      }
    }
    std::vector<const Json*> values;
    walk(document, values);
    // A count mismatch, such as a key given twice that the parser keeps once, leaves the map
    // empty, and every at() then falls back to the path alone.
    if (values.size() != starts.size()) return;
    for (size_t i = 0; i < values.size(); i++) lines[values[i]] = starts[i];
  }

  // "layout.json:12: " for a value of the document; "layout.json: " when its line is not known.
  std::string at(const std::string& path, const Json& value) const {
    const auto found = lines.find(&value);
    return path + (found == lines.end() ? "" : ":" + std::to_string(found->second)) + ": ";
  }

 private:
  // Pre-order, parent then members in file order, which ordered_json keeps; the scan counts tokens
  // in the same order, so value i pairs with start i.
  static void walk(const Json& value, std::vector<const Json*>& values) {
    values.push_back(&value);
    if (value.is_object()) {
      for (const auto& member : value.items()) walk(member.value(), values);
    } else if (value.is_array()) {
      for (const Json& element : value) walk(element, values);
    }
  }

  std::map<const Json*, int> lines;
};

// Parses JSON with the limits above; false with `problem` naming the file (and line).
bool parseJson(const std::string& path, const std::string& text, Json& document,
               std::string& problem) {
  int values = 0;
  // Throwing from the callback stops the parse as soon as a limit is passed. The count takes every
  // event the parser reports, keys and closing brackets included, so it runs ahead of the values
  // themselves.
  const Json::parser_callback_t bounded = [&values](int depth, Json::parse_event_t, Json&) {
    if (depth > LayoutFile::kMaxDepth) {
      throw TooLarge("more than " + std::to_string(LayoutFile::kMaxDepth) + " levels deep");
    }
    if (++values > LayoutFile::kMaxValues) {
      throw TooLarge("more than " + std::to_string(LayoutFile::kMaxValues) + " values");
    }
    return true;
  };
  try {
    document = Json::parse(text, bounded);
  } catch (const Json::exception& error) {
    // "[json.exception.parse_error.101] parse error at line 3, column 2: ...": the line first,
    // as every other mistake gives it.
    std::string what = error.what();
    // Drops the bracketed exception tag and keeps the library's message.
    const size_t tag = what.find("] ");
    if (tag != std::string::npos) what = what.substr(tag + 2);
    const size_t at = what.find(" at line ");
    const size_t comma = what.find(',', at);
    if (at != std::string::npos && comma != std::string::npos) {
      const size_t colon = what.find(": ", comma);
      problem = path + ":" + what.substr(at + 9, comma - at - 9) + ": not JSON (" +
                what.substr(comma + 2, colon - comma - 2) + "): " + what.substr(colon + 2);
    } else {
      problem = path + ": not JSON: " + what;
    }
    return false;
  } catch (const TooLarge& error) {
    problem = path + ": not a layout: " + error.what();
    return false;
  }
  return true;
}

std::string pointText(double x, double y) {
  char text[64];
  std::snprintf(text, sizeof(text), "(%g, %g)", x, y);
  return text;
}

bool inPicture(double x, double y) { return x >= 0 && x <= 1 && y >= 0 && y <= 1; }

bool readCsv(const std::string& path, const std::string& text, PixelMap& map,
             std::string& problem) {
  std::vector<PixelMap::Led> points;
  int line = 0;
  size_t from = 0;
  while (from < text.size()) {
    line++;
    // On the last line without a newline, find gives npos, so min caps the line at the text's end;
    // from then passes the size and the loop stops.
    const size_t end = std::min(text.find('\n', from), text.size());
    std::string row = text.substr(from, end - from);
    from = end + 1;
    // Everything from '#' on is dropped. Blank and comment-only lines are skipped, but they still
    // count toward line numbers.
    row = row.substr(0, row.find('#'));
    const size_t first = row.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    row = row.substr(first, row.find_last_not_of(" \t\r") + 1 - first);
    const std::string where = path + ":" + std::to_string(line) + ": ";
    const size_t comma = row.find(',');
    double xy[2] = {0, 0};
    bool numbers = comma != std::string::npos;
    for (int i = 0; i < 2 && numbers; i++) {
      // Only the first comma splits: "0.1,0.2,0.3" makes a y field of "0.2,0.3", which fails the
      // whole-field check.
      const std::string field = i == 0 ? row.substr(0, comma) : row.substr(comma + 1);
      char* stop = nullptr;
      xy[i] = std::strtod(field.c_str(), &stop);
      while (*stop == ' ' || *stop == '\t') stop++;
      // Spaces after a number are allowed. An empty field, other trailing text, inf or nan fails.
      numbers = !field.empty() && stop != field.c_str() && *stop == '\0' && std::isfinite(xy[i]);
    }
    if (!numbers) {
      problem = where + "\"" + row.substr(0, 60) + "\" is not x,y";
      return false;
    }
    if (!inPicture(xy[0], xy[1])) {
      problem = where + "LED " + std::to_string(points.size()) + " at " + pointText(xy[0], xy[1]) +
                " is outside the picture (0..1)";
      return false;
    }
    // Counts the LEDs already in the map too, so the map and the file together stay below
    // kMaxLeds.
    if (map.leds.size() + points.size() >= PixelMap::kMaxLeds) {
      problem = where + "more than " + std::to_string(PixelMap::kMaxLeds) + " LEDs";
      return false;
    }
    points.push_back({static_cast<float>(xy[0]), static_cast<float>(xy[1])});
  }
  if (points.empty()) {
    problem = path + ": holds no LEDs (a count of 0)";
    return false;
  }
  map.addPoints(path, points);
  return true;
}

// A WLED ledmap's order for width x height cells; `width` 0: the document gives the size.
bool ledmapOrder(const std::string& path, const Json& document, const JsonLines& lines, int& width,
                 int& height, std::vector<int>& order, std::string& problem) {
  const std::string whole = lines.at(path, document);
  if (!document.is_object() || !document.contains("map") || !document["map"].is_array()) {
    problem = whole + "not a WLED ledmap ({\"map\": [...]})";
    return false;
  }
  for (const char* side : {"width", "height"}) {
    const auto found = document.find(side);
    if (found == document.end()) continue;
    // Width and height, when present, must be integers from 1 to kMaxLeds; this is checked before
    // get<int> reads them below.
    const bool number = found->is_number_integer() && found->get<int64_t>() > 0 &&
                        found->get<int64_t>() <= static_cast<int64_t>(PixelMap::kMaxLeds);
    if (!number) {
      problem = lines.at(path, *found) + "\"" + side + "\" is not a size";
      return false;
    }
  }
  // Only the pair counts as a size: a lone width or height passes the check above but is otherwise
  // ignored.
  if (document.contains("width") && document.contains("height")) {
    const int fileWidth = document["width"].get<int>(), fileHeight = document["height"].get<int>();
    // A caller's width of 0 takes the file's size; any other width must match it.
    if (width == 0) {
      width = fileWidth;
      height = fileHeight;
    } else if (fileWidth != width || fileHeight != height) {
      problem = whole + "the ledmap is for " + std::to_string(fileWidth) + "x" +
                std::to_string(fileHeight) + ", the matrix is " + std::to_string(width) + "x" +
                std::to_string(height);
      return false;
    }
  }
  if (width == 0) {
    problem = whole + "the ledmap gives no size: give it with matrix:WxH:ledmap=" + path;
    return false;
  }
  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (cells > PixelMap::kMaxLeds) {
    problem = whole + std::to_string(cells) + " cells, more than " +
              std::to_string(PixelMap::kMaxLeds) + " LEDs";
    return false;
  }
  const Json& map = document["map"];
  if (map.size() > cells) {
    problem = lines.at(path, map) + "the map has " + std::to_string(map.size()) +
              " cells, more than the " + std::to_string(width) + "x" + std::to_string(height) +
              " matrix's " + std::to_string(cells);
    return false;
  }
  order.assign(cells, -1);
  size_t count = 0;
  // Cells past the end of the map keep their own index: e.g. a 2x2 matrix with map [1, 0] gives
  // the order [1, 0, 2, 3].
  for (size_t cell = 0; cell < cells; cell++) {
    if (cell >= map.size()) {
      order[cell] = static_cast<int>(cell);
    } else if (!map[cell].is_number_integer() || map[cell].get<int64_t>() < -1 ||
               map[cell].get<int64_t>() >= static_cast<int64_t>(cells)) {
      problem = lines.at(path, map[cell]) + "cell " + std::to_string(cell) + ": " +
                map[cell].dump().substr(0, 40) + " is not -1 or an LED of the chain (0.." +
                std::to_string(cells - 1) + ")";
      return false;
    } else {
      order[cell] = map[cell].get<int>();
    }
    // -1 marks a cell without an LED; count becomes the chain's length.
    if (order[cell] >= 0) count++;
  }
  // Every place in the chain, from 0 to count - 1, in exactly one cell.
  std::vector<size_t> cellOf(cells, cells);
  // cellOf starts at cells, which no real cell index equals, meaning the place is still free.
  for (size_t cell = 0; cell < cells; cell++) {
    if (order[cell] < 0) continue;
    const auto place = static_cast<size_t>(order[cell]);
    // Filled-in cells have no JSON value of their own, so their errors point at the map's line.
    const Json& where = cell < map.size() ? map[cell] : map;
    // With count places set, each below count and none given twice, the places are exactly
    // 0..count-1: e.g. [0, 2, -1] has a count of 2 and fails on LED 2.
    if (place >= count) {
      problem = lines.at(path, where) + "cell " + std::to_string(cell) + " holds LED " +
                std::to_string(place) + ", past the chain's " + std::to_string(count) +
                " LEDs (a place left out?)";
      return false;
    }
    if (cellOf[place] != cells) {
      problem = lines.at(path, where) + "LED " + std::to_string(place) + " is in two cells (" +
                std::to_string(cellOf[place]) + " and " + std::to_string(cell) + ")";
      return false;
    }
    cellOf[place] = cell;
  }
  // Reached when every cell is -1.
  if (count == 0) {
    problem = whole + "the map holds no LEDs (a count of 0)";
    return false;
  }
  return true;
}

// The groups of a JSON layout.
bool readGroups(const std::string& path, const Json& document, const JsonLines& lines,
                PixelMap& map, std::string& problem) {
  const Json& groups = document["groups"];
  // A missing, empty or over-long list fails here, pointing at the line of "groups".
  if (!groups.is_array() || groups.empty() || groups.size() > LayoutFile::kMaxGroups) {
    problem = lines.at(path, groups) + "\"groups\" is not a list of 1 to " +
              std::to_string(LayoutFile::kMaxGroups) + " groups";
    return false;
  }
  // Groups are added to the copy, so the kMaxLeds check below also counts the LEDs of earlier
  // groups and of the map itself.
  PixelMap read = map;
  for (size_t g = 0; g < groups.size(); g++) {
    const Json& group = groups[g];
    const std::string name = path + ": group " + std::to_string(g + 1);
    const std::string where = lines.at(path, group) + "group " + std::to_string(g + 1) + ": ";
    if (!group.is_object()) {
      problem = where + "not an object ({\"layout\": ...} or {\"points\": ...})";
      return false;
    }
    // Any key outside the four is an error, pointing at that key's value.
    for (const auto& member : group.items()) {
      const std::string& key = member.key();
      if (key != "layout" && key != "points" && key != "out" && key != "order") {
        problem = lines.at(path, member.value()) + "group " + std::to_string(g + 1) + ": \"" +
                  key.substr(0, 40) + "\" is not a group's setting (layout, points, out, order)";
        return false;
      }
    }
    const bool layout = group.contains("layout"), points = group.contains("points");
    // Exactly one of the two keys is allowed: both or neither fail.
    if (layout == points) {
      problem = where + "give either \"layout\" or \"points\"";
      return false;
    }
    if (layout) {
      const Json& text = group["layout"];
      std::string why;
      if (!text.is_string() || !read.addLayout(text.get<std::string>(), why)) {
        problem = lines.at(path, text) + "group " + std::to_string(g + 1) + ": " +
                  (text.is_string() ? why : "\"layout\" is not text");
        return false;
      }
      read.groups.back().name = name + " (" + text.get<std::string>() + ")";
    } else {
      const Json& list = group["points"];
      if (!list.is_array() || list.empty()) {
        problem = lines.at(path, list) + "group " + std::to_string(g + 1) +
                  ": \"points\" is not a list of [x, y] (a count of 0?)";
        return false;
      }
      std::vector<PixelMap::Led> added;
      for (size_t i = 0; i < list.size(); i++) {
        const Json& point = list[i];
        const std::string at = lines.at(path, point) + "group " + std::to_string(g + 1) +
                               ": point " + std::to_string(i) + ": ";
        if (!point.is_array() || point.size() != 2 || !point[0].is_number() ||
            !point[1].is_number()) {
          problem = at + point.dump().substr(0, 40) + " is not [x, y]";
          return false;
        }
        const double x = point[0].get<double>(), y = point[1].get<double>();
        if (!inPicture(x, y)) {
          problem = at + pointText(x, y) + " is outside the picture (0..1)";
          return false;
        }
        if (read.leds.size() + added.size() >= PixelMap::kMaxLeds) {
          problem = at + "more than " + std::to_string(PixelMap::kMaxLeds) + " LEDs";
          return false;
        }
        added.push_back({static_cast<float>(x), static_cast<float>(y)});
      }
      read.addPoints(name, added);
    }
    PixelMap::Group& made = read.groups.back();
    if (group.contains("out")) {
      const Json& out = group["out"];
      // A single string is wrapped as a one-element list so both forms share one loop. `text`
      // below refers back into `out` rather than into the copy, so lines.at() can find its line.
      const Json list = out.is_string() ? Json::array({out}) : out;
      if (!list.is_array() || list.empty()) {
        problem = lines.at(path, out) + "group " + std::to_string(g + 1) +
                  ": \"out\" is not an output or a list of them";
        return false;
      }
      for (size_t i = 0; i < list.size(); i++) {
        const Json& text = out.is_string() ? out : out[i];
        LedOutput output;
        std::string why;
        if (!text.is_string() || !LedOutput::parse(text.get<std::string>(), output, why)) {
          problem = lines.at(path, text) + "group " + std::to_string(g + 1) + ": " +
                    (text.is_string() ? why : "an output is not text");
          return false;
        }
        made.outputs.push_back(output);
      }
    }
    if (group.contains("order")) {
      const Json& order = group["order"];
      LedColours::Order parsed;
      if (!order.is_string() || !LedColours::parseOrder(order.get<std::string>(), parsed)) {
        problem = lines.at(path, order) + "group " + std::to_string(g + 1) + ": \"order\" is not " +
                  LedColours::kOrders;
        return false;
      }
      // The order is stored as its text once parseOrder accepts it; the parsed value is not kept.
      made.order = order.get<std::string>();
    }
  }
  map = std::move(read);
  return true;
}

}  // namespace

bool LayoutFile::read(const std::string& path, PixelMap& map, std::string& problem) {
  std::string text;
  if (!ShaderFile::read(path, text, problem)) return false;
  // ShaderFile::read refuses text of white space alone, so first is a valid index.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (text[first] != '{' && text[first] != '[') return readCsv(path, text, map, problem);
  Json document;
  if (!parseJson(path, text, document, problem)) return false;
  const JsonLines lines(text, document);
  // A document holding both "groups" and "map" is read as groups.
  if (document.is_object() && document.contains("groups")) {
    return readGroups(path, document, lines, map, problem);
  }
  if (document.is_object() && document.contains("map")) {
    int width = 0, height = 0;
    std::vector<int> order;
    if (!ledmapOrder(path, document, lines, width, height, order, problem)) return false;
    map.addMappedMatrix(path, width, height, order);
    return true;
  }
  problem = lines.at(path, document) +
            "not a layout: a JSON layout holds \"groups\", a WLED ledmap \"map\"";
  return false;
}

// Accepts only a ledmap, whatever its first character, and gives back its order instead of adding
// it to a map; a width of 0 takes the file's size, and any other width must match it.
bool LayoutFile::readLedmap(const std::string& path, int& width, int& height,
                            std::vector<int>& order, std::string& problem) {
  std::string text;
  if (!ShaderFile::read(path, text, problem)) return false;
  Json document;
  if (!parseJson(path, text, document, problem)) return false;
  return ledmapOrder(path, document, JsonLines(text, document), width, height, order, problem);
}
