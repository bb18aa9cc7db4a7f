// Tests for the texture format helpers: pixel layouts to GL formats and back, with the warnings
// for sample types OpenGL ES 2.0 textures cannot hold.
#include "ofTextureFormats.h"

#include <gtest/gtest.h>

#include "LogCapture.h"

// Channel count alone picks the internal format: one and two channels both give GL_LUMINANCE (two
// is not GL_LUMINANCE_ALPHA), three give GL_RGB and four give GL_RGBA, and ofGetGlFormat returns
// the same value as an enum.
TEST(ofTextureFormatsTest, InternalFormatFollowsTheChannelCount) {
  struct Case {
    int channels;
    GLint format;
  };
  for (const Case& c :
       {Case{1, GL_LUMINANCE}, Case{2, GL_LUMINANCE}, Case{3, GL_RGB}, Case{4, GL_RGBA}}) {
    ofPixels pixels;
    pixels.allocate(1, 1, c.channels);
    EXPECT_EQ(ofGetGlInternalFormat(pixels), c.format) << c.channels << " channels";
    EXPECT_EQ(ofGetGlFormat(pixels), static_cast<GLenum>(c.format));
  }
}

// Sixteen-bit and float samples have no GLES texture type here, so each call logs one warning and
// falls back to the byte format for its channel count; the log keeps the two warnings in call
// order.
TEST(ofTextureFormatsTest, WideSamplesWarnAndMapLikeBytes) {
  LogCapture log;
  ofShortPixels shorts;
  shorts.allocate(1, 1, 4);
  EXPECT_EQ(ofGetGlInternalFormat(shorts), GL_RGBA);
  ofFloatPixels floats;
  floats.allocate(1, 1, 3);
  EXPECT_EQ(ofGetGlInternalFormat(floats), GL_RGB);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"[warning] 16bit textures not supported in GLES",
                                      "[warning] float textures not supported in GLES"}));
}

// Only the four byte formats have names; any other value, GL_ALPHA here, gets the generic string.
TEST(ofTextureFormatsTest, InternalFormatNames) {
  EXPECT_EQ(ofGetGlInternalFormatName(GL_RGB), "GL_RGB");
  EXPECT_EQ(ofGetGlInternalFormatName(GL_RGBA), "GL_RGBA");
  EXPECT_EQ(ofGetGlInternalFormatName(GL_LUMINANCE), "GL_LUMINANCE");
  EXPECT_EQ(ofGetGlInternalFormatName(GL_LUMINANCE_ALPHA), "GL_LUMINANCE_ALPHA");
  EXPECT_EQ(ofGetGlInternalFormatName(GL_ALPHA), "unknown glInternalFormat");
}

// Each recognised internal format uploads with itself as the format and unsigned bytes as the
// type, and logs nothing.
TEST(ofTextureFormatsTest, KnownFormatsUploadAsThemselvesInBytes) {
  LogCapture log;
  for (GLint internal : {GL_RGB, GL_RGBA, GL_LUMINANCE, GL_LUMINANCE_ALPHA}) {
    GLenum format = 0, type = 0;
    ofGetGlFormatAndType(internal, format, type);
    EXPECT_EQ(format, static_cast<GLenum>(internal));
    EXPECT_EQ(type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
  }
  EXPECT_TRUE(log.lines().empty());
}

// GL_ALPHA is not among the four recognised formats, yet both outputs are still filled: the format
// is the input and the type is bytes, after one error line.
TEST(ofTextureFormatsTest, UnknownInternalFormatIsLoggedAndPassedThrough) {
  LogCapture log;
  GLenum format = 0, type = 0;
  ofGetGlFormatAndType(GL_ALPHA, format, type);
  EXPECT_EQ(format, static_cast<GLenum>(GL_ALPHA));
  EXPECT_EQ(type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[error] ofGetGlFormatAndType(): glInternalFormat not recognized "
                             "returning glFormat as glInternalFormat"}));
}

// Two-channel luminance-alpha has no image type and maps to undefined.
TEST(ofTextureFormatsTest, ImageTypeFromGLFormat) {
  EXPECT_EQ(ofGetImageTypeFromGLType(GL_LUMINANCE), OF_IMAGE_GRAYSCALE);
  EXPECT_EQ(ofGetImageTypeFromGLType(GL_RGB), OF_IMAGE_COLOR);
  EXPECT_EQ(ofGetImageTypeFromGLType(GL_RGBA), OF_IMAGE_COLOR_ALPHA);
  EXPECT_EQ(ofGetImageTypeFromGLType(GL_LUMINANCE_ALPHA), OF_IMAGE_UNDEFINED);
}
