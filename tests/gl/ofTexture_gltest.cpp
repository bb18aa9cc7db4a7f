// ofTexture against a real GL context: power-of-two allocation and extents, uploads into the
// lower-left corner, the quad and texture coordinates of draws (edge inset, rectangle mode,
// anchor, flip), the pixels drawn, screen grabs, and the counting of GL names across copies.
#include "ofTexture.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "GLES2RendererFixture.h"
#include "LogCapture.h"

namespace {

// The texture's storage, row 0 first, read through a temporary framebuffer.
std::vector<uint8_t> readTexture(GLuint texture, int w, int h) {
  // The caller's framebuffer binding is saved and put back after the read; without that, the
  // test's later draws would land in this temporary framebuffer.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // Attaching the texture as the colour target is how its storage is read, since GLES 2 has no
  // glGetTexImage.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  // The RGBA and unsigned-byte pair is the readback GLES 2 always supports, so the result has four
  // bytes per texel even for GL_RGB textures, starting with the first uploaded row.
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, previous);
  glDeleteFramebuffers(1, &framebuffer);
  return rgba;
}

// Repeats one RGBA value w * h times; passing {} gives all zeros where the content does not
// matter.
std::vector<uint8_t> solid(int w, int h, std::array<uint8_t, 4> rgba) {
  std::vector<uint8_t> data;
  for (int i = 0; i < w * h; i++) data.insert(data.end(), rgba.begin(), rgba.end());
  return data;
}

// Makes no context current while alive, as after EGL teardown.
class NoCurrentContext {
 public:
  // Records the current display, surfaces and context so the destructor can make exactly these
  // current again.
  NoCurrentContext()
      : display(eglGetCurrentDisplay()),
        draw(eglGetCurrentSurface(EGL_DRAW)),
        read(eglGetCurrentSurface(EGL_READ)),
        context(eglGetCurrentContext()) {
    // Unbinding keeps the context alive, so names created in it still exist once it is current
    // again.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  ~NoCurrentContext() { eglMakeCurrent(display, draw, read, context); }

 private:
  EGLDisplay display;
  EGLSurface draw, read;
  EGLContext context;
};

void expectVec2(const ofVec2f& actual, float s, float t) {
  EXPECT_FLOAT_EQ(actual.x, s);
  EXPECT_FLOAT_EQ(actual.y, t);
}

}  // namespace

class ofTextureTest : public GLES2RendererFixture {
 protected:
  // Edge inset and rectangle mode are global state that tests change; putting the defaults back
  // here keeps one test's settings out of the next.
  void TearDown() override {
    ofEnableTextureEdgeHack();
    ofSetRectMode(OF_RECTMODE_CORNER);
    GLES2RendererFixture::TearDown();
  }
};

// Each side is rounded up to a power of two, 1280 to 2048 and 720 to 1024, while maxS and maxT
// stay 1 until data arrives; loadData then sets them to data size over allocated size, 1280 / 2048
// = 0.625 and 720 / 1024 = 0.703125.
TEST_F(ofTextureTest, AllocationIsPowerOfTwoWithExtentsOneUntilDataArrives) {
  ofTexture texture;
  texture.allocate(1280, 720, GL_RGBA);
  ASSERT_TRUE(texture.isAllocated());
  const ofTextureData& data = texture.getTextureData();
  EXPECT_EQ(data.allocWidth, 2048);
  EXPECT_EQ(data.allocHeight, 1024);
  EXPECT_EQ(texture.getWidth(), 1280);
  EXPECT_EQ(texture.getHeight(), 720);
  EXPECT_EQ(data.maxS, 1.0f);
  EXPECT_EQ(data.maxT, 1.0f);
  EXPECT_EQ(data.textureTarget, static_cast<GLenum>(GL_TEXTURE_2D));
  EXPECT_EQ(data.glFormat, static_cast<GLenum>(GL_RGBA));
  EXPECT_TRUE(glIsTexture(data.textureId));
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), data.textureId) << "left bound after allocation";

  const std::vector<uint8_t> pixels = solid(1280, 720, {1, 2, 3, 4});
  texture.loadData(pixels.data(), 1280, 720, GL_RGBA);
  EXPECT_EQ(data.maxS, 0.625f);
  EXPECT_EQ(data.maxT, 0.703125f);
}

// A 3 x 2 RGB texture is allocated 4 x 2, so the upload covers only the first three columns.
TEST_F(ofTextureTest, UploadFillsTheLowerLeftCornerRowsUnpaddedAndRestoresAlignment) {
  ofTexture texture;
  texture.allocate(3, 2, GL_RGB);
  // A caller's unusual unpack alignment must survive loadData, which has to use 1 internally for
  // the 9-byte rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  // Rows of 9 bytes: any alignment but 1 would misplace the second row.
  const std::vector<uint8_t> rgb = {10, 11, 12, 20, 21, 22, 30, 31, 32,
                                    40, 41, 42, 50, 51, 52, 60, 61, 62};
  texture.loadData(rgb.data(), 3, 2, GL_RGB);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
  // Back to the GL default of 4 so later uploads in the test are not affected.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  EXPECT_EQ(texture.getTextureData().allocWidth, 4);
  // Storage is read at its full 4-texel width: a texel sits at (y * 4 + x) * 4 in the RGBA
  // readback and at (y * 3 + x) * 3 in the RGB source, so x = 2, y = 1 compares stored[24] with
  // rgb[15] = 60.
  const std::vector<uint8_t> stored = readTexture(texture.getTextureData().textureId, 4, 2);
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 3; x++) {
      const uint8_t* texel = &stored[(y * 4 + x) * 4];
      EXPECT_EQ(texel[0], rgb[(y * 3 + x) * 3]) << x << ", " << y;
      EXPECT_EQ(texel[2], rgb[(y * 3 + x) * 3 + 2]) << x << ", " << y;
    }
  }
  // 3 of 4 allocated columns gives 0.75 and 2 of 2 rows gives 1.
  EXPECT_FLOAT_EQ(texture.getTextureData().maxS, 0.75f);
  EXPECT_FLOAT_EQ(texture.getTextureData().maxT, 1.0f);
}

// At 2049 columns the upload is one too wide for the 2048 allocated, though its 10 rows would fit,
// so the whole upload is refused and the red content and reported size remain.
TEST_F(ofTextureTest, OversizeUploadIsLoggedAndUploadsNothing) {
  ofTexture texture;
  texture.allocate(2048, 16, GL_RGBA);
  const std::vector<uint8_t> red = solid(2048, 16, {255, 0, 0, 255});
  texture.loadData(red.data(), 2048, 16, GL_RGBA);

  LogCapture log;
  const std::vector<uint8_t> green = solid(2049, 10, {0, 255, 0, 255});
  texture.loadData(green.data(), 2049, 10, GL_RGBA);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[error] ofTexture::loadData() failed to upload 2049x10 data to "
                             "2048x16 texture"}));
  EXPECT_EQ(texture.getWidth(), 2048);
  EXPECT_EQ(texture.getHeight(), 16);
  EXPECT_EQ(readTexture(texture.getTextureData().textureId, 2048, 16), red);
}

// The inset is one texel of the allocated size at each edge: 64 x 64 insets by 1/64, and 1280 x
// 720 in 2048 x 1024 gives s0 = 1/2048, t0 = 1/1024, s1 = 0.625 - 1/2048 and t1 = 0.703125 -
// 1/1024; without data maxS and maxT are 1.
TEST_F(ofTextureTest, FullDrawCoordinatesWithAndWithoutEdgeInset) {
  struct Case {
    int w, h;
    bool loaded;
    bool edgeInset;
    float s0, t0, s1, t1;
  };
  const Case cases[] = {
      {64, 64, false, true, 1 / 64.0f, 1 / 64.0f, 1 - 1 / 64.0f, 1 - 1 / 64.0f},
      {64, 64, false, false, 0, 0, 1, 1},
      {1280, 720, true, true, 0.00048828125f, 0.0009765625f, 0.62451171875f, 0.7021484375f},
      {1280, 720, true, false, 0, 0, 0.625f, 0.703125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " inset " << c.edgeInset);
    ofTexture texture;
    texture.allocate(c.w, c.h, GL_RGB);
    if (c.loaded) texture.loadData(solid(c.w, c.h, {}).data(), c.w, c.h, GL_RGB);
    if (c.edgeInset) {
      ofEnableTextureEdgeHack();
    } else {
      ofDisableTextureEdgeHack();
    }
    // Coordinates run (s0, t0), (s1, t0), (s1, t1), (s0, t1) around the quad, and vertex 2 is the
    // far corner at the drawn size.
    texture.draw(0, 0);
    const ofMesh& quad = texture.getQuad();
    ASSERT_EQ(quad.getNumTexCoords(), 4u);
    expectVec2(quad.getTexCoord(0), c.s0, c.t0);
    expectVec2(quad.getTexCoord(1), c.s1, c.t0);
    expectVec2(quad.getTexCoord(2), c.s1, c.t1);
    expectVec2(quad.getTexCoord(3), c.s0, c.t1);
    EXPECT_EQ(quad.getVertex(2), ofVec3f(c.w, c.h, 0));
  }
}

// The quad is built relative to the draw position: draw(5, 6) still gives corners at 0, 0, so only
// mode, anchor, size and flip move the vertices.
TEST_F(ofTextureTest, QuadFollowsRectangleModeAnchorAndFlip) {
  ofTexture texture;
  texture.allocate(64, 32, GL_RGBA);
  // Vertices 0 and 2 are opposite corners, enough to fix the rectangle.
  auto corners = [&]() {
    const ofMesh& quad = texture.getQuad();
    return std::array<ofVec3f, 2>{quad.getVertex(0), quad.getVertex(2)};
  };
  using Corners = std::array<ofVec3f, 2>;

  texture.draw(5, 6);
  EXPECT_EQ(corners(), (Corners{ofVec3f(0, 0, 0), ofVec3f(64, 32, 0)}));

  // Centre mode shifts by half the size, 32 and 16.
  ofSetRectMode(OF_RECTMODE_CENTER);
  texture.draw(5, 6);
  EXPECT_EQ(corners(), (Corners{ofVec3f(-32, -16, 0), ofVec3f(32, 16, 0)}));
  ofSetRectMode(OF_RECTMODE_CORNER);

  // An anchor of half the size in each direction matches centre mode.
  texture.setAnchorPercent(0.5f, 0.5f);
  texture.draw(5, 6);
  EXPECT_EQ(corners(), (Corners{ofVec3f(-32, -16, 0), ofVec3f(32, 16, 0)}));
  // The anchor is in pixels and the size comes from the call: 4, 2 back from a 10 x 10 quad gives
  // -4, -2 to 6, 8.
  texture.setAnchorPoint(4, 2);
  texture.draw(5, 6, 10, 10);
  EXPECT_EQ(corners(), (Corners{ofVec3f(-4, -2, 0), ofVec3f(6, 8, 0)}));
  texture.resetAnchor();

  // Flipping swaps the y of the vertices, not the texture coordinates.
  texture.getTextureData().flipTexture = true;
  texture.draw(0, 0);
  EXPECT_EQ(corners(), (Corners{ofVec3f(0, 32, 0), ofVec3f(64, 0, 0)})) << "top and bottom swap";
}

// The 2 x 2 texture drawn 40 x 40 at 10, 20 gives each texel a 20-pixel square; the samples sit
// inside each square, and 9, 25 and 50, 60 lie just outside the quad on the black frame.
TEST_F(ofTextureTest, DrawShowsTheFirstRowAtTheTopInTheCurrentColour) {
  ofTexture texture;
  texture.allocate(2, 2, GL_RGBA);
  // Nearest filtering keeps each square one solid colour instead of blending neighbouring texels.
  texture.setTextureMinMagFilter(GL_NEAREST, GL_NEAREST);
  const std::vector<uint8_t> quadrants = {255, 0, 0,   255, 0,   255, 0, 255,   // red, green
                                          0,   0, 255, 255, 255, 255, 0, 255};  // blue, yellow
  texture.loadData(quadrants.data(), 2, 2, GL_RGBA);
  // Without the inset the whole texture maps onto the quad, so each texel gets exactly half of it.
  ofDisableTextureEdgeHack();
  blackFrameWhiteInk();
  texture.draw(10, 20, 40, 40);

  EXPECT_EQ(context->pixel(15, 25), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(context->pixel(45, 25), (RGBA{0, 255, 0, 255}));
  EXPECT_EQ(context->pixel(15, 55), (RGBA{0, 0, 255, 255}));
  EXPECT_EQ(context->pixel(45, 55), (RGBA{255, 255, 0, 255}));
  EXPECT_EQ(context->pixel(9, 25), (RGBA{0, 0, 0, 255}));
  EXPECT_EQ(context->pixel(50, 60), (RGBA{0, 0, 0, 255}));

  // The draw colour multiplies each texel: yellow 255, 255, 0 times red 255, 0, 0 gives red.
  ofSetColor(255, 0, 0);
  texture.draw(10, 20, 40, 40);
  EXPECT_EQ(context->pixel(45, 55), (RGBA{255, 0, 0, 255})) << "yellow times red";
}

// Source rectangle at texel 1, 1 of size 1 x 1, the yellow one, fills the whole 20 x 20
// destination at 100, 100, so samples near both corners are yellow.
TEST_F(ofTextureTest, SubsectionDrawsTheChosenSourceRectangle) {
  ofTexture texture;
  texture.allocate(2, 2, GL_RGBA);
  texture.setTextureMinMagFilter(GL_NEAREST, GL_NEAREST);
  const std::vector<uint8_t> quadrants = {255, 0, 0,   255, 0,   255, 0, 255,
                                          0,   0, 255, 255, 255, 255, 0, 255};
  texture.loadData(quadrants.data(), 2, 2, GL_RGBA);
  ofDisableTextureEdgeHack();
  blackFrameWhiteInk();
  texture.drawSubsection(100, 100, 20, 20, 1, 1, 1, 1);
  EXPECT_EQ(context->pixel(101, 101), (RGBA{255, 255, 0, 255}));
  EXPECT_EQ(context->pixel(118, 118), (RGBA{255, 255, 0, 255}));
}

// The texel is white with alpha 0; blending during the draw lets the red 200 background show
// through unchanged, and afterwards blending is off both in GL and in the style.
TEST_F(ofTextureTest, FourPointDrawBlendsRgbaOnlyForTheDraw) {
  ofTexture texture;
  texture.allocate(1, 1, GL_RGBA);
  const std::vector<uint8_t> clear = {255, 255, 255, 0};
  texture.loadData(clear.data(), 1, 1, GL_RGBA);
  blackFrameWhiteInk();
  ofClear(200, 0, 0, 255);
  texture.draw(ofPoint(0, 0), ofPoint(50, 0), ofPoint(50, 50), ofPoint(0, 50));
  EXPECT_EQ(context->pixel(25, 25), (RGBA{200, 0, 0, 255}));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(ofGetStyle().blendMode, OF_BLENDMODE_DISABLED);
}

// The green rectangle covers the top 8 of 16 rows; a screen grab is marked flipped, so drawing it
// at 100, 100 puts green in the top half and black in the bottom.
TEST_F(ofTextureTest, ScreenGrabHoldsTheRegionAndDrawsUpright) {
  blackFrameWhiteInk();
  ofSetColor(0, 255, 0);
  ofRect(0, 0, 16, 8);  // top half of the 16x16 region
  ofTexture texture;
  texture.allocate(16, 16, GL_RGBA);
  texture.loadScreenData(0, 0, 16, 16);
  EXPECT_TRUE(texture.getTextureData().flipTexture);

  ofSetColor(255);
  ofDisableTextureEdgeHack();
  texture.draw(100, 100);
  EXPECT_EQ(context->pixel(104, 102), (RGBA{0, 255, 0, 255}));
  EXPECT_EQ(context->pixel(104, 113), (RGBA{0, 0, 0, 255}));

  LogCapture log;
  // 17 columns exceed the 16 allocated, so the grab is refused with an error.
  texture.loadScreenData(0, 0, 17, 16);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "[error] image data too big for allocated texture. not uploading..."}));
}

// Copies and assignment share one GL name, and only the last holder to release it deletes it.
TEST_F(ofTextureTest, CopiesShareTheNameAndTheLastHolderDeletesIt) {
  auto original = std::make_unique<ofTexture>();
  original->allocate(8, 8, GL_RGBA);
  const GLuint id = original->getTextureData().textureId;
  {
    ofTexture copy = *original;
    EXPECT_EQ(copy.getTextureData().textureId, id);
  }
  EXPECT_TRUE(glIsTexture(id)) << "a copy going leaves the texture";

  ofTexture assigned;
  assigned.allocate(4, 4, GL_RGB);
  const GLuint replaced = assigned.getTextureData().textureId;
  // The assigned texture held the only reference to its own name, so assigning over it deletes
  // that name.
  assigned = *original;
  EXPECT_FALSE(glIsTexture(replaced)) << "assignment released the previous texture";
  // Self-assignment must not release the name it is about to keep, or the texture would be deleted
  // here.
  const ofTexture& itself = assigned;  // through a reference, as self-assignment comes about
  assigned = itself;
  EXPECT_TRUE(glIsTexture(id));

  original.reset();
  EXPECT_TRUE(glIsTexture(id));
  // After the original is gone this is the last holder, so clearing it deletes the name.
  assigned.clear();
  EXPECT_FALSE(glIsTexture(id));
}

TEST_F(ofTextureTest, ReallocationReleasesThePreviousTexture) {
  ofTexture texture;
  texture.allocate(8, 8, GL_RGBA);
  const GLuint first = texture.getTextureData().textureId;
  texture.allocate(16, 16, GL_RGBA);
  EXPECT_FALSE(glIsTexture(first));
  EXPECT_TRUE(glIsTexture(texture.getTextureData().textureId));
}

// A name made outside is never deleted, not by copying, assigning, clearing or destroying, so the
// test deletes it itself.
TEST_F(ofTextureTest, ExternalTextureIsNeverDeleted) {
  GLuint external = 0;
  glGenTextures(1, &external);
  glBindTexture(GL_TEXTURE_2D, external);
  {
    ofTexture texture;
    texture.setUseExternalTextureID(external);
    EXPECT_TRUE(texture.isAllocated());
    ofTexture copy = texture;
    ofTexture assigned;
    assigned = texture;
    texture.clear();
    EXPECT_FALSE(texture.isAllocated());
  }
  EXPECT_TRUE(glIsTexture(external));
  glDeleteTextures(1, &external);
}

// The record supplies size and format but a new name is generated: 10 x 6 rounds to 16 x 8, and
// here maxS and maxT are set from the record's size at once, where the plain allocate left them at
// 1.
TEST_F(ofTextureTest, AllocatingFromAnotherTexturesRecordLeavesThatTextureAlone) {
  ofTexture source;
  source.allocate(10, 6, GL_RGB);
  ofTexture texture;
  texture.allocate(4, 4, GL_RGBA);
  const GLuint previous = texture.getTextureData().textureId;

  texture.allocate(source.getTextureData());
  EXPECT_TRUE(glIsTexture(source.getTextureData().textureId));
  EXPECT_FALSE(glIsTexture(previous));
  const ofTextureData& data = texture.getTextureData();
  EXPECT_NE(data.textureId, source.getTextureData().textureId);
  EXPECT_EQ(data.allocWidth, 16);
  EXPECT_EQ(data.allocHeight, 8);
  EXPECT_FLOAT_EQ(data.maxS, 10 / 16.0f);
  EXPECT_FLOAT_EQ(data.maxT, 6 / 8.0f);
  EXPECT_EQ(data.glInternalFormat, GL_RGB);
}

// A default record has no size, so allocate refuses and the texture stays unallocated;
// getTextureData and loadData then log one error each, while draw logs nothing, three lines in
// all.
TEST_F(ofTextureTest, UnusableRequestsAreLoggedAndChangeNothing) {
  LogCapture log;
  ofTexture texture;
  texture.allocate(ofTextureData());
  EXPECT_FALSE(texture.isAllocated());
  texture.getTextureData();
  texture.loadData(solid(1, 1, {}).data(), 1, 1, GL_RGBA);
  texture.draw(0, 0);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"[error] ofTexture::allocate - the ofTextureData structure "
                                      "passed must be set with a width and height.",
                                      "[error] getTextureData() - texture has not been allocated",
                                      "[error] ofTexture::loadData() - texture has not been "
                                      "allocated"}));
}

// With no current context, destroying the texture makes no GL call and the name survives; once the
// context is back the test deletes it, and GL may hand the same number to the next allocation,
// which must clear without an error.
TEST_F(ofTextureTest, ReleaseWithoutContextForgetsTheNameWithoutGLCalls) {
  auto texture = std::make_unique<ofTexture>();
  texture->allocate(8, 8, GL_RGBA);
  const GLuint id = texture->getTextureData().textureId;
  {
    NoCurrentContext noContext;
    texture.reset();
  }
  EXPECT_TRUE(glIsTexture(id)) << "no delete was attempted";
  glDeleteTextures(1, &id);

  LogCapture log;
  ofTexture next;
  next.allocate(8, 8, GL_RGBA);
  next.clear();
  EXPECT_TRUE(log.lines().empty()) << "the table forgot the name: " << log.text();
}
