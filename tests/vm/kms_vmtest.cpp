// The console display on a real kernel mode-setting driver (vkms) with real input devices
// (virtio keyboard and mouse): run inside the test virtual machine, where /dev/dri/card0 and
// /dev/input/by-path exist. Input is driven from the host through its monitor: a line
// "ledglow-vm: monitor <command>" on the console is handed to it.
#include <GLES2/gl2.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xf86drm.h>

#include <array>
#include <chrono>
#include <thread>

#include "Guest.h"
#include "KmsContext.h"
#include "KmsScreen.h"
#include "LogCapture.h"
#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"
#include "ofAppEGLWindow.h"
#include "ofEvents.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofKmsDisplay.h"

namespace {

std::vector<std::string> inputLinks(const std::string& pattern) {
  return matchingPaths("/dev/input/by-path/" + pattern);
}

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
    ASSERT_TRUE(gl.setUp(1280, 720)) << gl.refusal.why;
    const int frames = 30;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; frame++) {
      // Red, green and blue apart, so that a swapped channel order shows.
      const float green = frame == frames - 1 ? 40 / 255.0f : 1.0f;
      glClearColor(200 / 255.0f, green, 10 / 255.0f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      ASSERT_TRUE(gl.egl->swapAndPresent()) << "frame " << frame;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(gl.kms().getFramesPresented(), frames);
    // The first frame sets the mode; each later one waits for its flip at the next refresh.
    EXPECT_GE(seconds, (frames - 2) / static_cast<double>(gl.kms().getRefreshRate()));

    const Picture shown = screen.grab();
    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(shown.height, 720);
    EXPECT_EQ(shown.count(200, 40, 10), 1280 * 720)
        << "top left " << int(shown.at(0, 0)[0]) << "," << int(shown.at(0, 0)[1]) << ","
        << int(shown.at(0, 0)[2]);
    ofPixels readBack;
    ASSERT_TRUE(gl.layer->readScreen(readBack));
    const unsigned char* centre = readBack.getPixels() + (359 * 1280 + 639) * 3;
    EXPECT_EQ((std::array<int, 3>{centre[0], centre[1], centre[2]}),
              (std::array<int, 3>{200, 40, 10}));

    LogCapture log;
    gl.egl->release();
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
        log.contains("[ofAppEGLWindow:error] KMS on /dev/dri/card0: EGL set-up failed; trying "
                     "the off-screen stand-in"))
        << log.text();
    EXPECT_TRUE(log.contains("CREATED screen failed 1280 x 720"));
    EXPECT_EQ(window.getNativeLayer(), nullptr);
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
  // No layer named: on a console with a display card, the console display is the one taken.
  ChildProcess child(ledglowBinary(), {},
                     {"DISPLAY", "LEDGLOW_DISPLAY", "LEDGLOW_SNAPSHOT=" + snapshot});
  ASSERT_TRUE(outputStep(child, "the LED display is ready", kLedglowReady));
  ASSERT_TRUE(frameStep(child, 2));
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
  ASSERT_TRUE(frameStep(child));
  EXPECT_FALSE(screen.grab() == first) << "the picture on the screen did not move on";

  child.signal(SIGTERM);
  const ChildResult result = endStep(child, "SIGTERM ends the program");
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
  ChildProcess child(ledglowBinary(), {},
                     {"DISPLAY", "LEDGLOW_DISPLAY=kms", "LEDGLOW_SNAPSHOT=" + snapshot});
  ASSERT_TRUE(
      outputStep(child, "the keyboard is open", "setupKeyboard() : keyboard device name = "));
  ASSERT_TRUE(outputStep(child, "the LED display is ready", kLedglowReady));
  ASSERT_TRUE(frameStep(child));

  // 50 and 25 device units, scaled by 2: the pointer goes to (100, 50).
  sendToMonitor("mouse_move 50 25");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(frameStep(child, 2));
  const Picture shown = screen.grab();
  ASSERT_FALSE(shown.empty());
  // The arrow's tip is its top-left pixel, black; its body is white.
  EXPECT_EQ(shown.at(100, 50), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(shown.at(101, 53), (std::array<uint8_t, 4>{255, 255, 255, 255}));

  // A mouse plugged in now is reported; keys still go to the keyboard the display reads.
  const size_t beforePlug = child.output().size();
  sendToMonitor("device_add virtio-mouse-pci,id=plugged");
  EXPECT_TRUE(
      outputStep(child, "the plugged mouse is reported", "   Action: add", 120, beforePlug));
  EXPECT_NE(child.output().find("   Subsystem: input", beforePlug), std::string::npos);

  sendToMonitor("sendkey esc");
  const ChildResult result = endStep(child, "Esc at the virtio keyboard ends the program");
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.has("[verbose] OF app is being terminated!")) << result.output;
  EXPECT_TRUE(result.has("[ofKmsDisplay:notice] screen restored")) << result.output;
  EXPECT_EQ(screen.crtcs(), before);
}

// A display driven by another program is display hardware that cannot be used: an error with
// the remedy and status 1, whether the console display was asked for or not, and the screen is
// left to its owner.
TEST(LedglowOnKms, ADisplayHeldByAnotherProgramIsAnErrorNotAnInvisibleDisplay) {
  const int owner = open("/dev/dri/card0", O_RDWR | O_CLOEXEC);
  ASSERT_GE(owner, 0);
  ASSERT_TRUE(drmIsMaster(owner) || drmSetMaster(owner) == 0);
  KmsScreen screen;
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  for (const char* layer : {"LEDGLOW_DISPLAY", "LEDGLOW_DISPLAY=kms"}) {
    ChildProcess child(ledglowBinary(), {}, {"DISPLAY", layer});
    const ChildResult result = endStep(child, "the program refuses a card another one drives");
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 1) << layer;
    EXPECT_NE(result.output.find("/dev/dri/card0: another program drives this display; stop the "
                                 "desktop or the other program that shows on it"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("display layer:"), std::string::npos) << result.output;
  }
  EXPECT_EQ(screen.crtcs(), before);
  close(owner);
}

namespace {

// Red across the picture, green up it (Shadertoy's orientation).
const char* const kGradient =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "  fragColor = vec4(fragCoord / iResolution.xy, 0.0, 1.0);\n"
    "}\n";

// The player on the console with `options`, until two frames are on the screen; then what the
// screen shows, and the program ended with SIGTERM.
Picture shownWith(const std::vector<std::string>& options, std::string& log) {
  TempFolder folder("ledglow_vm_player");
  std::vector<std::string> args = {folder.write("gradient.frag", kGradient), "--snapshot",
                                   folder / "snapshot.png"};
  args.insert(args.end(), options.begin(), options.end());
  KmsScreen screen;
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  ChildProcess child(ledglowBinary(), args, {"DISPLAY", "LEDGLOW_DISPLAY=kms"});
  Picture shown;
  ::testing::AssertionResult drawn =
      outputStep(child, "the player takes the console display", "display layer: KMS");
  if (drawn) drawn = frameStep(child, 2);
  EXPECT_TRUE(drawn);
  if (drawn) shown = screen.grab();
  child.signal(SIGTERM);
  const ChildResult result = endStep(child, "SIGTERM ends the player");
  log = result.output;
  EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.output;
  EXPECT_EQ(screen.crtcs(), before) << "the screen was not restored";
  return shown;
}

}  // namespace

TEST(LedglowOnKms, ModeFullscreenAndRotateShowOnTheScreen) {
  std::string log;
  const Picture large = shownWith({"--mode", "1920x1080"}, log);
  EXPECT_NE(log.find("[ofKmsDisplay:notice] display Virtual-1: mode 1920x1080@60"),
            std::string::npos)
      << log;
  ASSERT_EQ(large.width, 1920);
  ASSERT_EQ(large.height, 1080);
  expectPixelNear(large, 0, 1079, {0, 0, 0}, 4);
  expectPixelNear(large, 1919, 0, {255, 255, 0}, 4);

  const Picture preferred = shownWith({"--fullscreen"}, log);
  EXPECT_NE(log.find("[ofKmsDisplay:notice] display Virtual-1: its preferred mode 1024x768@60, "
                     "full screen"),
            std::string::npos)
      << log;
  EXPECT_EQ(preferred.width, 1024);
  EXPECT_EQ(preferred.height, 768);

  // Turned clockwise: the picture's bottom-left (black) at the top-left, its top-right (yellow)
  // at the bottom-right.
  const Picture turned = shownWith({"--rotate", "90"}, log);
  ASSERT_EQ(turned.width, 1280);
  ASSERT_EQ(turned.height, 720);
  expectPixelNear(turned, 0, 0, {0, 0, 0}, 4);
  expectPixelNear(turned, 1279, 0, {0, 255, 0}, 4);
  expectPixelNear(turned, 0, 719, {255, 0, 0}, 4);
  expectPixelNear(turned, 1279, 719, {255, 255, 0}, 4);
}

TEST(LedglowOnKms, AModeOrConnectorTheDisplayLacksIsAnErrorListingWhatItHas) {
  KmsScreen screen;
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"--mode", "123x45"}, "display Virtual-1 has no 123x45 mode; its modes: "},
      {{"--mode", "1920x1080@24"}, "display Virtual-1 has no 1920x1080@24 mode; its modes: "},
      {{"--connector", "HDMI-Z-9"}, "no connector HDMI-Z-9; connectors: Virtual-1 (connected)"},
      {{"--device", "/dev/dri/card7"}, "/dev/dri/card7: no such card; cards: /dev/dri/card0"},
  };
  for (const Case& c : cases) {
    ChildProcess child(ledglowBinary(), c.args, {"DISPLAY", "LEDGLOW_DISPLAY"});
    const ChildResult result = endStep(child, "the program refuses " + c.args[1]);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitStatus, 2) << c.args[0];
    EXPECT_NE(result.output.find(c.line), std::string::npos) << result.output;
  }
  // The modes are listed as they can be asked for.
  ChildProcess child(ledglowBinary(), {"--mode", "123x45"}, {"DISPLAY", "LEDGLOW_DISPLAY=kms"});
  const ChildResult result = endStep(child, "the program lists the modes it has");
  EXPECT_NE(result.output.find("1920x1080@60"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("1280x720@60"), std::string::npos) << result.output;
  EXPECT_EQ(screen.crtcs(), before);
}
