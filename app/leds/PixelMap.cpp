/*
 * Builds the map of LED positions from three text layouts, from lists of points and from
 * ledmap-ordered matrices; each call appends one group whose first index is the LED count before
 * it. addLayout parses the text with parseMatrix, parseCount and parseNumbers and computes
 * positions into a scratch vector. It appends them and the group only after every check passes, so
 * a refused layout leaves leds and groups as they were. Each group gets the box its LEDs sample:
 * the cell for a matrix, the neighbour distance for a strip or ring, the median nearest-neighbour
 * distance for points, which smallestBox then reads across all groups.
 */
#include "PixelMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "LayoutFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A whole count of LEDs: digits, at least 1, at most kMaxLeds.
bool parseCount(const std::string& text, size_t& count, std::string& problem) {
  // At most nine digits keeps the value below 10^9, so stoul cannot overflow even with a 32-bit
  // unsigned long; a sign, a space or empty text fails here before stoul sees it.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    problem = "\"" + text + "\" is not a count of LEDs";
    return false;
  }
  count = std::stoul(text);
  if (count == 0) {
    problem = "a count of 0";
    return false;
  }
  // This caps a single count; addLayout checks the total across all groups once the positions are
  // made.
  if (count > PixelMap::kMaxLeds) {
    problem = std::to_string(count) + " LEDs, more than " + std::to_string(PixelMap::kMaxLeds);
    return false;
  }
  return true;
}

// Numbers separated by commas, `least` to `most` of them.
bool parseNumbers(const std::string& text, size_t least, size_t most, std::vector<double>& numbers,
                  std::string& problem) {
  // Splits at every comma, a trailing one included: "0,1," yields the fields "0", "1" and "", and
  // fails on the empty one; empty text fails the same way.
  numbers.clear();
  size_t from = 0;
  while (from <= text.size()) {
    const size_t end = std::min(text.find(',', from), text.size());
    const std::string field = text.substr(from, end - from);
    char* stop = nullptr;
    const double value = std::strtod(field.c_str(), &stop);
    // strtod skips leading whitespace and accepts "inf" and "nan", so the leading-space test and
    // isfinite reject those, while *stop catches trailing characters such as "0.5x" or "0.5 ".
    if (field.empty() || *stop != '\0' || !std::isfinite(value) || field[0] == ' ') {
      problem = "\"" + field + "\" is not a number";
      return false;
    }
    numbers.push_back(value);
    from = end + 1;
  }
  // With least 3 and most 4 the message ends "not 3 or 4"; when both are 4 it ends "not 4".
  if (numbers.size() < least || numbers.size() > most) {
    problem = "\"" + text + "\" has " + std::to_string(numbers.size()) + " numbers, not " +
              std::to_string(least) + (most > least ? " or " + std::to_string(most) : "");
    return false;
  }
  return true;
}

// Both edges belong to the picture, so an LED at exactly 0 or 1 is accepted.
bool inPicture(double x, double y) { return x >= 0 && x <= 1 && y >= 0 && y <= 1; }

std::string outside(size_t index, double x, double y) {
  char text[128];
  std::snprintf(text, sizeof(text), "LED %zu at (%g, %g) is outside the picture (0..1)", index, x,
                y);
  return text;
}

// The matrix form's size and settings.
struct Matrix {
  int width = 0;
  int height = 0;
  bool serpentine = false;
  bool columns = false;
  bool right = false;   // the first LED in a right-hand corner
  bool bottom = false;  // ... in a bottom corner
  std::string ledmap;   // a WLED ledmap.json giving the order instead
};

// Expects text to begin with "matrix:" (addLayout checks it), so parsing starts at offset 7, and
// the size runs to the next ':' or the end.
bool parseMatrix(const std::string& text, Matrix& matrix, std::string& problem) {
  // "matrix:" then WxH, then settings; ledmap= takes the rest, which may hold ':'.
  const size_t sizeEnd = std::min(text.find(':', 7), text.size());
  const std::string size = text.substr(7, sizeEnd - 7);
  const size_t x = size.find('x');
  size_t width = 0, height = 0;
  if (x == std::string::npos) {
    problem = "\"" + size + "\" is not WIDTHxHEIGHT";
    return false;
  }
  if (!parseCount(size.substr(0, x), width, problem) ||
      !parseCount(size.substr(x + 1), height, problem)) {
    return false;
  }
  // Each side passes parseCount on its own, but matrix:200x200 is 40000 LEDs, over kMaxLeds
  // (28900), and is refused here.
  if (width * height > PixelMap::kMaxLeds) {
    problem =
        std::to_string(width * height) + " LEDs, more than " + std::to_string(PixelMap::kMaxLeds);
    return false;
  }
  matrix.width = static_cast<int>(width);
  matrix.height = static_cast<int>(height);
  size_t from = sizeEnd + 1;
  // Settings are read only when a ':' followed the size; each one is the text up to the next ':'.
  while (from <= text.size() && sizeEnd < text.size()) {
    // ledmap= must come last, because everything after it, colons included, is the file name:
    // "ledmap=a:serpentine" names the file "a:serpentine".
    if (text.compare(from, 7, "ledmap=") == 0) {
      matrix.ledmap = text.substr(from + 7);
      if (matrix.ledmap.empty()) {
        problem = "ledmap= names no file";
        return false;
      }
      break;
    }
    const size_t end = std::min(text.find(':', from), text.size());
    const std::string setting = text.substr(from, end - from);
    from = end + 1;
    if (setting == "serpentine") {
      matrix.serpentine = true;
    } else if (setting == "columns") {
      matrix.columns = true;
    } else if (setting.compare(0, 7, "origin=") == 0) {
      const std::string corner = setting.substr(7);
      // Matching one of the four two-letter strings guarantees corner[1] is in range.
      if (corner != "tl" && corner != "tr" && corner != "bl" && corner != "br") {
        problem = "origin=" + corner + " is not tl, tr, bl or br";
        return false;
      }
      matrix.bottom = corner[0] == 'b';
      matrix.right = corner[1] == 'r';
    } else {
      problem = "\"" + setting +
                "\" is not a matrix setting (serpentine, origin=tl|tr|bl|br, columns, ledmap=FILE)";
      return false;
    }
  }
  // origin=tl leaves both flags false, so it alone is not caught beside ledmap=.
  if (!matrix.ledmap.empty() &&
      (matrix.serpentine || matrix.columns || matrix.right || matrix.bottom)) {
    problem = "ledmap= gives the order itself: no serpentine, origin or columns beside it";
    return false;
  }
  return true;
}

}  // namespace

bool PixelMap::addLayout(const std::string& text, std::string& problem) {
  std::string why;
  auto refuse = [&](const std::string& reason) {
    problem = text + ": " + reason;
    return false;
  };
  Group group;
  group.name = text;
  // first is the LED count before this group; the new LEDs are only appended at the end, so it
  // stays correct.
  group.first = leds.size();
  std::vector<Led> added;
  std::vector<double> numbers;
  if (text.compare(0, 7, "matrix:") == 0) {
    Matrix matrix;
    if (!parseMatrix(text, matrix, why)) return refuse(why);
    if (!matrix.ledmap.empty()) {
      std::vector<int> order;
      // The ledmap reader's message goes out as it is, without the layout text that refuse puts in
      // front.
      if (!LayoutFile::readLedmap(matrix.ledmap, matrix.width, matrix.height, order, why)) {
        problem = why;
        return false;
      }
      addMappedMatrix(text, matrix.width, matrix.height, order);
      return true;
    }
    // With columns, each line is a column of height LEDs; otherwise it is a row of width LEDs.
    const int along = matrix.columns ? matrix.height : matrix.width;
    const int lines = matrix.columns ? matrix.width : matrix.height;
    for (int line = 0; line < lines; line++) {
      for (int step = 0; step < along; step++) {
        // Under serpentine the odd lines run backwards: in a 3x2 matrix the chain goes (0,0),
        // (1,0), (2,0), then (2,1), (1,1), (0,1) as (column, row).
        const int at = matrix.serpentine && line % 2 == 1 ? along - 1 - step : step;
        int column = matrix.columns ? line : at;
        int rowFromTop = matrix.columns ? at : line;
        // The origin flips mirror the finished column and row, so serpentine and columns work from
        // any corner.
        if (matrix.right) column = matrix.width - 1 - column;
        if (matrix.bottom) rowFromTop = matrix.height - 1 - rowFromTop;
        Led led;
        // Each LED sits at its cell's centre, with rows counted from the top while y counts up: in
        // a 3-wide, 2-high matrix, column 0 of the top row lands at (1/6, 0.75).
        led.x = (column + 0.5f) / static_cast<float>(matrix.width);
        led.y = 1.0f - (rowFromTop + 0.5f) / static_cast<float>(matrix.height);
        added.push_back(led);
      }
    }
    group.boxWidth = 1.0f / static_cast<float>(matrix.width);
    group.boxHeight = 1.0f / static_cast<float>(matrix.height);
  } else if (text.compare(0, 6, "strip:") == 0 || text.compare(0, 5, "ring:") == 0) {
    // The prefix's first letter tells the two forms apart and sets where the count begins.
    const bool strip = text[0] == 's';
    const size_t countStart = strip ? 6 : 5;
    const size_t countEnd = text.find(':', countStart);
    if (countEnd == std::string::npos) {
      return refuse(strip ? "not strip:N:X0,Y0,X1,Y1" : "not ring:N:CX,CY,R[,START_DEGREES]");
    }
    size_t count = 0;
    if (!parseCount(text.substr(countStart, countEnd - countStart), count, why)) {
      return refuse(why);
    }
    // A strip needs exactly four numbers; a ring needs three or four, the fourth being the start
    // angle in degrees.
    if (!parseNumbers(text.substr(countEnd + 1), strip ? 4 : 3, 4, numbers, why)) {
      return refuse(why);
    }
    double spacing = 0;
    for (size_t i = 0; i < count; i++) {
      double x = 0, y = 0;
      if (strip) {
        // A lone strip LED goes to the segment's midpoint; otherwise the ends hold the first and
        // last LED, so 5 LEDs from x 0 to 1 sit at 0, 0.25, 0.5, 0.75 and 1.
        const double along = count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
        x = numbers[0] + along * (numbers[2] - numbers[0]);
        y = numbers[1] + along * (numbers[3] - numbers[1]);
      } else {
        const double start = numbers.size() > 3 ? numbers[3] : 0;
        // Angles step by 360/count from the start: 4 LEDs from 0 degrees sit right of, above, left
        // of and below the centre, in that order.
        const double angle = (start + 360.0 * static_cast<double>(i) / count) * kPi / 180;
        x = numbers[0] + numbers[2] * std::cos(angle);
        y = numbers[1] + numbers[2] * std::sin(angle);
      }
      // Rounding must not push an LED on the edge out of the picture.
      if (std::fabs(x) < 1e-9) x = 0;
      if (std::fabs(y) < 1e-9) y = 0;
      if (std::fabs(x - 1) < 1e-9) x = 1;
      if (std::fabs(y - 1) < 1e-9) y = 1;
      // The first LED outside the picture refuses the whole layout, and its index goes into the
      // message.
      if (!inPicture(x, y)) return refuse(outside(i, x, y));
      added.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    if (strip) {
      // Strip spacing is the segment length over the gaps between LEDs (5 LEDs over length 1 gives
      // 0.25); ring spacing is the circumference over the LED count (R 0.25 with 8 LEDs gives
      // about 0.196).
      spacing = count > 1 ? std::hypot(numbers[2] - numbers[0], numbers[3] - numbers[1]) /
                                static_cast<double>(count - 1)
                          : 0;
    } else {
      spacing = 2 * kPi * std::fabs(numbers[2]) / static_cast<double>(count);
    }
    // Zero spacing, from a one-LED strip or a ring of radius 0, falls back to kLoneBox.
    group.boxWidth = group.boxHeight = spacing > 0 ? static_cast<float>(spacing) : kLoneBox;
  } else {
    return refuse(
        "not a layout (matrix:WxH[:serpentine][:origin=tl|tr|bl|br][:columns], "
        "strip:N:X0,Y0,X1,Y1, ring:N:CX,CY,R[,START_DEGREES]) nor a file that exists");
  }
  // The total includes the LEDs already in the map, so several layouts together stay within
  // kMaxLeds.
  if (leds.size() + added.size() > kMaxLeds) {
    return refuse(std::to_string(leds.size() + added.size()) + " LEDs in all, more than " +
                  std::to_string(kMaxLeds));
  }
  group.count = added.size();
  leds.insert(leds.end(), added.begin(), added.end());
  groups.push_back(group);
  return true;
}

// Bounds are for the caller to check; cellOf clamps anyway, so a stray point only lands in an edge
// cell.
void PixelMap::addPoints(const std::string& name, const std::vector<Led>& points) {
  Group group;
  group.name = name;
  group.first = leds.size();
  group.count = points.size();
  // Each point's nearest neighbour, found in a grid of about one point a cell.
  const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(points.size()))));
  std::vector<std::vector<size_t>> cells(static_cast<size_t>(side * side));
  // Clamping puts a coordinate of exactly 1 into the last cell rather than one past it.
  auto cellOf = [side](float unit) {
    return std::min(side - 1, std::max(0, static_cast<int>(unit * static_cast<float>(side))));
  };
  for (size_t i = 0; i < points.size(); i++) {
    cells[static_cast<size_t>(cellOf(points[i].y) * side + cellOf(points[i].x))].push_back(i);
  }
  std::vector<float> nearest;
  // A single point has no neighbour, so nearest stays empty and the box falls back to kLoneBox.
  for (size_t i = 0; i < points.size() && points.size() > 1; i++) {
    const int column = cellOf(points[i].x), row = cellOf(points[i].y);
    float best = 2;  // farther than any two points of the picture
    // Rings of cells around the point's own, until none can hold a nearer one: a point in
    // ring r is at least r - 1 cells away.
    for (int ring = 0; ring <= side; ring++) {
      // Example: with side 4 and best 0.3, the bound is 1.2 cells; ring 3 is at least 2 cells
      // away, so the search stops there.
      if (static_cast<float>(ring - 1) > best * static_cast<float>(side)) break;
      for (int r = row - ring; r <= row + ring; r++) {
        for (int c = column - ring; c <= column + ring; c++) {
          const bool onRing =
              r == row - ring || r == row + ring || c == column - ring || c == column + ring;
          if (!onRing || r < 0 || c < 0 || r >= side || c >= side) continue;
          for (size_t other : cells[static_cast<size_t>(r * side + c)]) {
            if (other == i) continue;
            best = std::min(
                best, std::hypot(points[other].x - points[i].x, points[other].y - points[i].y));
          }
        }
      }
      // A coincident point cannot be beaten, so the search ends at once.
      if (best == 0) break;
    }
    nearest.push_back(best);
  }
  float spacing = 0;
  if (!nearest.empty()) {
    // nth_element finds the middle distance without a full sort; with an even count the upper of
    // the two middle values is taken.
    std::nth_element(nearest.begin(), nearest.begin() + static_cast<long>(nearest.size() / 2),
                     nearest.end());
    spacing = nearest[nearest.size() / 2];
  }
  // When all points share one spot the median is 0, and kLoneBox is used instead.
  group.boxWidth = group.boxHeight = spacing > 0 ? spacing : kLoneBox;
  leds.insert(leds.end(), points.begin(), points.end());
  groups.push_back(group);
}

// Cells with a negative place are holes, and the group holds only the placed LEDs.
void PixelMap::addMappedMatrix(const std::string& name, int width, int height,
                               const std::vector<int>& order) {
  size_t count = 0;
  for (int place : order) count += place >= 0 ? 1 : 0;
  Group group;
  group.name = name;
  group.first = leds.size();
  group.count = count;
  group.boxWidth = 1.0f / static_cast<float>(width);
  group.boxHeight = 1.0f / static_cast<float>(height);
  // Resizing first lets each cell write straight to its chain position; each place must be below
  // count for the index to stay inside this group.
  leds.resize(leds.size() + count);
  for (size_t cell = 0; cell < order.size(); cell++) {
    if (order[cell] < 0) continue;
    Led& led = leds[group.first + static_cast<size_t>(order[cell])];
    // cell % width is the column and cell / width the row from the top, turned into a centred
    // position with y up, as for addLayout's matrix.
    led.x =
        (static_cast<float>(cell % static_cast<size_t>(width)) + 0.5f) / static_cast<float>(width);
    led.y = 1.0f - (static_cast<float>(cell / static_cast<size_t>(width)) + 0.5f) /
                       static_cast<float>(height);
  }
  groups.push_back(group);
}

void PixelMap::smallestBox(float& width, float& height) const {
  // Starts from the whole picture, so an empty map gives 1 by 1; the two minimums may come from
  // different groups.
  width = height = 1;
  for (const Group& group : groups) {
    width = std::min(width, group.boxWidth);
    height = std::min(height, group.boxHeight);
  }
}
