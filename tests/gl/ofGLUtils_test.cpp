// ofGLUtils without a GL context: the enum translation tables and their error lines, the
// counting of shared GL names, and the renderer queries while no renderer is installed.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ofBaseGLRenderer.h"
#include "ofGLES2Renderer.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"

namespace {

// The ASSERT stops the test if an earlier test left a renderer installed, because every
// expectation below depends on there being none. The attribute-location queries answer -1, and the
// enable and disable calls are expected to return quietly.
TEST(ofGLUtils, WithoutARendererNothingIsFixedOrForwarded) {
  ASSERT_FALSE(ofGetCurrentRenderer());
  EXPECT_FALSE(ofGLIsFixedPipeline());
  EXPECT_FALSE(ofGetGLES2Renderer());
  EXPECT_FALSE(ofGetGLRenderer());
  EXPECT_EQ(ofGetAttrLocationPosition(), -1);
  EXPECT_EQ(ofGetAttrLocationColor(), -1);
  EXPECT_EQ(ofGetAttrLocationNormal(), -1);
  EXPECT_EQ(ofGetAttrLocationTexCoord(), -1);
  ofEnableVertices();  // nothing to forward to: no effect, no crash
  ofDisableNormals();
}

// One row is checked in both directions, GL from OF and OF from GL, so the two translation tables
// cannot drift apart unnoticed.
struct PrimitivePair {
  ofPrimitiveMode mode;
  GLenum glMode;
};

TEST(ofGLUtils, PrimitiveModesTranslateBothWays) {
  const PrimitivePair table[] = {
      {OF_PRIMITIVE_TRIANGLES, GL_TRIANGLES},
      {OF_PRIMITIVE_TRIANGLE_STRIP, GL_TRIANGLE_STRIP},
      {OF_PRIMITIVE_TRIANGLE_FAN, GL_TRIANGLE_FAN},
      {OF_PRIMITIVE_LINES, GL_LINES},
      {OF_PRIMITIVE_LINE_STRIP, GL_LINE_STRIP},
      {OF_PRIMITIVE_LINE_LOOP, GL_LINE_LOOP},
      {OF_PRIMITIVE_POINTS, GL_POINTS},
  };
  // The log is captured around the whole loop, so any error line from a known mode fails the check
  // after it.
  LogCapture log;
  for (const PrimitivePair& pair : table) {
    EXPECT_EQ(ofGetGLPrimitiveMode(pair.mode), pair.glMode) << pair.mode;
    EXPECT_EQ(ofGetOFPrimitiveMode(pair.glMode), pair.mode) << pair.glMode;
  }
  EXPECT_TRUE(log.lines().empty());
}

// The two directions log differently worded lines. The expected vector is compared in order, so
// the OF-to-GL call must stay first.
TEST(ofGLUtils, UnknownPrimitiveModesFallBackToTrianglesWithAnError) {
  LogCapture log;
  EXPECT_EQ(ofGetGLPrimitiveMode(static_cast<ofPrimitiveMode>(7)),
            static_cast<GLenum>(GL_TRIANGLES));
  // The value 9 is passed as a GLenum, not cast to the OF enumeration, so it is not subject to the
  // range problem described in the pixel-format test below.
  EXPECT_EQ(ofGetOFPrimitiveMode(9), OF_PRIMITIVE_TRIANGLES);
  const std::vector<std::string> expected = {
      "[error] asked for unsupported or non existant primitive mode 7 returning GL_TRIANGLES",
      "[error] asked for non existant primitive mode 9 returning OF_PRIMITIVE_TRIANGLES"};
  EXPECT_EQ(log.lines(), expected);
}

// The internal format and the type are expected separately. For BGRA the internal format stays
// GL_RGBA while only the type differs.
struct PixelFormatRow {
  ofPixelFormat format;
  GLenum internalFormat;
  GLenum type;
};

TEST(ofGLUtils, PixelFormatsTranslateToInternalFormatAndType) {
  const PixelFormatRow table[] = {
      {OF_PIXELS_MONO, GL_LUMINANCE, GL_LUMINANCE}, {OF_PIXELS_RGB, GL_RGB, GL_RGB},
      {OF_PIXELS_RGBA, GL_RGBA, GL_RGBA},           {OF_PIXELS_BGRA, GL_RGBA, 0x80E1 /* BGRA */},
      {OF_PIXELS_RGB565, GL_RGB, GL_RGB},
  };
  LogCapture log;
  for (const PixelFormatRow& row : table) {
    EXPECT_EQ(ofGetGLInternalFormatFromPixelFormat(row.format), row.internalFormat) << row.format;
    EXPECT_EQ(ofGetGLTypeFromPixelFormat(row.format), row.type) << row.format;
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST(ofGLUtils, UnknownPixelFormatFallsBackToLuminanceWithAnError) {
  LogCapture log;
  // With auto-space on, the logged parts are joined by spaces, which is why the expected line ends
  // in a space. It is switched off right after the two calls so the setting does not reach later
  // tests.
  ofLog::setAutoSpace(true);
  // 7: no format, yet a value the enumeration holds (9 is beyond its range, undefined behaviour
  // before the function is even called).
  const GLenum internalFormat = ofGetGLInternalFormatFromPixelFormat(static_cast<ofPixelFormat>(7));
  const GLenum type = ofGetGLTypeFromPixelFormat(static_cast<ofPixelFormat>(7));
  ofLog::setAutoSpace(false);

  EXPECT_EQ(internalFormat, static_cast<GLenum>(GL_LUMINANCE));
  EXPECT_EQ(type, static_cast<GLenum>(GL_LUMINANCE));
  const std::string line =
      "[ofGLUtils:error] Unknown GL type for this ofPixelFormat 7 returning GL_LUMINANCE ";
  // Each of the two lookups logs the same line once, giving two identical lines.
  EXPECT_EQ(log.lines(), std::vector<std::string>({line, line}));
}

// Wireframe and points both give 0 here, and the reverse lookup of 0x1B01 answers fill.
TEST(ofGLUtils, PolygonModesAreFixedOnOpenGLES) {
  EXPECT_EQ(ofGetGLPolyMode(OF_MESH_WIREFRAME), 0u);
  EXPECT_EQ(ofGetGLPolyMode(OF_MESH_POINTS), 0u);
  EXPECT_EQ(ofGetOFPolyMode(0x1B01), OF_MESH_FILL);
}

// Each retain adds one holder. A release returns true only when its count reaches zero and the
// entry is erased. Two retains give 2; the first release leaves 1 and returns false; the second
// erases the name and returns true.
TEST(ofGLNameCounts, TheLastOfSeveralHoldersDeletes) {
  ofGLNameCounts counts;
  ofRetainGLName(counts, 5);
  ofRetainGLName(counts, 5);

  EXPECT_FALSE(ofReleaseGLName(counts, 5, "ofTest", "unknown"));
  EXPECT_EQ(counts.at(5), 1);
  EXPECT_TRUE(ofReleaseGLName(counts, 5, "ofTest", "unknown"));
  EXPECT_EQ(counts.count(5), 0u);
}

// Retaining name 0 adds no entry.
TEST(ofGLNameCounts, NameZeroIsNeverCounted) {
  ofGLNameCounts counts;
  ofRetainGLName(counts, 0);
  EXPECT_TRUE(counts.empty());
}

// A name with no entry is still reported as deletable, with the given message logged. Module "OF"
// without the last argument gives a bare warning; "ofTexture" with true gives a tagged error.
TEST(ofGLNameCounts, ReleasingAnUnknownNameIsLoggedAndStillDeletes) {
  ofGLNameCounts counts;
  LogCapture log;

  EXPECT_TRUE(ofReleaseGLName(counts, 7, "OF", "releasing id not found"));
  EXPECT_TRUE(ofReleaseGLName(counts, 8, "ofTexture", "texture id not found", true));

  const std::vector<std::string> expected = {"[warning] releasing id not found",
                                             "[ofTexture:error] texture id not found"};
  EXPECT_EQ(log.lines(), expected);
  EXPECT_TRUE(counts.empty());
}

}  // namespace
