// ofConstants: the shared pointer type and the small value sets that cross module borders.
// Every value here is passed around as a plain integer; the numbers are part of the interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

// A shared-ownership pointer alias and a set of unscoped enumerations whose values are all written
// out. Because the enumerations are unscoped, each value converts to int implicitly, so it can be
// stored, compared and passed as a plain int across modules. ofPtr adds nothing to
// std::shared_ptr: copying, ownership and release are exactly the standard type's.
template <class T>
using ofPtr = std::shared_ptr<T>;

// The values rise with severity, and OF_LOG_SILENT sits above every real level.
enum ofLogLevel {
  OF_LOG_VERBOSE = 0,
  OF_LOG_NOTICE = 1,
  OF_LOG_WARNING = 2,
  OF_LOG_ERROR = 3,
  OF_LOG_FATAL_ERROR = 4,
  OF_LOG_SILENT = 5
};

// ofGetWindowMode hands one of these back as a plain int, so callers compare it against these
// numbers.
enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1, OF_GAME_MODE = 2 };

// Starts at 1, so a zero-initialised orientation matches none of the values.
enum ofOrientation {
  OF_ORIENTATION_DEFAULT = 1,
  OF_ORIENTATION_180 = 2,
  OF_ORIENTATION_90_LEFT = 3,
  OF_ORIENTATION_90_RIGHT = 4,
  OF_ORIENTATION_UNKNOWN = 5
};

enum ofFillFlag { OF_OUTLINE = 0, OF_FILLED = 1 };

enum ofRectMode { OF_RECTMODE_CORNER = 0, OF_RECTMODE_CENTER = 1 };

enum ofBlendMode {
  OF_BLENDMODE_DISABLED = 0,
  OF_BLENDMODE_ALPHA = 1,
  OF_BLENDMODE_ADD = 2,
  OF_BLENDMODE_SUBTRACT = 3,
  OF_BLENDMODE_MULTIPLY = 4,
  OF_BLENDMODE_SCREEN = 5
};

enum ofMatrixMode { OF_MATRIX_MODELVIEW = 0, OF_MATRIX_PROJECTION = 1, OF_MATRIX_TEXTURE = 2 };

enum ofHandednessType { OF_LEFT_HANDED = 0, OF_RIGHT_HANDED = 1 };

enum ofPolyRenderMode { OF_MESH_POINTS = 0, OF_MESH_WIREFRAME = 1, OF_MESH_FILL = 2 };

enum ofPrimitiveMode {
  OF_PRIMITIVE_TRIANGLES = 0,
  OF_PRIMITIVE_TRIANGLE_STRIP = 1,
  OF_PRIMITIVE_TRIANGLE_FAN = 2,
  OF_PRIMITIVE_LINES = 3,
  OF_PRIMITIVE_LINE_STRIP = 4,
  OF_PRIMITIVE_LINE_LOOP = 5,
  OF_PRIMITIVE_POINTS = 6
};

enum ofPolyWindingMode {
  OF_POLY_WINDING_ODD = 0,
  OF_POLY_WINDING_NONZERO = 1,
  OF_POLY_WINDING_POSITIVE = 2,
  OF_POLY_WINDING_NEGATIVE = 3,
  OF_POLY_WINDING_ABS_GEQ_TWO = 4
};

enum ofDrawBitmapMode {
  OF_BITMAPMODE_SIMPLE = 0,
  OF_BITMAPMODE_SCREEN = 1,
  OF_BITMAPMODE_VIEWPORT = 2,
  OF_BITMAPMODE_MODEL = 3,
  OF_BITMAPMODE_MODEL_BILLBOARD = 4
};

// OF_IMAGE_UNDEFINED is the last value, not zero: a zero-initialised image type reads as
// grayscale.
enum ofImageType {
  OF_IMAGE_GRAYSCALE = 0,
  OF_IMAGE_COLOR = 1,
  OF_IMAGE_COLOR_ALPHA = 2,
  OF_IMAGE_UNDEFINED = 3
};

enum ofPixelFormat {
  OF_PIXELS_MONO = 0,
  OF_PIXELS_RGB = 1,
  OF_PIXELS_RGBA = 2,
  OF_PIXELS_BGRA = 3,
  OF_PIXELS_RGB565 = 4
};

enum ofTexCompression { OF_COMPRESS_NONE = 0, OF_COMPRESS_SRGB = 1, OF_COMPRESS_ARB = 2 };
