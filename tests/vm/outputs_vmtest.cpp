// Two displays of one card from one program: QEMU's virtio-gpu with two outputs (run-guest.sh
// adds the device). Its driver is loaded for these tests only and unloaded after them, so that
// the other tests see vkms alone as card0. Mesa renders with llvmpipe into the card's buffers
// there as it does on vkms, with no settings of its own. QEMU connects the first output only;
// the second is forced on through its sysfs status and offers the modes a display without EDID
// offers, so that the two share 640x480.
#include <GLES2/gl2.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xf86drm.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Guest.h"
#include "KmsContext.h"
#include "KmsScreen.h"
#include "NotifySocket.h"
#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

namespace {

// Red across, green up: each half of a picture spanning two displays is told apart.
const char* const kGradient =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "  fragColor = vec4(fragCoord / iResolution.xy, 0.5, 1.0);\n"
    "}\n";

// The columns [x, x + width) of `picture`.
Picture columns(const Picture& picture, int x, int width) {
  Picture part;
  part.width = width;
  part.height = picture.height;
  for (int y = 0; y < picture.height; y++) {
    const auto row = picture.rgba.begin() + (static_cast<size_t>(y) * picture.width + x) * 4;
    part.rgba.insert(part.rgba.end(), row, row + static_cast<size_t>(width) * 4);
  }
  return part;
}

void writeTo(const std::string& path, const char* text) { std::ofstream(path) << text; }

class TwoOutputs : public ::testing::Test {
 protected:
  // Loads virtio_gpu, finds its card and its two connectors, and forces the second one on.
  static void SetUpTestSuite() {
    ChildProcess modprobe("/sbin/modprobe", {"virtio_gpu"}, {});
    const ChildResult loaded = endStep(modprobe, "modprobe virtio_gpu", 60);
    ASSERT_TRUE(loaded.exited && loaded.exitStatus == 0) << loaded.output;
    ASSERT_TRUE(waitStep(
        "the virtio_gpu card and its two connectors appear", 30, [] { return findCard(); },
        [] { return "cards: " + std::to_string(matchingPaths("/dev/dri/card*").size()); }));
    const std::string cardName = card.substr(card.rfind('/') + 1);
    status = "/sys/class/drm/" + cardName + "-" + connectors[1] + "/status";
    change = "/sys/class/drm/" + cardName + "/uevent";
    force("on");
  }

  static void TearDownTestSuite() {
    if (card.empty()) return;
    force("detect");
    ChildProcess modprobe("/sbin/modprobe", {"-r", "virtio_gpu"}, {});
    const ChildResult unloaded = endStep(modprobe, "modprobe -r virtio_gpu", 60);
    EXPECT_TRUE(unloaded.exited && unloaded.exitStatus == 0) << unloaded.output;
    card.clear();
  }

  // The second display forced "on", "off" or back to what the driver detects, with the change
  // event a driver sends on a hotplug.
  static void force(const char* state) {
    writeTo(status, state);
    writeTo(change, "change");
  }

  // The player showing the gradient on both displays, its snapshots in `folder`.
  static std::unique_ptr<ChildProcess> startPlayer(const TempFolder& folder,
                                                   std::vector<std::string> options,
                                                   const std::string& notifySocket = "") {
    std::vector<std::string> args = {folder.write("gradient.frag", kGradient), "--device", card,
                                     "--connector", connectors[0] + "," + connectors[1]};
    args.insert(args.end(), options.begin(), options.end());
    return std::make_unique<ChildProcess>(
        ledglowBinary(), args,
        std::vector<std::string>{"DISPLAY", "LEDGLOW_DISPLAY=kms",
                                 "LEDGLOW_SNAPSHOT=" + (folder / "snapshot.png"),
                                 notifySocket.empty() ? "NOTIFY_SOCKET" : notifySocket});
  }

  // SIGTERM ends `child` with status 0 and the screens as they were `before` it.
  static void expectEndsRestoring(ChildProcess& child, const KmsScreen& screen,
                                  const std::vector<KmsScreen::Crtc>& before) {
    child.signal(SIGTERM);
    const ChildResult result = endStep(child, "SIGTERM ends the program");
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.output;
    EXPECT_EQ(screen.crtcs(), before) << "the screens were not restored";
  }

  static std::string card;                     // "/dev/dri/card1"
  static std::vector<std::string> connectors;  // its two, in the card's order: "Virtual-2", ...
  static std::string status;                   // the second connector's sysfs status
  static std::string change;                   // the card's uevent

 private:
  static bool findCard() {
    for (const std::string& path : matchingPaths("/dev/dri/card*")) {
      const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) continue;
      drmVersionPtr version = drmGetVersion(fd);
      const bool virtio = version != nullptr && std::string(version->name) == "virtio_gpu";
      drmFreeVersion(version);
      close(fd);
      if (virtio) {
        card = path;
        connectors = KmsScreen(path).connectors();
        return connectors.size() == 2;
      }
    }
    return false;
  }
};

std::string TwoOutputs::card;
std::vector<std::string> TwoOutputs::connectors;
std::string TwoOutputs::status;
std::string TwoOutputs::change;

}  // namespace

// Spanned, the first display shows the left half of the picture and the second the right half,
// both from the one framebuffer; mirrored, each shows all of it. The program's own snapshot is
// the picture. What both CRTCs showed before comes back when the program ends in order
// (SIGTERM) and when it dies of a signal (SIGUSR2: the emergency restore).
TEST_F(TwoOutputs, SpannedEachShowsItsHalfMirroredEachShowsAllAndBothAreRestored) {
  struct Case {
    std::vector<std::string> options;
    int signal;
    bool mirrored;
  };
  const Case cases[] = {
      {{"--mode", "640x480"}, SIGTERM, false},
      {{"--mode", "640x480", "--mirror"}, SIGUSR2, true},
  };
  KmsScreen screen(card);
  ASSERT_TRUE(screen.isOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mirrored ? "mirrored" : "spanned");
    const std::vector<KmsScreen::Crtc> before = screen.crtcs();
    TempFolder folder("ledglow_vm_outputs");
    std::unique_ptr<ChildProcess> child = startPlayer(folder, c.options);
    ASSERT_TRUE(outputStep(
        *child, "the program makes one screen for both displays",
        c.mirrored ? "CREATED SCREEN WITH SIZE 640 x 480" : "CREATED SCREEN WITH SIZE 1280 x 480"));
    ASSERT_TRUE(frameStep(*child, 2));
    const Picture whole = loadPng(folder / "snapshot.png");
    ASSERT_EQ(whole.width, c.mirrored ? 640 : 1280);
    const Picture first = screen.grab(screen.crtcShowing(connectors[0]));
    const Picture second = screen.grab(screen.crtcShowing(connectors[1]));
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(second.width, 640);
    EXPECT_TRUE(first == columns(whole, 0, 640)) << "the first display shows another picture";
    EXPECT_TRUE(second == columns(whole, c.mirrored ? 0 : 640, 640))
        << "the second display shows another picture";
    EXPECT_EQ(first == second, c.mirrored);

    child->signal(c.signal);
    const ChildResult result = endStep(*child, "the signal ends the program");
    if (c.signal == SIGTERM) {
      EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.output;
    } else {
      EXPECT_EQ(result.termSignal, c.signal) << result.output;
    }
    EXPECT_EQ(screen.crtcs(), before) << "the screens were not restored";
  }
}

// Without vertical sync a frame that comes while the flips of the last one are pending is
// dropped rather than waited for; with it again, the next frame is waited for on both displays
// and both show it, each its half.
TEST_F(TwoOutputs, WithoutVerticalSyncFramesGoOnAndTheNextWaitedOneIsShownOnBoth) {
  KmsScreen screen(card);
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  {
    KmsContext gl;
    ofKmsRequest console;
    console.device = card;
    console.connector = connectors[0] + "," + connectors[1];
    ASSERT_TRUE(gl.setUp(640, 480, console)) << gl.refusal.why;
    EXPECT_EQ(gl.kms().getWidth(), 1280);
    EXPECT_EQ(gl.kms().getHeight(), 480);
    gl.layer->setVerticalSync(false);
    const int frames = 20;
    for (int frame = 0; frame < frames; frame++) {
      glClearColor(0, frame / 255.0f, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      ASSERT_TRUE(gl.egl->swapAndPresent()) << "frame " << frame;
    }
    EXPECT_GE(gl.kms().getFramesPresented(), 2);
    EXPECT_LE(gl.kms().getFramesPresented(), frames);
    gl.layer->setVerticalSync(true);
    // Red on the left half, blue on the right.
    glEnable(GL_SCISSOR_TEST);
    for (const bool left : {true, false}) {
      glScissor(left ? 0 : 640, 0, 640, 480);
      glClearColor(left ? 200 / 255.0f : 0, 0, left ? 0 : 200 / 255.0f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(gl.egl->swapAndPresent());
    EXPECT_EQ(screen.grab(screen.crtcShowing(connectors[0])).count(200, 0, 0), 640 * 480);
    EXPECT_EQ(screen.grab(screen.crtcShowing(connectors[1])).count(0, 0, 200), 640 * 480);
    gl.egl->release();
    EXPECT_EQ(screen.crtcs(), before) << "the screens were not restored";
  }
}

// Either display unplugged stops the presenting until it is back, as one display does.
TEST_F(TwoOutputs, TheSecondDisplayUnpluggedStopsThePresentingUntilItIsBack) {
  KmsScreen screen(card);
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  TempFolder folder("ledglow_vm_outputs_unplug");
  NotifySocket socket;
  std::unique_ptr<ChildProcess> child =
      startPlayer(folder, {"--mode", "640x480"}, socket.environment());
  ASSERT_TRUE(
      outputStep(*child, "the player takes both displays", "display layer: KMS on " + card));
  ASSERT_TRUE(frameStep(*child));

  force("off");
  ASSERT_TRUE(outputStep(*child, "the unplugged display is noticed",
                         "[ofKmsDisplay:notice] display " + connectors[1] +
                             " was disconnected: no frame is shown until a display is connected "
                             "to " +
                             card,
                         30));
  // Said by the frame loop once the frame that noticed it is over.
  const std::string waiting = "STATUS=waiting for a display on " + card;
  beginStep("the status says why nothing is drawn", 30);
  ASSERT_NE(socket.receiveWith(waiting, 30), "") << lastLines(child->output());
  // No frame is drawn: a snapshot asked for is not written.
  const size_t asked = child->output().size();
  child->signal(SIGUSR1);
  beginStep("no snapshot while a display is gone", 5);
  EXPECT_FALSE(child->waitForOutput("snapshot written", 5, asked)) << lastLines(child->output());

  const size_t unplugged = child->output().size();
  force("on");
  ASSERT_TRUE(
      outputStep(*child, "the display back is shown on",
                 "[ofKmsDisplay:notice] display " + connectors[1] + " connected: mode 640x480@60",
                 30, unplugged));
  ASSERT_TRUE(frameStep(*child));

  expectEndsRestoring(*child, screen, before);
}

// A display off at the start is waited for, as one display is; once it is connected both are
// drawn on.
TEST_F(TwoOutputs, TheSecondDisplayOffAtTheStartIsWaitedFor) {
  KmsScreen screen(card);
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  force("off");
  TempFolder folder("ledglow_vm_outputs_wait");
  std::unique_ptr<ChildProcess> child = startPlayer(folder, {"--mode", "640x480"});
  ASSERT_TRUE(outputStep(*child, "the program waits for both displays",
                         "[ofKmsDisplay:notice] " + connectors[0] + " and " + connectors[1] +
                             " on " + card +
                             " are not both connected: waiting for a display there"));
  EXPECT_EQ(screen.crtcs(), before) << "the screens were taken without both displays";

  const size_t waited = child->output().size();
  force("on");
  ASSERT_TRUE(outputStep(*child, "the second display's mode is chosen",
                         "[ofKmsDisplay:notice] display " + connectors[1] + ": mode 640x480@60", 30,
                         waited));
  ASSERT_TRUE(frameStep(*child));
  EXPECT_EQ(screen.grab(screen.crtcShowing(connectors[0])).width, 640);
  EXPECT_EQ(screen.grab(screen.crtcShowing(connectors[1])).width, 640);

  expectEndsRestoring(*child, screen, before);
}

// Without --mode the first display's preferred mode (QEMU's 1280x800) is the size, which the
// second does not have: a bad request, said in one line, before anything was shown.
TEST_F(TwoOutputs, ASecondDisplayWithoutTheFirstOnesSizeIsABadRequest) {
  KmsScreen screen(card);
  const std::vector<KmsScreen::Crtc> before = screen.crtcs();
  TempFolder folder("ledglow_vm_outputs_size");
  std::unique_ptr<ChildProcess> child = startPlayer(folder, {});
  const ChildResult result = endStep(*child, "the program refuses the displays");
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 2) << result.output;
  EXPECT_GE(result.indexOfPrefix("[ofAppEGLWindow:error] display layer kms (LEDGLOW_DISPLAY) "
                                 "cannot run: display " +
                                 connectors[1] + " has no 1280x800 mode like " + connectors[0] +
                                 "'s; its modes: "),
            0)
      << result.output;
  EXPECT_EQ(screen.crtcs(), before);
}
