// ofFbo against a real GL context: allocation at window and explicit sizes, the start-up log,
// rendering between begin and end, the view and binding restored afterwards, bind nesting,
// depth and stencil renderbuffers, completeness failures, drawing the colour texture over the
// background, read-back, and the counting of framebuffer, renderbuffer and texture names.
#include "ofFbo.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "GLES2RendererFixture.h"
#include "LogCapture.h"

namespace {

// Reads the name bound to GL_FRAMEBUFFER, where 0 is the window's own framebuffer. The tests use
// it to check that allocate, begin, end, bind and unbind leave the binding they found.
GLuint boundFramebuffer() {
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  return static_cast<GLuint>(bound);
}

std::array<int, 4> glViewportNow() {
  std::array<int, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

// Assumes four bytes per pixel, packed row after row with no padding, and row 0 first in memory.
// Readers must check getNumChannels() before relying on the offset; at x = 15, y = 15 in a
// 1280-wide image it is (15 * 1280 + 15) * 4.
RGBA pixelOf(const ofPixels& pixels, int x, int y) {
  const unsigned char* p = pixels.getPixels() + (y * pixels.getWidth() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Counts whole-line matches, so a line that only contains the text does not count.
int countLines(const LogCapture& log, const std::string& line) {
  const std::vector<std::string> lines = log.lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

ofFbo::Settings settingsOfSize(int w, int h) {
  ofFbo::Settings settings;
  settings.width = w;
  settings.height = h;
  return settings;
}

}  // namespace

class ofFboTest : public GLES2RendererFixture {
 protected:
  // Puts the global log level and the texture edge hack back to their defaults before the fixture
  // tears the context down, because both outlive a single test.
  void TearDown() override {
    ofSetLogLevel(OF_LOG_NOTICE);
    ofEnableTextureEdgeHack();
    GLES2RendererFixture::TearDown();
  }
};

// The allocation is done at verbose level so that each step logs a line. The last four lines of
// that log must be exactly the binding, texture, attachment and completeness steps, in that order.
TEST_F(ofFboTest, WindowSizedAllocationLogsItsStepsAndRestoresTheBinding) {
  ofSetLogLevel(OF_LOG_VERBOSE);
  LogCapture log;
  ofFbo fbo;
  // Requests 0 samples, which is the plain single-sample path.
  fbo.allocate(1280, 720, GL_RGBA, 0);
  ASSERT_TRUE(fbo.isAllocated());
  EXPECT_EQ(boundFramebuffer(), 0u);
  // A single allocation reports FBO support three times.
  EXPECT_EQ(countLines(log, "[ofFbo:verbose] FBO supported"), 3);
  const std::vector<std::string> expectedTail = {
      "[notice] bind framebuffer", "[notice] allocate texture", "[notice] framebuffertexture2d",
      "[ofFbo:verbose] FRAMEBUFFER_COMPLETE - OK"};
  const std::vector<std::string> lines = log.lines();
  ASSERT_GE(lines.size(), expectedTail.size());
  // Compares only the tail of the log, so earlier lines such as the support checks may vary
  // without failing the test.
  EXPECT_EQ(std::vector<std::string>(lines.end() - expectedTail.size(), lines.end()), expectedTail);

  EXPECT_EQ(fbo.getWidth(), 1280);
  EXPECT_EQ(fbo.getHeight(), 720);
  EXPECT_EQ(fbo.getNumTextures(), 1);
  EXPECT_EQ(fbo.getDepthBuffer(), 0u);
  ofTexture& texture = fbo.getTextureReference();
  // 1280 and 720 round up to the powers of two 2048 and 1024. The usable extents are then 1280 /
  // 2048 = 0.625 and 720 / 1024 = 0.703125 of the texture.
  EXPECT_EQ(texture.getTextureData().allocWidth, 2048);
  EXPECT_EQ(texture.getTextureData().allocHeight, 1024);
  EXPECT_EQ(texture.getTextureData().maxS, 0.625f);
  EXPECT_EQ(texture.getTextureData().maxT, 0.703125f);
}

TEST_F(ofFboTest, ZeroSizeTakesTheWindowSizeAndExtentsFollowTheSize) {
  ofFbo windowSized;
  // A width and height of 0 stand for the window size, 1280 by 720.
  windowSized.allocate(0, 0, GL_RGBA);
  EXPECT_EQ(windowSized.getWidth(), 1280);
  EXPECT_EQ(windowSized.getHeight(), 720);

  ofFbo small;
  small.allocate(100, 100);
  // 100 rounds up to 128, so both extents are 100 / 128 = 0.78125.
  EXPECT_EQ(small.getTextureReference().getTextureData().maxS, 0.78125f);
  EXPECT_EQ(small.getTextureReference().getTextureData().maxT, 0.78125f);
}

TEST_F(ofFboTest, DrawingBetweenBeginAndEndLandsInTheTextureAndTheViewComesBack) {
  ofFbo fbo;
  fbo.allocate(1280, 720, GL_RGBA);
  // Captures the window's matrices before begin() so they can be compared after end() has restored
  // the view.
  const std::array<float, 16> projection = uniform("projectionMatrix");
  const std::array<float, 16> modelView = uniform("modelViewMatrix");

  fbo.begin();
  EXPECT_EQ(boundFramebuffer(), fbo.getFbo());
  ofClear(0, 0, 0, 0);
  ofSetColor(255, 0, 0);
  ofRect(10, 10, 20, 20);  // origin bottom-left inside the framebuffer
  fbo.end();

  EXPECT_EQ(boundFramebuffer(), 0u);
  EXPECT_EQ(glViewportNow(), (std::array<int, 4>{0, 0, 1280, 720}));
  EXPECT_EQ(uniform("projectionMatrix"), projection);
  EXPECT_EQ(uniform("modelViewMatrix"), modelView);

  ofPixels pixels;
  fbo.readToPixels(pixels);
  ASSERT_EQ(pixels.getWidth(), 1280);
  ASSERT_EQ(pixels.getHeight(), 720);
  ASSERT_EQ(pixels.getNumChannels(), 4);
  // The rectangle spans 10 to 29 on both axes. That is why (10, 29) is its last lit row, while
  // (15, 40) and the far corner stay at the cleared transparent black.
  EXPECT_EQ(pixelOf(pixels, 15, 15), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(pixelOf(pixels, 10, 29), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(pixelOf(pixels, 15, 40), (RGBA{0, 0, 0, 0}));
  EXPECT_EQ(pixelOf(pixels, 1279, 719), (RGBA{0, 0, 0, 0}));
  EXPECT_EQ(boundFramebuffer(), 0u);
}

TEST_F(ofFboTest, DrawnOverTheBackgroundShowsTheImageWhereItIsOpaqueFirstRowOnTop) {
  ofFbo fbo;
  fbo.allocate(1280, 720, GL_RGBA);
  fbo.begin();
  ofClear(0, 0, 0, 0);
  ofSetColor(255, 0, 0);
  ofRect(0, 0, 100, 50);  // the image's first 50 rows
  fbo.end();

  // Grey 200 behind the image, with alpha blending, lets the transparent parts show the
  // background. A white draw colour leaves the texture's colours untinted.
  ofBackground(200);
  ofEnableAlphaBlending();
  ofSetColor(255);
  fbo.draw(0, 0);
  // Screen pixels are read with y down from the top. The image's first rows therefore appear at
  // the top of the window, and (90, 45) is still inside the 100 by 50 block.
  EXPECT_EQ(context->pixel(10, 10), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(context->pixel(90, 45), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(context->pixel(10, 100), (RGBA{200, 200, 200, 255}));
  EXPECT_EQ(context->pixel(500, 10), (RGBA{200, 200, 200, 255}));
  EXPECT_EQ(context->pixel(1270, 710), (RGBA{200, 200, 200, 255}));
  ofDisableAlphaBlending();
}

TEST_F(ofFboTest, TwoBindsAndOneUnbindRestoreTheEarlierBinding) {
  // A framebuffer that the fbo did not create, bound beforehand. Each step must return to it
  // rather than to 0.
  GLuint earlier = 0;
  glGenFramebuffers(1, &earlier);
  glBindFramebuffer(GL_FRAMEBUFFER, earlier);
  ofFbo fbo;
  fbo.allocate(16, 16);
  EXPECT_EQ(boundFramebuffer(), earlier) << "allocation restores the binding too";

  fbo.bind();
  fbo.bind();
  EXPECT_EQ(boundFramebuffer(), fbo.getFbo());
  // One unbind after two binds already restores the earlier binding. A second unbind keeps it
  // there instead of dropping to 0.
  fbo.unbind();
  EXPECT_EQ(boundFramebuffer(), earlier);
  fbo.unbind();
  EXPECT_EQ(boundFramebuffer(), earlier);

  // Unbinds the test's own framebuffer and deletes it, so no name leaks into later tests.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &earlier);
}

// With nothing allocated, begin, end and draw must touch neither the binding, the viewport nor the
// projection uniform.
TEST_F(ofFboTest, BeginAndEndOnAnUnallocatedFramebufferChangeNothing) {
  const std::array<float, 16> projection = uniform("projectionMatrix");
  ofFbo fbo;
  fbo.begin();
  fbo.end();
  fbo.draw(0, 0);
  EXPECT_EQ(boundFramebuffer(), 0u);
  EXPECT_EQ(glViewportNow(), (std::array<int, 4>{0, 0, 1280, 720}));
  EXPECT_EQ(uniform("projectionMatrix"), projection);
}

TEST_F(ofFboTest, DepthGivesOnePackedRenderbufferCountedTwice) {
  ofFbo::Settings settings = settingsOfSize(64, 64);
  settings.useDepth = true;
  auto fbo = std::make_unique<ofFbo>();
  fbo->allocate(settings);
  ASSERT_TRUE(fbo->isAllocated());
  // With useDepth set, one renderbuffer serves as both the depth and the stencil buffer, so the
  // two getters return the same name.
  const GLuint depth = fbo->getDepthBuffer();
  EXPECT_NE(depth, 0u);
  EXPECT_EQ(fbo->getStencilBuffer(), depth);
  EXPECT_TRUE(glIsRenderbuffer(depth));

  // Depth testing works inside: a nearer rectangle hides a farther one drawn after it.
  fbo->begin();
  // The depth buffer is cleared and the depth test enabled only inside the fbo, and the test is
  // switched off again before end(). The window's state is therefore unchanged.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  ofClear(0, 0, 0, 255);
  ofSetColor(0, 255, 0);
  ofRect(0, 0, 10, 32, 32);
  ofSetColor(255, 0, 0);
  ofRect(0, 0, -10, 32, 32);
  glDisable(GL_DEPTH_TEST);
  fbo->end();
  ofPixels pixels;
  fbo->readToPixels(pixels);
  // The centre pixel stays green: the red rectangle drawn afterwards loses the depth test there.
  EXPECT_EQ(pixelOf(pixels, 16, 16), (RGBA{0, 255, 0, 255}));

  // Destroys the fbo while the context is current. The shared renderbuffer must then be gone, even
  // though it was held as both depth and stencil.
  fbo.reset();
  EXPECT_FALSE(glIsRenderbuffer(depth)) << "both counts released";
}

TEST_F(ofFboTest, StencilAloneGetsItsOwnRenderbuffer) {
  ofFbo::Settings settings = settingsOfSize(32, 32);
  settings.useStencil = true;
  ofFbo fbo;
  fbo.allocate(settings);
  EXPECT_TRUE(fbo.isAllocated());
  // Stencil without depth yields its own renderbuffer and leaves the depth name at 0.
  EXPECT_EQ(fbo.getDepthBuffer(), 0u);
  EXPECT_TRUE(glIsRenderbuffer(fbo.getStencilBuffer()));
}

TEST_F(ofFboTest, UnavailableFeaturesWarnAndFallBack) {
  ofFbo::Settings settings = settingsOfSize(32, 32);
  // Asks for a depth texture together with four samples. Neither is honoured here; both warnings
  // are logged and the allocation still succeeds.
  settings.depthStencilAsTexture = true;
  settings.numSamples = 4;
  LogCapture log;
  ofFbo fbo;
  fbo.allocate(settings);
  EXPECT_TRUE(fbo.isAllocated());
  EXPECT_TRUE(
      log.contains("[ofFbo:warning] multisampling not supported with depth as texture, "
                   "setting 0 samples\n"));
  EXPECT_TRUE(
      log.contains("[ofFbo:warning] ofFbo::Settings depthStencilAsTexture is not "
                   "available for iOS"));

  ofFbo::Settings multisampled = settingsOfSize(32, 32);
  multisampled.numSamples = 4;
  ofFbo rendered;
  rendered.allocate(multisampled);
  // Multisampling alone produces its own warning. The fbo then renders single-sampled, as the blue
  // read-back below shows.
  EXPECT_TRUE(log.contains("[ofFbo:warning] multisampling not supported in opengles\n"));
  rendered.begin();
  ofClear(0, 0, 255, 255);
  rendered.end();
  ofPixels pixels;
  rendered.readToPixels(pixels);
  EXPECT_EQ(pixelOf(pixels, 5, 5), (RGBA{0, 0, 255, 255})) << "the texture still receives";

  // Clears the log so that only the lines from the depth-texture request are compared.
  log.clear();
  EXPECT_FALSE(fbo.getDepthTexture().isAllocated());
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"[ofFbo:error] fbo not allocated with depthAsTexture"}));
}

TEST_F(ofFboTest, IncompleteFramebufferStaysUnallocatedAndInert) {
  LogCapture log;
  ofFbo fbo;
  // A format that does not give a complete framebuffer, used to reach the failure path.
  fbo.allocate(64, 64, GL_LUMINANCE);  // not colour-renderable in OpenGL ES 2.0
  EXPECT_FALSE(fbo.isAllocated());
  const std::vector<std::string> lines = log.lines();
  ASSERT_FALSE(lines.empty());
  // Uses rfind with position 0 as a starts-with check: the last log line must begin with the
  // framebuffer error prefix.
  EXPECT_EQ(lines.back().rfind("[ofFbo:error] FRAMEBUFFER_", 0), 0u) << lines.back();

  fbo.begin();
  EXPECT_EQ(boundFramebuffer(), 0u);
  fbo.end();
  EXPECT_EQ(glViewportNow(), (std::array<int, 4>{0, 0, 1280, 720}));

  // Keeps the failed attempt's name so the test can check that reallocating deleted it.
  const GLuint failed = fbo.getFbo();
  fbo.allocate(64, 64, GL_RGBA);
  EXPECT_TRUE(fbo.isAllocated());
  EXPECT_FALSE(glIsFramebuffer(failed)) << "reallocation released the failed attempt";
}

TEST_F(ofFboTest, CopiesShareNamesAndTheLastHolderDeletesEachOnce) {
  ofFbo::Settings settings = settingsOfSize(32, 32);
  settings.useDepth = true;
  auto original = std::make_unique<ofFbo>();
  original->allocate(settings);
  const GLuint framebuffer = original->getFbo();
  const GLuint renderbuffer = original->getDepthBuffer();
  const GLuint texture = original->getTextureReference().getTextureData().textureId;

  LogCapture log;
  // The copy and the assignment share the original's framebuffer, renderbuffer and texture names.
  // Dropping the first two holders must leave all three alive.
  auto copy = std::make_unique<ofFbo>(*original);
  ofFbo assigned;
  assigned = *copy;
  EXPECT_EQ(assigned.getFbo(), framebuffer);
  original.reset();
  copy.reset();
  EXPECT_TRUE(glIsFramebuffer(framebuffer));
  EXPECT_TRUE(glIsRenderbuffer(renderbuffer));
  EXPECT_TRUE(glIsTexture(texture));

  assigned.begin();
  ofClear(255, 0, 0, 255);
  assigned.end();
  ofPixels pixels;
  assigned.readToPixels(pixels);
  EXPECT_EQ(pixelOf(pixels, 1, 1), (RGBA{255, 0, 0, 255}));

  // Assigning an empty fbo drops the last holder, which must delete each name. An empty log shows
  // that no name was released twice.
  assigned = ofFbo();
  EXPECT_FALSE(glIsFramebuffer(framebuffer));
  EXPECT_FALSE(glIsRenderbuffer(renderbuffer));
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_TRUE(log.lines().empty()) << "no name released twice: " << log.text();
}

// Destroys the fbo while no context is current, then makes the context current again. The
// framebuffer must still exist, and the test deletes it itself.
TEST_F(ofFboTest, DestructionWithoutContextSkipsGLDeletes) {
  auto fbo = std::make_unique<ofFbo>();
  fbo->allocate(16, 16);
  const GLuint framebuffer = fbo->getFbo();
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW);
  const EGLSurface read = eglGetCurrentSurface(EGL_READ);
  const EGLContext eglContext = eglGetCurrentContext();
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  fbo.reset();
  eglMakeCurrent(display, draw, read, eglContext);
  EXPECT_TRUE(glIsFramebuffer(framebuffer)) << "no delete was attempted";
  glDeleteFramebuffers(1, &framebuffer);
}

TEST_F(ofFboTest, TextureIndexOutOfRangeIsLoggedAndAnswersAnUnallocatedTexture) {
  LogCapture log;
  ofFbo fbo;
  // An unallocated fbo has no texture 0. Both the default index and index 3 log an error once and
  // return an unallocated texture.
  EXPECT_FALSE(fbo.getTextureReference().isAllocated());
  EXPECT_FALSE(fbo.getTextureReference(3).isAllocated());
  EXPECT_EQ(countLines(log, "[ofFbo:error] getTextureReference(): no texture 0"), 1);
  EXPECT_EQ(countLines(log, "[ofFbo:error] getTextureReference(): no texture 3"), 1);
}
