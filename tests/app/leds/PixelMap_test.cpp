// Where the layouts put the LEDs, in the order controllers expect: a matrix from each corner,
// along rows or columns, serpentine or not; strips and rings; a WLED ledmap; the box each LED
// averages.
#include "PixelMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LayoutFile.h"
#include "TempFolder.h"

namespace {

// The cells (column, row from the top) of a layout's LEDs, for a 3x2 matrix.
std::vector<std::pair<int, int>> cellsOf(const PixelMap& map, int width, int height) {
  std::vector<std::pair<int, int>> cells;
  for (const PixelMap::Led& led : map.leds) {
    cells.push_back({static_cast<int>(led.x * width), static_cast<int>((1 - led.y) * height)});
  }
  return cells;
}

}  // namespace

TEST(PixelMap, MatricesStartInTheirCornerAndRunAlongRowsOrColumns) {
  struct Case {
    const char* layout;
    std::vector<std::pair<int, int>> cells;
  };
  const Case cases[] = {
      {"matrix:3x2", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {"matrix:3x2:serpentine", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}},
      {"matrix:3x2:origin=tr", {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},
      {"matrix:3x2:serpentine:origin=bl", {{0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {"matrix:3x2:columns", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
      {"matrix:3x2:columns:serpentine:origin=br", {{2, 1}, {2, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
  };
  for (const Case& c : cases) {
    PixelMap map;
    std::string problem;
    ASSERT_TRUE(map.addLayout(c.layout, problem)) << problem;
    EXPECT_EQ(cellsOf(map, 3, 2), c.cells) << c.layout;
    EXPECT_FLOAT_EQ(map.groups[0].boxWidth, 1.0f / 3) << c.layout;
    EXPECT_FLOAT_EQ(map.groups[0].boxHeight, 0.5f) << c.layout;
    EXPECT_FLOAT_EQ(map.leds[0].x * 6, std::floor(map.leds[0].x * 3) * 2 + 1) << "cell centres";
  }
}

TEST(PixelMap, StripsAndRingsAreSpacedEvenlyWithBoxesOfTheirSpacing) {
  PixelMap map;
  std::string problem;
  ASSERT_TRUE(map.addLayout("strip:5:0,0.5,1,0.5", problem)) << problem;
  ASSERT_TRUE(map.addLayout("ring:4:0.5,0.5,0.25,90", problem)) << problem;
  ASSERT_EQ(map.leds.size(), 9u);
  for (int i = 0; i < 5; i++) {
    EXPECT_FLOAT_EQ(map.leds[i].x, i * 0.25f);
    EXPECT_FLOAT_EQ(map.leds[i].y, 0.5f);
  }
  EXPECT_FLOAT_EQ(map.groups[0].boxWidth, 0.25f);
  // From the top (90 degrees), counter-clockwise: top, left, bottom, right.
  const float ring[4][2] = {{0.5f, 0.75f}, {0.25f, 0.5f}, {0.5f, 0.25f}, {0.75f, 0.5f}};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(map.leds[5 + i].x, ring[i][0], 1e-6);
    EXPECT_NEAR(map.leds[5 + i].y, ring[i][1], 1e-6);
  }
  EXPECT_NEAR(map.groups[1].boxWidth, 2 * 3.14159265 * 0.25 / 4, 1e-6);
  EXPECT_EQ(map.groups[1].first, 5u);
  float width = 0, height = 0;
  map.smallestBox(width, height);
  EXPECT_FLOAT_EQ(width, 0.25f);
}

TEST(PixelMap, PointsAreBoxedByTheirNeighboursMedianDistance) {
  PixelMap map;
  std::vector<PixelMap::Led> points;
  for (int i = 0; i < 10; i++) points.push_back({0.1f * i, 0.5f});
  points.push_back({0.95f, 0.95f});  // a straggler does not widen everyone's box
  map.addPoints("points", points);
  EXPECT_NEAR(map.groups[0].boxWidth, 0.1, 1e-6);
  PixelMap lone;
  lone.addPoints("one", {{0.5f, 0.5f}});
  EXPECT_FLOAT_EQ(lone.groups[0].boxWidth, PixelMap::kLoneBox);
}

TEST(PixelMap, AWledLedmapPutsEachLedInItsCell) {
  TempFolder folder("ledglow_pixelmap");
  // A 3x2 matrix wired in columns; cells past the map hold their own number.
  const std::string ledmap = folder.write("ledmap.json", "{\"map\": [0, 2, 4, 1, 3]}");
  PixelMap map;
  std::string problem;
  ASSERT_TRUE(map.addLayout("matrix:3x2:ledmap=" + ledmap, problem)) << problem;
  EXPECT_EQ(cellsOf(map, 3, 2),
            (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
  // -1: a cell without an LED.
  const std::string gap =
      folder.write("gap.json", "{\"width\": 2, \"height\": 2, \"map\": [0, -1, 2, 1]}");
  PixelMap gapped;
  ASSERT_TRUE(LayoutFile::read(gap, gapped, problem)) << problem;
  EXPECT_EQ(cellsOf(gapped, 2, 2), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {0, 1}}));
  EXPECT_FALSE(map.addLayout("matrix:3x2:serpentine:ledmap=" + ledmap, problem));
  EXPECT_EQ(problem, "matrix:3x2:serpentine:ledmap=" + ledmap +
                         ": ledmap= gives the order itself: no serpentine, origin or columns "
                         "beside it");
}
