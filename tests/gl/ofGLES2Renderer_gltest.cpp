// The GLES2 renderer against a real GL context: viewports, screen set-up, matrix stacks, the
// built-in program and its hand-over to application shaders, colour, blending, clearing and
// drawing, all checked through GL state, uniforms and read-back pixels.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GLES2RendererFixture.h"
#include "LogCapture.h"
#include "ofFbo.h"
#include "ofMesh.h"

namespace {

using Matrix = std::array<float, 16>;

std::array<int, 4> glViewportNow() {
  std::array<int, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

// The uniform arrives as 16 floats; only the first four hold the colour.
void expectColorUniform(const std::array<float, 16>& actual, float r, float g, float b, float a) {
  EXPECT_NEAR(actual[0], r, 1e-5);
  EXPECT_NEAR(actual[1], g, 1e-5);
  EXPECT_NEAR(actual[2], b, 1e-5);
  EXPECT_NEAR(actual[3], a, 1e-5);
}

// Near and far planes of a perspective matrix stored for row vectors.
float nearPlane(const Matrix& p) { return p[14] / (p[10] - 1); }
// The matrix is stored with p[10] = -(f + n) / (f - n) and p[14] = -2fn / (f - n). Dividing p[14]
// by p[10] - 1 leaves n, and dividing by p[10] + 1 leaves f.
float farPlane(const Matrix& p) { return p[14] / (p[10] + 1); }

// An application shader that declares (and uses, so GL keeps them) every uniform the renderer
// hands over.
const char* const handOverVertex =
    "attribute vec4 position;\n"
    "uniform mat4 modelViewMatrix;\n"
    "uniform mat4 projectionMatrix;\n"
    "uniform mat4 textureMatrix;\n"
    "void main(){ gl_Position = projectionMatrix * modelViewMatrix * textureMatrix * position; }\n";
// The fragment stage adds useColors and useTexture into its output, so the linker keeps both
// uniforms and they can be read back.
const char* const handOverFragment =
    "precision mediump float;\n"
    "uniform vec4 color;\n"
    "uniform float useColors;\n"
    "uniform float useTexture;\n"
    "void main(){ gl_FragColor = color + vec4(useColors + useTexture); }\n";

}  // namespace

class GLES2RendererTest : public GLES2RendererFixture {};

TEST_F(GLES2RendererTest, ViewportTakesWindowSizeFlipsYAndTruncates) {
  struct Case {
    float x, y, w, h;
    bool invertY;
    ofRectangle stored;
    std::array<int, 4> gl;
  };
  // Case 1: a zero size takes the window. Case 2: flipping gives y = 720 - 20 - 50 = 650. Case 3:
  // an unflipped viewport stores the fractions as given, but GL receives them truncated, 10.9 to
  // 10 and 99.9 to 99.
  const Case cases[] = {
      {0, 0, 0, 0, true, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
      {10, 20, 100, 50, true, {10, 650, 100, 50}, {10, 650, 100, 50}},
      {10.9f, 0, 99.9f, 50, false, {10.9f, 0, 99.9f, 50}, {10, 0, 99, 50}},
  };
  for (const Case& c : cases) {
    renderer->viewport(c.x, c.y, c.w, c.h, c.invertY);
    const ofRectangle r = renderer->getCurrentViewport();
    EXPECT_FALSE(r != c.stored) << "viewport(" << c.x << ", " << c.y << ", " << c.w << ", " << c.h
                                << ") stored " << r.x << ", " << r.y << ", " << r.width << ", "
                                << r.height;
    EXPECT_EQ(glViewportNow(), c.gl);
  }
}

TEST_F(GLES2RendererTest, InsideAFramebufferYIsFlippedAgainstItsHeight) {
  ofFbo fbo;
  fbo.allocate(64, 32);
  ASSERT_TRUE(fbo.isAllocated());
  fbo.begin();
  renderer->viewport(0, 0, 10, 10, true);
  // Inside the 64 by 32 fbo the flip uses the fbo's height: 32 - 0 - 10 = 22. After end() the
  // window viewport returns.
  EXPECT_FALSE(renderer->getCurrentViewport() != ofRectangle(0, 22, 10, 10));
  fbo.end();
  EXPECT_FALSE(renderer->getCurrentViewport() != ofRectangle(0, 0, 1280, 720));
}

TEST_F(GLES2RendererTest, PopViewRestoresViewportAndMatricesWithoutFlippingAgain) {
  renderer->viewport(10, 20, 100, 50, true);
  const Matrix modelView = uniform("modelViewMatrix");
  const Matrix projection = uniform("projectionMatrix");

  renderer->pushView();
  renderer->viewport(0, 0, 64, 64, false);
  renderer->setupScreenPerspective(64, 64, OF_ORIENTATION_DEFAULT, false);
  renderer->translate(5, 6, 7);
  renderer->popView();

  // The stored viewport is already flipped, so popView reapplies 10, 650 as it is rather than
  // flipping it a second time.
  EXPECT_FALSE(renderer->getCurrentViewport() != ofRectangle(10, 650, 100, 50));
  EXPECT_EQ(glViewportNow(), (std::array<int, 4>{10, 650, 100, 50}));
  EXPECT_EQ(uniform("modelViewMatrix"), modelView);
  EXPECT_EQ(uniform("projectionMatrix"), projection);
}

// Pops with nothing pushed must change neither matrix nor the viewport.
TEST_F(GLES2RendererTest, PoppingEmptyStacksLeavesEverythingAsItIs) {
  const Matrix modelView = uniform("modelViewMatrix");
  const Matrix projection = uniform("projectionMatrix");
  renderer->popMatrix();
  renderer->popView();
  EXPECT_EQ(uniform("modelViewMatrix"), modelView);
  EXPECT_EQ(uniform("projectionMatrix"), projection);
  EXPECT_EQ(glViewportNow(), (std::array<int, 4>{0, 0, 1280, 720}));
}

TEST_F(GLES2RendererTest, SetupScreenFitsNearAndFarToTheViewport) {
  Matrix projection = uniform("projectionMatrix");
  // The screen set-up places the eye 360 / tan(30°) ≈ 623.54 away. Near is a tenth of that
  // distance and far is ten times it, and the aspect ratio is 1280 / 720.
  EXPECT_NEAR(nearPlane(projection), 62.354f, 0.01f);
  EXPECT_NEAR(farPlane(projection), 6235.38f, 1.0f);
  EXPECT_NEAR(projection[5] / projection[0], 1280.0f / 720.0f, 1e-4);  // aspect

  // A size of 0 takes the window, and the explicit near and far values of 1 and 1000 override the
  // fitted ones.
  renderer->setupScreenPerspective(0, 0, OF_ORIENTATION_UNKNOWN, true, 60, 1, 1000);
  projection = uniform("projectionMatrix");
  EXPECT_NEAR(nearPlane(projection), 1.0f, 1e-3);
  EXPECT_NEAR(farPlane(projection), 1000.0f, 0.5f);
}

// One unit per pixel with the origin at the top-left: a 1x1 rectangle covers exactly one pixel.
TEST_F(GLES2RendererTest, UnitRectangleFillsExactlyOnePixelAtEitherCorner) {
  struct Case {
    float x, y;
  };
  for (const Case c : {Case{0, 0}, Case{1279, 719}}) {
    blackFrameWhiteInk();
    ofRect(c.x, c.y, 1, 1);
    const std::vector<uint8_t> frame = context->pixels();
    int lit = 0;
    // Counts pixels whose red channel is above half, stepping four bytes per pixel.
    for (std::size_t i = 0; i < frame.size(); i += 4) lit += frame[i] > 127;
    EXPECT_EQ(lit, 1) << "rectangle at " << c.x << ", " << c.y;
    EXPECT_EQ(context->pixel(static_cast<int>(c.x), static_cast<int>(c.y))[0], 255);
  }
}

TEST_F(GLES2RendererTest, MatrixOperationsActOnlyOnTheSelectedMatrix) {
  struct Case {
    ofMatrixMode mode;
    bool modelViewChanges, projectionChanges;
  };
  const Case cases[] = {
      {OF_MATRIX_MODELVIEW, true, false},
      {OF_MATRIX_PROJECTION, false, true},
      {OF_MATRIX_TEXTURE, false, false},  // the built-in program declares no texture matrix
      // Not a mode. (ofMatrixMode can only hold 0..3: a value such as 7 is undefined.)
      {static_cast<ofMatrixMode>(3), false, false},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh screen set-up so that its changes are measured against known
    // matrices.
    ofSetupScreen();
    const Matrix modelView = uniform("modelViewMatrix");
    const Matrix projection = uniform("projectionMatrix");
    renderer->matrixMode(c.mode);
    renderer->pushMatrix();
    renderer->translate(1, 2, 3);
    EXPECT_EQ(uniform("modelViewMatrix") != modelView, c.modelViewChanges) << "mode " << c.mode;
    EXPECT_EQ(uniform("projectionMatrix") != projection, c.projectionChanges) << "mode " << c.mode;
    renderer->popMatrix();
    EXPECT_EQ(uniform("modelViewMatrix"), modelView) << "mode " << c.mode;
    EXPECT_EQ(uniform("projectionMatrix"), projection) << "mode " << c.mode;
  }
  // Leaves the mode on model-view so that later tests translate the matrix they expect.
  renderer->matrixMode(OF_MATRIX_MODELVIEW);
}

TEST_F(GLES2RendererTest, PopMatrixRestoresTheModelViewAfterARotation) {
  const Matrix modelView = uniform("modelViewMatrix");
  renderer->pushMatrix();
  renderer->rotateZ(90);
  EXPECT_NE(uniform("modelViewMatrix"), modelView);
  renderer->popMatrix();
  EXPECT_EQ(uniform("modelViewMatrix"), modelView);
}

// Under a loaded model-view matrix the flip of the screen set-up stays in force.
TEST_F(GLES2RendererTest, LoadIdentityKeepsTheOrientationMatrix) {
  renderer->loadIdentityMatrix();
  // A y scale of -1 and a y translation of 720 put the origin at the top-left. Loading the
  // identity leaves this flip in place.
  const Matrix flipped = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 720, 0, 1};
  EXPECT_EQ(uniform("modelViewMatrix"), flipped);
}

TEST_F(GLES2RendererTest, SetColorUploadsUnclampedComponents) {
  renderer->setColor(255, 128, 0, 255);
  expectColorUniform(uniform("color"), 1.0f, 128 / 255.0f, 0.0f, 1.0f);
  // 300 is uploaded as 300 / 255 ≈ 1.18, above 1.0, without clamping.
  renderer->setColor(300, 0, 0);
  expectColorUniform(uniform("color"), 300 / 255.0f, 0.0f, 0.0f, 1.0f);
}

TEST_F(GLES2RendererTest, ApplicationShaderReceivesTheStateAndHandsItBack) {
  const GLuint builtIn = programInUse();
  ofShader shader;
  ASSERT_TRUE(shader.setupShaderFromSource(GL_VERTEX_SHADER, handOverVertex));
  ASSERT_TRUE(shader.setupShaderFromSource(GL_FRAGMENT_SHADER, handOverFragment));
  ASSERT_TRUE(shader.linkProgram());

  const Matrix modelView = uniform("modelViewMatrix");
  const Matrix projection = uniform("projectionMatrix");
  renderer->setColor(0, 0, 255);
  // Beginning the shader hands it the colour, both matrices, an identity texture matrix and
  // switches set to 0.
  shader.begin();
  ASSERT_EQ(programInUse(), shader.getProgram());
  expectColorUniform(uniform("color"), 0, 0, 1, 1);
  EXPECT_EQ(uniform("useColors")[0], 0.0f);
  EXPECT_EQ(uniform("useTexture")[0], 0.0f);
  EXPECT_EQ(uniform("modelViewMatrix"), modelView);
  EXPECT_EQ(uniform("projectionMatrix"), projection);
  EXPECT_EQ(uniform("textureMatrix"), (Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

  // Changes made while the application shader is in use must survive its end(): the built-in
  // program gets back the red colour and the translated model-view.
  renderer->setColor(255, 0, 0);
  renderer->translate(5, 0, 0);
  const Matrix movedModelView = uniform("modelViewMatrix");
  EXPECT_NE(movedModelView, modelView);
  shader.end();

  EXPECT_EQ(programInUse(), builtIn);
  expectColorUniform(uniform("color"), 1, 0, 0, 1);
  EXPECT_EQ(uniform("modelViewMatrix"), movedModelView);
}

TEST_F(GLES2RendererTest, SetupLogsItsSourcesAndFailsOnAMissingFile) {
  {
    LogCapture log;
    ofGLES2Renderer fromSource("", "", true);
    EXPECT_TRUE(fromSource.setup());
    EXPECT_TRUE(log.contains("GLES2 loading vertex shader from default source"));
    EXPECT_TRUE(log.contains("GLES2 loading fragment shader from default source"));
    EXPECT_TRUE(fromSource.getCurrentShader().isLoaded());
  }
  {
    LogCapture log;
    ofGLES2Renderer fromMissingFile("no_such_shader.vert", "", true);
    // The missing vertex file fails setup before any fragment shader is loaded, so no fragment
    // line is logged.
    EXPECT_FALSE(fromMissingFile.setup());
    EXPECT_TRUE(log.contains("GLES2 loading vertex shader from no_such_shader.vert"));
    EXPECT_FALSE(log.contains("GLES2 loading fragment shader"));
    EXPECT_FALSE(fromMissingFile.getCurrentShader().isLoaded());
  }
}

TEST_F(GLES2RendererTest, BlendModesShowInThePixels) {
  struct Case {
    ofBlendMode mode;
    std::array<int, 4> background, ink;
    std::array<int, 3> expected;
    bool warns;
  };
  // Alpha: red at 128 / 255 over blue gives 128 red and 127 blue. Multiply: 200 × 128 / 255 ≈ 100.
  // Screen: 1 - (1 - 100 / 255)² ≈ 0.63, which is 161. The SUBTRACT case expects the ADD pixels
  // plus a warning.
  const Case cases[] = {
      {OF_BLENDMODE_ALPHA, {0, 0, 255, 255}, {255, 0, 0, 128}, {128, 0, 127}, false},
      {OF_BLENDMODE_ADD, {100, 0, 0, 255}, {100, 50, 0, 255}, {200, 50, 0}, false},
      {OF_BLENDMODE_SUBTRACT, {100, 0, 0, 255}, {100, 50, 0, 255}, {200, 50, 0}, true},
      {OF_BLENDMODE_MULTIPLY, {200, 100, 50, 255}, {128, 255, 0, 255}, {100, 100, 0}, false},
      {OF_BLENDMODE_SCREEN, {100, 100, 100, 255}, {100, 100, 100, 255}, {161, 161, 161}, false},
  };
  for (const Case& c : cases) {
    // Blending is switched off before the clear so that each case starts from an exact background.
    glDisable(GL_BLEND);
    ofClear(c.background[0], c.background[1], c.background[2], c.background[3]);
    LogCapture log;
    renderer->setBlendMode(c.mode);
    ofSetColor(c.ink[0], c.ink[1], c.ink[2], c.ink[3]);
    ofRect(0, 0, 8, 8);
    const RGBA p = context->pixel(4, 4);
    for (int i = 0; i < 3; i++) {
      // Allows a difference of 2 to cover rounding in the blend.
      EXPECT_NEAR(p[i], c.expected[i], 2) << "mode " << c.mode << " channel " << i;
    }
    EXPECT_EQ(log.contains("OF_BLENDMODE_SUBTRACT not currently supported on OpenGL/ES"), c.warns);
  }
}

TEST_F(GLES2RendererTest, BlendModeZeroLeavesBlendingAsItIs) {
  renderer->setBlendMode(OF_BLENDMODE_ALPHA);
  renderer->setBlendMode(OF_BLENDMODE_DISABLED);
  // The disabled mode leaves GL_BLEND as the previous mode set it, here enabled.
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(GLES2RendererTest, ClearsAndBackground) {
  renderer->clear(10, 20, 30, 40);
  EXPECT_EQ(context->pixel(7, 7), (RGBA{10, 20, 30, 40}));
  renderer->clear(0, 0, 0, 0);
  EXPECT_EQ(context->pixel(7, 7), (RGBA{0, 0, 0, 0}));

  renderer->clear(10, 20, 30, 0);
  // clearAlpha sets alpha to 255 and keeps the colour channels.
  renderer->clearAlpha();
  EXPECT_EQ(context->pixel(7, 7), (RGBA{10, 20, 30, 255}));

  renderer->background(ofColor(200, 200, 200, 255));
  EXPECT_EQ(context->pixel(7, 7), (RGBA{200, 200, 200, 255}));
  const float* bg = renderer->getBgColor();
  EXPECT_FLOAT_EQ(bg[0], 200 * (1.0f / 255.0f));
  EXPECT_FLOAT_EQ(bg[3], 1.0f);

  // The hex colour splits into the bytes 0x33, 0x66 and 0x99.
  renderer->background(0x336699, 255);
  EXPECT_EQ(context->pixel(7, 7), (RGBA{0x33, 0x66, 0x99, 255}));
}

// Each case draws on a black frame in white and names pixels that must be lit and unlit.
TEST_F(GLES2RendererTest, PrimitivesShowInThePixels) {
  struct Point {
    int x, y;
  };
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<Point> lit, unlit;
  };
  // Centre mode puts the corner at 100 - 20 = 80 and 100 - 10 = 90. Offsets of half a pixel on the
  // outline and the line place them on pixel centres, and the unlit points just outside each shape
  // check that it ends where it should.
  const std::vector<Case> cases = {
      {"filled rectangle, corner mode",
       [] { ofRect(10, 20, 100, 50); },
       {{10, 20}, {109, 69}, {60, 45}},
       {{9, 20}, {110, 45}, {60, 70}, {60, 19}}},
      {"filled rectangle, centre mode",
       [] {
         ofSetRectMode(OF_RECTMODE_CENTER);
         ofRect(100, 100, 40, 20);
         ofSetRectMode(OF_RECTMODE_CORNER);
       },
       {{80, 90}, {119, 109}, {100, 100}},
       {{79, 100}, {120, 100}, {100, 89}, {100, 110}}},
      {"outlined rectangle",
       [] {
         ofNoFill();
         ofRect(10.5f, 20.5f, 100, 50);
         ofFill();
       },
       {{10, 45}, {110, 45}, {60, 20}, {60, 70}},
       {{60, 45}, {12, 45}, {108, 45}}},
      {"triangle",
       [] { ofTriangle(0, 0, 200, 0, 0, 200); },
       {{10, 10}, {150, 20}, {20, 150}},
       {{150, 150}, {110, 110}}},
      {"filled circle",
       [] { ofCircle(300, 300, 50); },
       {{300, 300}, {260, 300}, {300, 340}},
       {{300, 245}, {355, 300}, {340, 340}}},
      {"ellipse",
       [] { ofEllipse(600, 300, 200, 50); },
       {{600, 300}, {510, 300}, {600, 280}},
       {{600, 330}, {705, 300}}},
      {"line",
       [] { ofLine(0, 400.5f, 1280, 400.5f); },
       {{1, 400}, {640, 400}, {1278, 400}},
       {{640, 398}, {640, 402}}},
  };
  for (const Case& c : cases) {
    blackFrameWhiteInk();
    c.draw();
    for (const Point& p : c.lit) {
      EXPECT_EQ(context->pixel(p.x, p.y)[0], 255) << c.name << " at " << p.x << ", " << p.y;
    }
    for (const Point& p : c.unlit) {
      EXPECT_EQ(context->pixel(p.x, p.y)[0], 0) << c.name << " at " << p.x << ", " << p.y;
    }
  }
}

// An outlined circle is an open line strip over the 21 points of resolution 20: some pixel of
// the rim is lit on every side.
TEST_F(GLES2RendererTest, OutlinedCircleDrawsItsRim) {
  blackFrameWhiteInk();
  ofNoFill();
  ofCircle(300.5f, 300.5f, 50);
  ofFill();
  const std::vector<uint8_t> frame = context->pixels();
  // Looks for a lit red channel in the 5 by 5 block around a point. The index assumes the
  // 1280-wide frame.
  auto litNear = [&](int x, int y) {
    for (int dy = -2; dy <= 2; dy++) {
      for (int dx = -2; dx <= 2; dx++) {
        if (frame[((y + dy) * 1280 + (x + dx)) * 4] > 127) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(litNear(350, 300));
  EXPECT_TRUE(litNear(250, 300));
  EXPECT_TRUE(litNear(300, 350));
  EXPECT_TRUE(litNear(300, 250));
  EXPECT_FALSE(litNear(300, 300));
}

TEST_F(GLES2RendererTest, MeshesDrawWithShortIndicesAndTheirColourSwitch) {
  ofMesh quad;
  quad.setMode(OF_PRIMITIVE_TRIANGLES);
  for (const ofVec3f& v :
       {ofVec3f(0, 0, 0), ofVec3f(100, 0, 0), ofVec3f(100, 100, 0), ofVec3f(0, 100, 0)}) {
    quad.addVertex(v);
    quad.addColor(ofFloatColor(1, 0, 0, 1));
  }
  // The triangle (0, 0), (100, 0), (100, 100) covers (90, 10) but not (10, 90), because y runs
  // downwards.
  quad.addTriangle(0, 1, 2);  // only the upper-right half

  struct Case {
    bool useColors;
    RGBA inside;
  };
  // With vertex colours the inside is red. Without them, the green draw colour fills it.
  for (const Case c : {Case{true, {255, 0, 0, 255}}, Case{false, {0, 255, 0, 255}}}) {
    glDisable(GL_BLEND);
    ofClear(0, 0, 0, 255);
    ofSetColor(0, 255, 0);
    renderer->draw(quad, c.useColors, false, false);
    EXPECT_EQ(context->pixel(90, 10), c.inside) << "useColors " << c.useColors;
    EXPECT_EQ(context->pixel(10, 90), (RGBA{0, 0, 0, 255})) << "outside the indexed triangle";
    EXPECT_EQ(uniform("useColors")[0], 0.0f) << "colours are switched off after the draw";
  }
}

TEST_F(GLES2RendererTest, SphereIsDrawnAboutTheTranslatedOrigin) {
  blackFrameWhiteInk();
  ofSphere(640, 360, 0, 100);
  EXPECT_EQ(context->pixel(640, 360)[0], 255);
  // (640, 200) lies 160 above the centre, beyond the radius of 100.
  EXPECT_EQ(context->pixel(640, 200)[0], 0);
}
