// LayoutFile: a pixel map read from a file (--leds FILE), one of:
//   - a CSV of "x,y" per LED, in the controller's order, in picture coordinates (0..1, y up);
//     blank lines and "#" comments are skipped;
//   - a JSON layout of several groups, each with its own outputs and, if it likes, its own
//     colour order:
//       {"groups": [{"layout": "matrix:16x16:serpentine", "out": "sacn://10.0.0.5"},
//                   {"points": [[0.1, 0.9], [0.2, 0.9]], "out": ["ddp://wled.local"],
//                    "order": "grb"}]}
//     a group without "out" is sent by the --led-out outputs;
//   - WLED's ledmap.json ({"width": 16, "height": 16, "map": [...]}), or its map alone with
//     the size from the matrix form: matrix:16x16:ledmap=FILE. map[cell] is the place in the
//     chain of the LED in that cell (cells row by row from the top left), -1 for none; cells
//     past the map's end hold the LED of their own number, as in WLED.
// Every mistake is one line that names the file and the line ("layout.json:12: group 2: point
// 5 at (1.2, 0.5) is outside the picture (0..1)"); the map is left as it was.
// Limits: the file is read as a shader is (ShaderFile: at most 4 MB of text); JSON at most
// kMaxDepth levels deep, kMaxValues values and kMaxGroups groups; PixelMap's LED limit.
#pragma once

#include <string>
#include <vector>

#include "PixelMap.h"

class LayoutFile {
 public:
  static constexpr int kMaxDepth = 16;
  static constexpr int kMaxValues = 200000;
  static constexpr size_t kMaxGroups = 64;

  // Adds the file's groups to `map`. False with `problem` when it cannot be read or is not a
  // layout.
  static bool read(const std::string& path, PixelMap& map, std::string& problem);
  // The order of a WLED ledmap for a width x height matrix (width 0: the file gives the size):
  // for each cell, the LED's place in the chain or -1.
  static bool readLedmap(const std::string& path, int& width, int& height, std::vector<int>& order,
                         std::string& problem);
};
