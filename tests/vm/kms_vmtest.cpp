// The console display on a real kernel mode-setting driver (vkms) with real input devices
// (virtio keyboard and mouse): run inside the test virtual machine, where /dev/dri/card0 and
// /dev/input/by-path exist. Input is driven from the host through its monitor: a line
// "ledglow-vm: monitor <command>" on the console is handed to it.
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <glob.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "KmsScreen.h"
#include "LogCapture.h"
#include "Picture.h"
#include "ShippedProgram.h"
#include "ofAppEGLWindow.h"
#include "ofEvents.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofKmsDisplay.h"

namespace {

// Frames of the LED shader take seconds under software emulation.
constexpr double kFrameSeconds = 120;

// Pictures go where the host keeps them after a failure.
std::string picturePath(const std::string& name) {
  const char* results = std::getenv("LEDGLOW_VM_RESULTS");
  return (results ? std::string(results) + "/" : testing::TempDir()) + name;
}

void sendToMonitor(const std::string& command) {
  std::printf("\nledglow-vm: monitor %s\n", command.c_str());
  std::fflush(stdout);
}

std::vector<std::string> inputLinks(const std::string& pattern) {
  std::vector<std::string> paths;
  glob_t found = {};
  if (glob(("/dev/input/by-path/" + pattern).c_str(), 0, nullptr, &found) == 0) {
    paths.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
  }
  globfree(&found);
  return paths;
}

// EGL with a GLES2 context on the display's GBM surface, torn down in the display's order.
struct KmsContext {
  ofKmsDisplay kms;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;

  bool setUp(int width, int height) {
    if (!kms.open(width, height)) return false;
    display = kms.getEGLDisplay();
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    const EGLint attributes[] = {EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_SURFACE_TYPE,
                                 EGL_WINDOW_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_NONE};
    EGLConfig config;
    if (!kms.chooseConfig(display, attributes, &config)) return false;
    surface = kms.createSurface(display, config);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    return surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
           eglMakeCurrent(display, surface, surface, context);
  }

  ~KmsContext() {
    kms.restoreScreen();
    if (display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
  }
};

}  // namespace

TEST(KmsDisplay, TakesTheModeOfTheRequestedSizeElseThePreferredOne) {
  struct Case {
    int width, height;
    int expectWidth, expectHeight;
    std::string line;
  };
  const Case cases[] = {
      {1280, 720, 1280, 720, "[ofKmsDisplay:notice] display Virtual-1: mode 1280x720@60"},
      {1000, 700, 1024, 768,
       "[ofKmsDisplay:notice] display Virtual-1 has no 1000x700 mode: its preferred mode "
       "1024x768@60, full screen"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    ofKmsDisplay kms;
    ASSERT_TRUE(kms.open(c.width, c.height)) << kms.getFailure();
    EXPECT_EQ(kms.getDevicePath(), "/dev/dri/card0");
    EXPECT_EQ(kms.getWidth(), c.expectWidth);
    EXPECT_EQ(kms.getHeight(), c.expectHeight);
    EXPECT_TRUE(log.contains(c.line)) << log.text();
  }
}

TEST(KmsDisplay, PresentsEachFrameAtTheDisplayRateAndRestoresTheScreen) {
  KmsScreen screen;
  ASSERT_TRUE(screen.isOpen());
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  {
    KmsContext gl;
    ASSERT_TRUE(gl.setUp(1280, 720)) << gl.kms.getFailure();
    const int frames = 30;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; frame++) {
      // Red, green and blue apart, so that a swapped channel order shows.
      const float green = frame == frames - 1 ? 40 / 255.0f : 1.0f;
      glClearColor(200 / 255.0f, green, 10 / 255.0f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      eglSwapBuffers(gl.display, gl.surface);
      ASSERT_TRUE(gl.kms.present()) << "frame " << frame;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(gl.kms.getFramesPresented(), frames);
    // The first frame sets the mode; each later one waits for its flip at the next refresh.
    EXPECT_GE(seconds, (frames - 2) / static_cast<double>(gl.kms.getRefreshRate()));

    const Picture shown = screen.grab();
    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(shown.height, 720);
    EXPECT_EQ(shown.count(200, 40, 10), 1280 * 720)
        << "top left " << int(shown.at(0, 0)[0]) << "," << int(shown.at(0, 0)[1]) << ","
        << int(shown.at(0, 0)[2]);
    ofPixels readBack;
    ASSERT_TRUE(gl.kms.readScanout(readBack));
    const unsigned char* centre = readBack.getPixels() + (359 * 1280 + 639) * 3;
    EXPECT_EQ((std::array<int, 3>{centre[0], centre[1], centre[2]}),
              (std::array<int, 3>{200, 40, 10}));

    LogCapture log;
    gl.kms.restoreScreen();
    EXPECT_TRUE(log.contains("[ofKmsDisplay:notice] screen restored"));
    EXPECT_EQ(screen.crtcs(), before);
  }
  EXPECT_EQ(screen.crtcs(), before);
}

TEST(EGLWindowOnKms, FailedSetUpLeavesTheScreenAsItWasAndTheCardFree) {
  KmsScreen screen;
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  ofSetCurrentRenderer(std::make_shared<ofGLES2Renderer>("", "", true));
  ofAppEGLWindow::Settings settings;
  settings.windowPreference = OF_EGL_WINDOW_NATIVE;
  settings.redSize = 16;  // no configuration has that
  {
    ofAppEGLWindow window(settings);
    LogCapture log;
    window.setupOpenGL(1280, 720, OF_WINDOW);
    EXPECT_TRUE(
        log.contains("[ofAppEGLWindow:error] EGL set-up on /dev/dri/card0 failed; trying "
                     "the off-screen stand-in"))
        << log.text();
    EXPECT_TRUE(log.contains("CREATED screen failed 1280 x 720"));
    EXPECT_EQ(window.getKmsDisplay(), nullptr);
    ofEventArgs args;
    window.exit(args);
  }
  EXPECT_EQ(screen.crtcs(), before);
  ofKmsDisplay again;
  EXPECT_TRUE(again.open(1280, 720)) << "the card was left taken: " << again.getFailure();
}

TEST(LedglowOnKms, ShowsTheLedsAndSigtermRestoresTheScreen) {
  KmsScreen screen;
  ASSERT_TRUE(screen.isOpen());
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  const std::string snapshot = picturePath("ledglow_kms.png");
  ChildProcess child(ledglowBinary(), {}, {"DISPLAY", "LEDGLOW_SNAPSHOT=" + snapshot});
  ASSERT_TRUE(child.waitForOutput(kLedglowReady, 120)) << child.output();
  ASSERT_TRUE(waitForAFrame(child, kFrameSeconds) && waitForAFrame(child, kFrameSeconds))
      << child.output();
  EXPECT_NE(child.output().find("[ofKmsDisplay:notice] display Virtual-1: mode 1280x720@60\n"
                                "[ofAppEGLWindow::setupEGL:notice] setting EGL Display"),
            std::string::npos)
      << child.output();
  EXPECT_NE(child.output().find("[ofAppEGLWindow:notice] display layer: KMS on /dev/dri/card0 "
                                "(DISPLAY not set)"),
            std::string::npos);
  EXPECT_NE(screen.crtcs(), before) << "the display is not on the screen";
  const Picture first = screen.grab();
  expectLedPicture(first);
  expectLedPicture(loadPng(snapshot));
  // Later frames reach the screen too: page flips, not only the first mode set.
  ASSERT_TRUE(waitForAFrame(child, kFrameSeconds)) << child.output();
  EXPECT_FALSE(screen.grab() == first) << "the picture on the screen did not move on";

  child.signal(SIGTERM);
  const ChildResult result = child.finish(120);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.has("[ofKmsDisplay:notice] screen restored")) << result.output;
  EXPECT_EQ(screen.crtcs(), before);
}

TEST(LedglowOnKms, VirtioMouseMovesTheCursorHotplugIsReportedAndEscEnds) {
  const std::vector<std::string> keyboards = inputLinks("*-event-kbd");
  const std::vector<std::string> mice = inputLinks("*-event-mouse");
  ASSERT_EQ(keyboards.size(), 1u);
  ASSERT_EQ(mice.size(), 1u);
  EXPECT_EQ(keyboards[0].rfind("/dev/input/by-path/pci-", 0), 0u) << keyboards[0];
  EXPECT_EQ(mice[0].rfind("/dev/input/by-path/pci-", 0), 0u) << mice[0];

  KmsScreen screen;
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  const std::string snapshot = picturePath("ledglow_kms_input.png");
  ChildProcess child(ledglowBinary(), {}, {"DISPLAY", "LEDGLOW_SNAPSHOT=" + snapshot});
  ASSERT_TRUE(child.waitForOutput("setupKeyboard() : keyboard device name = ", 120))
      << child.output();
  ASSERT_TRUE(child.waitForOutput(kLedglowReady, 120)) << child.output();
  ASSERT_TRUE(waitForAFrame(child, kFrameSeconds)) << child.output();

  // 50 and 25 device units, scaled by 2: the pointer goes to (100, 50).
  sendToMonitor("mouse_move 50 25");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(waitForAFrame(child, kFrameSeconds) && waitForAFrame(child, kFrameSeconds))
      << child.output();
  const Picture shown = screen.grab();
  ASSERT_FALSE(shown.empty());
  // The arrow's tip is its top-left pixel, black; its body is white.
  EXPECT_EQ(shown.at(100, 50), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(shown.at(101, 53), (std::array<uint8_t, 4>{255, 255, 255, 255}));

  // A mouse plugged in now is reported; keys still go to the keyboard the display reads.
  const size_t beforePlug = child.output().size();
  sendToMonitor("device_add virtio-mouse-pci,id=plugged");
  EXPECT_TRUE(child.waitForOutput("   Action: add", 120, beforePlug)) << child.output();
  EXPECT_NE(child.output().find("   Subsystem: input", beforePlug), std::string::npos);

  sendToMonitor("sendkey esc");
  const ChildResult result = child.finish(120);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.has("[verbose] OF app is being terminated!")) << result.output;
  EXPECT_TRUE(result.has("[ofKmsDisplay:notice] screen restored")) << result.output;
  EXPECT_EQ(screen.crtcs(), before);
}
