// The EGL window on the stand-in display: native layer parameters, EGL configuration, the
// first clear, and the frame loop's clearing rules, read back from the real surface; a frame
// loop whose swaps fail.
#include "ofAppEGLWindow.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofVideoCoreStandIn.h"

namespace {

ofAppEGLWindow::Settings nativeSettings() {
  ofAppEGLWindow::Settings settings;
  settings.displayLayer = "offscreen";  // even under Xvfb or beside a display card
  return settings;
}

void installRenderer() { ofSetCurrentRenderer(std::make_shared<ofGLES2Renderer>("", "", true)); }

// Tears a window's EGL objects down the way the exit listener does.
void tearDown(ofAppEGLWindow& window) {
  ofEventArgs args;
  window.exit(args);
}

}  // namespace

TEST(EGLWindow, StandInElementFollowsModeSizeAndOpacity) {
  installRenderer();
  struct Case {
    uint32_t displayW, displayH;
    int w, h, mode, opacity;
    int32_t expectW, expectH;
    uint32_t expectOpacity;
  };
  const Case cases[] = {
      {1920, 1080, 1280, 720, OF_WINDOW, 255, 1280, 720, 255},
      {1920, 1080, 2000, 1500, OF_WINDOW, 255, 1920, 1080, 255},
      {1920, 1080, 640, 480, OF_FULLSCREEN, 300, 1920, 1080, 255},
      {800, 600, 640, 480, OF_GAME_MODE, -5, 800, 600, 0},
  };
  for (const Case& c : cases) {
    ofVideoCoreStandIn::setDisplaySize(c.displayW, c.displayH);
    ofAppEGLWindow::Settings settings = nativeSettings();
    settings.windowOpacity = c.opacity;
    ofAppEGLWindow window(settings);
    LogCapture log;
    window.setupOpenGL(c.w, c.h, c.mode);
    const ofVideoCoreStandIn::Element& e = ofVideoCoreStandIn::lastElement();
    EXPECT_EQ(e.destination.x, 0);
    EXPECT_EQ(e.destination.y, 0);
    EXPECT_EQ(e.destination.width, c.expectW);
    EXPECT_EQ(e.destination.height, c.expectH);
    EXPECT_EQ(e.source.width, c.expectW << 16);
    EXPECT_EQ(e.source.height, c.expectH << 16);
    EXPECT_EQ(e.alpha.flags, 1u);
    EXPECT_EQ(e.alpha.opacity, c.expectOpacity);
    EXPECT_EQ(e.layer, 0);
    EXPECT_FALSE(e.clamp);
    EXPECT_EQ(window.getScreenSize(), ofPoint(c.expectW, c.expectH, 0));
    EXPECT_EQ(window.getWindowSize(), ofPoint(c.expectW, c.expectH, 0));
    EXPECT_EQ(log.contains("[ofAppEGLWindow:warning] OF_GAME_MODE not supported."),
              c.mode == OF_GAME_MODE);
    EXPECT_TRUE(log.contains("[ofAppEGLWindow::setupOpenGL:notice] CREATED SCREEN WITH SIZE " +
                             std::to_string(c.w) + " x " + std::to_string(c.h)));
    tearDown(window);
  }
  ofVideoCoreStandIn::setDisplaySize(1920, 1080);
}

TEST(EGLWindow, ConfigurationFollowsTheRenderer) {
  ofVideoCoreStandIn::setDisplaySize(1920, 1080);
  {
    installRenderer();
    ofAppEGLWindow window(nativeSettings());
    window.setupOpenGL(64, 64, OF_WINDOW);
    // The stand-in renders into a pbuffer, so the window bit becomes the pbuffer bit.
    const std::vector<EGLint> expected = {EGL_RED_SIZE,
                                          8,
                                          EGL_GREEN_SIZE,
                                          8,
                                          EGL_BLUE_SIZE,
                                          8,
                                          EGL_ALPHA_SIZE,
                                          8,
                                          EGL_SURFACE_TYPE,
                                          EGL_PBUFFER_BIT,
                                          EGL_RENDERABLE_TYPE,
                                          EGL_OPENGL_ES2_BIT,
                                          EGL_NONE};
    EXPECT_EQ(window.getConfigAttributes(), expected);
    EXPECT_EQ(window.getContextClientVersion(), 2);

    // The first clear uses the settings colour, 38/255 grey.
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 38 / 255.0f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    GLubyte pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 38);
    tearDown(window);
  }
  {
    ofGetCurrentRenderer().reset();
    ofAppEGLWindow window(nativeSettings());
    LogCapture log;
    window.setupOpenGL(64, 64, OF_WINDOW);
    EXPECT_TRUE(log.contains("[ofAppEGLWindow::setupEGL:notice] No current render selected."));
    EXPECT_TRUE(log.contains("[ofAppEGLWindow::setupEGL:notice] Default Renderer detected."));
    EXPECT_FALSE(log.contains("GLES2 loading vertex shader"));
    EXPECT_EQ(window.getConfigAttributes()[11], EGL_OPENGL_ES_BIT);
    EXPECT_EQ(window.getContextClientVersion(), 1);
    tearDown(window);
  }
  // OpenGL ES 3 where it is asked for (a shader's), and the display offers it: a configuration
  // for both versions; only for the GLES2 renderer.
  for (bool renderer : {true, false}) {
    SCOPED_TRACE(renderer ? "GLES2 renderer" : "no renderer");
    if (renderer) {
      installRenderer();
    } else {
      ofGetCurrentRenderer().reset();
    }
    ofAppEGLWindow::Settings settings = nativeSettings();
    settings.preferGLES3 = true;
    ofAppEGLWindow window(settings);
    window.setupOpenGL(64, 64, OF_WINDOW);
    EXPECT_EQ(window.getConfigAttributes()[11],
              renderer ? EGL_OPENGL_ES2_BIT | EGL_OPENGL_ES3_BIT_KHR : EGL_OPENGL_ES_BIT);
    EXPECT_EQ(window.getContextClientVersion(), renderer ? 3 : 1);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind("OpenGL ES 3.", 0) == 0, renderer) << version;
    tearDown(window);
  }
}

TEST(EGLWindow, WindowPreferenceWithoutDisplay) {
  ScopedEnvironment display("DISPLAY", nullptr);
  installRenderer();
  ofAppEGLWindow::Settings settings = nativeSettings();
  settings.windowPreference = OF_EGL_WINDOW_X11;
  ofAppEGLWindow window(settings);
  LogCapture log;
  window.setupOpenGL(64, 64, OF_WINDOW);
  EXPECT_TRUE(
      log.contains("[ofAppEGLWindow:error] X11 Window requested, but X11 is not available."));
  EXPECT_FALSE(window.isUsingX11());
  EXPECT_TRUE(log.contains("CREATED SCREEN WITH SIZE 64 x 64"));
  tearDown(window);
}

// A window that dies without its exit listener having run still gives back what it holds.
TEST(EGLWindow, ADestroyedWindowReleasesItsEglObjectsWithoutTheExitListener) {
  installRenderer();
  {
    ofAppEGLWindow window(nativeSettings());
    window.setupOpenGL(64, 64, OF_WINDOW);
    ASSERT_NE(window.getEglContext(), EGL_NO_CONTEXT);
    ASSERT_EQ(eglGetCurrentContext(), window.getEglContext());
  }
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), EGL_NO_SURFACE);
}

namespace {
// A window that looks for mode-setting devices in a folder of the test's.
class DisplayFolderWindow : public ofAppEGLWindow {
 public:
  DisplayFolderWindow(Settings settings, const std::string& folder) : ofAppEGLWindow(settings) {
    displayDeviceFolder = folder;
  }
};
}  // namespace

// The window's preference decides whether X11 is tried; a layer that fails is passed over and
// the stand-in still gives a working GL surface. (Every reason is tested with the choice itself
// in tests/platform/ofNativeLayers_test.cpp.)
TEST(EGLWindow, PreferenceDecidesWhetherX11IsTriedAndAFailureFallsThroughToWorkingGL) {
  installRenderer();
  TempFolder folder("ledglow_dri");
  const std::string notADevice = folder.write("card0", "not a device\n");
  struct Case {
    int preference;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {OF_EGL_WINDOW_NATIVE,
       {"display layer: off-screen stand-in (X11 not asked for; " + notADevice}},
      {OF_EGL_WINDOW_X11,
       {"[ofAppEGLWindow:error] Unable to open X display.",
        "[ofAppEGLWindow:error] X11 failed; trying the console display",
        "display layer: off-screen stand-in (X11 failed; " + notADevice}},
  };
  ScopedEnvironment display("DISPLAY", ":97");
  ScopedEnvironment automatic("LEDGLOW_DISPLAY", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    ofAppEGLWindow::Settings settings;
    settings.windowPreference = c.preference;
    DisplayFolderWindow window(settings, folder.path());
    LogCapture log;
    window.setupOpenGL(64, 48, OF_WINDOW);
    for (const std::string& line : c.lines) EXPECT_TRUE(log.contains(line)) << log.text();
    EXPECT_FALSE(window.isUsingX11());
    ASSERT_NE(window.getNativeLayer(), nullptr);
    EXPECT_EQ(window.getNativeLayer()->describe(), "off-screen stand-in");
    EXPECT_TRUE(log.contains("CREATED SCREEN WITH SIZE 64 x 48"));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    tearDown(window);
  }
}

namespace {
// Draws a red square each frame and records what the surface held before drawing.
class ClearProbeApp : public ofBaseApp {
 public:
  void draw() override {
    if (frames.empty()) firstDrawFrameNum = ofGetFrameNum();
    GLubyte pixel[4];
    glReadPixels(2, 61, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // near the top-left corner
    frames.push_back(pixel[0] == 255 && pixel[1] == 0 ? "red" : "cleared");
    ofSetColor(255, 0, 0);
    ofRect(0, 0, 16, 16);
    if (frames.size() == 5) {
      ofEventArgs args;
      window->exit(args);  // stops the loop; nothing more is drawn or swapped
    }
  }
  ofAppEGLWindow* window = nullptr;
  std::vector<std::string> frames;
  int firstDrawFrameNum = -1;
};
}  // namespace

TEST(EGLWindow, BackgroundIsClearedOnTheFirstThreeFramesThenOnlyWhenAutomatic) {
  ofVideoCoreStandIn::setDisplaySize(1920, 1080);
  for (bool automatic : {false, true}) {
    installRenderer();
    auto window = std::make_shared<ofAppEGLWindow>(nativeSettings());
    ofSetupOpenGL(window, 64, 64, OF_WINDOW);
    window->hideCursor();
    ofSetBackgroundAuto(automatic);
    auto app = std::make_shared<ClearProbeApp>();
    app->window = window.get();
    ofSetAppPtr(app);
    window->runAppViaInfiniteLoop(app.get());
    ofSetAppPtr(nullptr);
    EXPECT_EQ(app->firstDrawFrameNum, 0);
    const std::vector<std::string> expected =
        automatic ? std::vector<std::string>(5, "cleared")
                  : std::vector<std::string>{"cleared", "cleared", "cleared", "red", "red"};
    EXPECT_EQ(app->frames, expected) << "automatic clearing " << automatic;
    EXPECT_EQ(window->getFrameNum(), 4);
  }
}

namespace {
// Takes the window's surface away from its context for a few frames, so that every swap fails
// (the surface is no longer current), then gives it back and ends the loop.
class SwapFailureApp : public ofBaseApp {
 public:
  void draw() override {
    draws++;
    if (draws == 1) {
      eglMakeCurrent(window->getEglDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE,
                     window->getEglContext());
    }
    if (draws == 5) {
      eglMakeCurrent(window->getEglDisplay(), window->getEglSurface(), window->getEglSurface(),
                     window->getEglContext());
      ofEventArgs args;
      window->exit(args);
    }
  }
  ofAppEGLWindow* window = nullptr;
  int draws = 0;
};
}  // namespace

TEST(EGLWindow, AFailedSwapIsSaidOnceAndTheLoopGoesOn) {
  ofVideoCoreStandIn::setDisplaySize(1920, 1080);
  installRenderer();
  auto window = std::make_shared<ofAppEGLWindow>(nativeSettings());
  ofSetupOpenGL(window, 64, 64, OF_WINDOW);
  window->hideCursor();
  auto app = std::make_shared<SwapFailureApp>();
  app->window = window.get();
  ofSetAppPtr(app);
  LogCapture log;
  window->runAppViaInfiniteLoop(app.get());
  ofSetAppPtr(nullptr);
  EXPECT_EQ(app->draws, 5);
  EXPECT_EQ(window->getFrameNum(), 4);
  const std::string line =
      "[ofAppEGLWindow:error] eglSwapBuffers failed, EGL error 0x300d; drawing goes on (said once)";
  int said = 0;
  for (const std::string& logged : log.lines()) said += logged == line ? 1 : 0;
  EXPECT_EQ(said, 1) << log.text();
}

// A layer that was asked for and cannot be had ends the set-up, not the process: the window
// records the outcome for its caller and says nothing more.
TEST(EGLWindow, ALayerThatCannotBeHadIsTheCallersOutcome) {
  ofVideoCoreStandIn::setDisplaySize(1920, 1080);
  installRenderer();
  using Outcome = ofNativeLayers::Outcome;
  struct Case {
    std::string layer;
    int width;
    Outcome outcome;
  };
  const Case cases[] = {
      {"offscreen", 64, Outcome::Taken},
      {"vga", 64, Outcome::UnknownName},
      {"videocore", 64, Outcome::CannotRun},
      {"offscreen", 4000, Outcome::InvalidRequest},  // larger than the stand-in display
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer + " " + std::to_string(c.width));
    ofAppEGLWindow::Settings settings = nativeSettings();
    settings.displayLayer = c.layer;
    settings.exactMode = true;
    ofAppEGLWindow window(settings);
    LogCapture log;
    window.setupOpenGL(c.width, 48, OF_WINDOW);
    EXPECT_EQ(window.getLayerOutcome(), c.outcome);
    EXPECT_EQ(window.getNativeLayer() != nullptr, c.outcome == Outcome::Taken);
    EXPECT_EQ(log.contains("CREATED"), c.outcome == Outcome::Taken) << log.text();
    tearDown(window);
  }
}
