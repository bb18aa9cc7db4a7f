// Choosing the display layer, without EGL (the bring-up is the test's): for each situation
// (DISPLAY set, unset or naming no server; the folder of DRM cards missing, holding a file that
// is no card, or a card the user may not open; LEDGLOW_DISPLAY), the layer taken or the outcome,
// and the lines that say why.
#include "ofNativeLayers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LogCapture.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "X11TestLock.h"

namespace {

using Outcome = ofNativeLayers::Outcome;

// Holds one choice's results together with everything logged during it, so tests can search the
// text for expected lines.
struct Chosen {
  Outcome outcome;
  std::string layer;  // describe() of the layer taken, "" when none
  std::string log;
};

// The lambda stands in for EGL bring-up and returns eglWorks for every layer tried, so the test
// decides success without a GPU. log.text() is read while the capture is still alive, so only this
// choice's lines are kept.
Chosen choose(const std::string& name, const ofNativeLayers::Request& request,
              bool eglWorks = true) {
  LogCapture log;
  ofNativeLayers::Choice choice =
      ofNativeLayers::choose(name, request, [eglWorks](ofNativeLayer&) { return eglWorks; });
  // The layer pointer is null when nothing was taken, hence the empty string.
  return {choice.outcome, choice.layer ? choice.layer->describe() : "", log.text()};
}

class NativeLayersTest : public ::testing::Test {
 protected:
  // A stop on ASSERT ends SetUp before the folder is written.
  void SetUp() override {
    ASSERT_TRUE(cards.ok());
    // card0 is a plain text file: a card name in the folder that is no mode-setting device.
    cards.write("card0", "not a device\n");
    request.common.width = 64;
    request.common.height = 48;
    // dri points card lookups at the temporary folder rather than the machine's own.
    request.kms.dri = cards.path();
  }

  // Members are built in declaration order, so the lock is held before the folder exists and for
  // the whole test.
  X11TestLock alone;  // a real X window may open, if only for a moment
  TempFolder cards{"ledglow_dri"};
  ofNativeLayers::Request request;
};

}  // namespace

TEST_F(NativeLayersTest, AutoTakesTheFirstLayerThatWorksAndSaysWhyTheOthersWerePassedOver) {
  const std::string notACard = cards / "card0";
  struct Case {
    const char* display;
    bool x11Wanted;
    std::string dri;
    std::string layer;
    std::vector<std::string> lines;
  };
  // DISPLAY as the test run started, read before any case changes it. It is empty when unset.
  const std::string xvfb = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  // Case by case: a missing folder gives "no DRM device". The file card0 is rejected as no
  // mode-setting device. DISPLAY set while X11 is not wanted skips X11. X11 wanted on :97, which
  // names no server, logs two errors before falling back.
  std::vector<Case> cases = {
      {nullptr,
       false,
       cards / "missing",
       "off-screen stand-in",
       {"[ofAppEGLWindow:notice] display layer: off-screen stand-in (DISPLAY not set; no DRM "
        "device in " +
        cards / "missing)"}},
      {nullptr,
       false,
       cards.path(),
       "off-screen stand-in",
       {"display layer: off-screen stand-in (DISPLAY not set; " + notACard +
        ": not a mode-setting device)"}},
      {":97",
       false,
       cards.path(),
       "off-screen stand-in",
       {"display layer: off-screen stand-in (X11 not asked for; " + notACard +
        ": not a mode-setting device)"}},
      {":97",
       true,
       cards.path(),
       "off-screen stand-in",
       {"[ofAppEGLWindow:error] Unable to open X display.",
        "[ofAppEGLWindow:error] X11 failed; trying the console display",
        "display layer: off-screen stand-in (X11 failed; " + notACard}},
  };
  // The real-server case is added only when a DISPLAY was set. Its line ends in a newline, so no
  // reason follows the layer name.
  if (!xvfb.empty()) {
    cases.push_back({xvfb.c_str(),
                     true,
                     cards.path(),
                     "X11 on DISPLAY " + xvfb,
                     {"[ofAppEGLWindow:notice] display layer: X11 on DISPLAY " + xvfb + "\n"}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    // nullptr unsets DISPLAY, which the "DISPLAY not set" messages of the first cases depend on.
    ScopedEnvironment display("DISPLAY", c.display);
    request.common.x11Wanted = c.x11Wanted;
    // request is a fixture member reused across cases, so each field a case relies on is set on
    // every pass.
    request.kms.dri = c.dri;
    const Chosen chosen = choose("auto", request);
    EXPECT_EQ(chosen.outcome, Outcome::Taken);
    EXPECT_EQ(chosen.layer, c.layer);
    // Each expected line is searched as a substring, so a line given without its
    // "[ofAppEGLWindow:notice]" prefix still matches.
    for (const std::string& line : c.lines) {
      EXPECT_NE(chosen.log.find(line), std::string::npos) << chosen.log;
    }
  }
}

TEST_F(NativeLayersTest, AFailedEglSetUpPassesTheLayerOverAndNoLayerAtAllIsSaid) {
  ScopedEnvironment display("DISPLAY", nullptr);
  // With eglWorks false every layer's set-up fails, off-screen included. The error lists each
  // layer's reason in the order tried.
  const Chosen chosen = choose("auto", request, false);
  EXPECT_EQ(chosen.outcome, Outcome::NoneWorked);
  EXPECT_EQ(chosen.layer, "");
  EXPECT_NE(chosen.log.find("[ofAppEGLWindow:error] no display layer could be set up (DISPLAY not "
                            "set; " +
                            cards / "card0: not a mode-setting device; off-screen stand-in: EGL "
                                    "set-up failed)"),
            std::string::npos)
      << chosen.log;
  // No success line may appear once nothing worked.
  EXPECT_EQ(chosen.log.find("display layer:"), std::string::npos) << chosen.log;
}

TEST_F(NativeLayersTest, ANamedLayerIsTakenOrItIsAnErrorNeverAnotherLayer) {
  struct Case {
    std::string name;
    Outcome outcome;
    std::string layer;
    std::string line;
  };
  const Case cases[] = {
      {"offscreen", Outcome::Taken, "off-screen stand-in",
       "[ofAppEGLWindow:notice] display layer: off-screen stand-in (LEDGLOW_DISPLAY=offscreen)"},
      {"kms", Outcome::CannotRun, "",
       "[ofAppEGLWindow:error] display layer kms (LEDGLOW_DISPLAY) cannot run: " + cards / "card0" +
           ": not a mode-setting device"},
      {"x11", Outcome::CannotRun, "",
       "[ofAppEGLWindow:error] display layer x11 (LEDGLOW_DISPLAY) cannot run: X11 failed"},
      {"videocore", Outcome::CannotRun, "",
       "[ofAppEGLWindow:error] display layer videocore (LEDGLOW_DISPLAY) cannot run: this build "
       "has no VideoCore host library (bcm_host)"},
      {"vga", Outcome::UnknownName, "",
       "[ofAppEGLWindow:error] LEDGLOW_DISPLAY=vga is not a display layer (auto, videocore, x11, "
       "kms, offscreen)"},
  };
  // :97 names no server, so the x11 case fails.
  ScopedEnvironment display("DISPLAY", ":97");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    request.common.x11Wanted = true;  // a name wins over the window's preference
    const Chosen chosen = choose(c.name, request);
    EXPECT_EQ(chosen.outcome, c.outcome);
    EXPECT_EQ(chosen.layer, c.layer);
    EXPECT_NE(chosen.log.find(c.line), std::string::npos) << chosen.log;
    EXPECT_EQ(chosen.log.find("off-screen stand-in (") == std::string::npos, c.name != "offscreen")
        << "fell back: " << chosen.log;
  }
}

// A card that is there but may not be opened is display hardware that cannot be used: an error
// with the remedy, not an invisible display.
TEST_F(NativeLayersTest, ACardTheUserMayNotOpenEndsTheChoiceWithTheRemedy) {
  // The folder stays listable, but card0 gets mode 0 so opening it fails with a permission error
  // rather than "no such card".
  ASSERT_EQ(chmod(cards.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((cards / "card0").c_str(), 0), 0);
  // setuid and unsetenv change the whole process, so they run in a child. The exit status carries
  // the verdict and the printed log comes back in result.output.
  const ChildResult result = runInChild([this] {
    // Exit status 3 marks a failed setuid and reads as a failure below.
    if (getuid() == 0 && setuid(65534) != 0) _exit(3);  // root may open anything
    unsetenv("DISPLAY");
    const Chosen chosen = choose("auto", request);
    std::printf("%s", chosen.log.c_str());
    // _exit does not flush stdio, so the log is flushed by hand first.
    std::fflush(stdout);
    _exit(chosen.outcome == Outcome::CannotRun && chosen.layer.empty() ? 0 : 1);
  });
  // Asserted first so that exitStatus is only read for a child that exited.
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_TRUE(result.has("[ofAppEGLWindow:error] cannot use the display: " + cards / "card0" +
                         ": Permission denied; add the user to the video group (and log in "
                         "again), or run as root"))
      << result.output;
  EXPECT_EQ(result.output.find("display layer:"), std::string::npos) << result.output;
}

// Without a name the choice reads LEDGLOW_DISPLAY; a card or a connector asked for means the
// console display, named (no fallback), and beside another layer's name it is a bad request.
TEST_F(NativeLayersTest, LedglowDisplayNamesTheLayerAndACardOrConnectorMeansTheConsoleDisplay) {
  // The expected error names the missing card7 and lists the cards that do exist.
  const std::string consoleDisplay =
      "[ofAppEGLWindow:error] display layer kms (LEDGLOW_DISPLAY) cannot run: " + cards / "card7" +
      ": no such card; cards: " + cards / "card0";
  struct Case {
    const char* variable;  // LEDGLOW_DISPLAY
    std::string device;
    std::string connector;
    bool mirror;
    Outcome outcome;
    std::string line;
  };
  // An unset or empty LEDGLOW_DISPLAY both act as auto. A device with no variable, auto or kms is
  // always routed to kms and fails on card7. A device or connector beside x11 or offscreen is a
  // bad request, and mirror joins the list of options named.
  const Case cases[] = {
      {nullptr, "", "", false, Outcome::Taken,
       "display layer: off-screen stand-in (DISPLAY not set; "},
      {"", "", "", false, Outcome::Taken, "display layer: off-screen stand-in (DISPLAY not set; "},
      {"offscreen", "", "", false, Outcome::Taken,
       "display layer: off-screen stand-in (LEDGLOW_DISPLAY=offscreen)"},
      {nullptr, cards / "card7", "", false, Outcome::InvalidRequest, consoleDisplay},
      {"auto", cards / "card7", "", false, Outcome::InvalidRequest, consoleDisplay},
      {"kms", cards / "card7", "", false, Outcome::InvalidRequest, consoleDisplay},
      {"x11", "", "HDMI-A-1", false, Outcome::InvalidRequest,
       "[ofAppEGLWindow:error] --device and --connector are for the console display, not "
       "LEDGLOW_DISPLAY=x11"},
      {"offscreen", cards / "card0", "", false, Outcome::InvalidRequest,
       "[ofAppEGLWindow:error] --device and --connector are for the console display, not "
       "LEDGLOW_DISPLAY=offscreen"},
      {"x11", "", "HDMI-A-1,HDMI-A-2", false, Outcome::InvalidRequest,
       "[ofAppEGLWindow:error] --device and --connector are for the console display, not "
       "LEDGLOW_DISPLAY=x11"},
      {"offscreen", "", "HDMI-A-1,HDMI-A-2", true, Outcome::InvalidRequest,
       "[ofAppEGLWindow:error] --device, --connector and --mirror are for the console display, "
       "not LEDGLOW_DISPLAY=offscreen"},
  };
  ScopedEnvironment display("DISPLAY", nullptr);
  for (const Case& c : cases) {
    // "(unset)" tells a null variable from an empty one in the trace.
    SCOPED_TRACE(std::string(c.variable ? c.variable : "(unset)") + " " + c.device + c.connector);
    ScopedEnvironment variable("LEDGLOW_DISPLAY", c.variable);
    request.kms.device = c.device;
    request.kms.connector = c.connector;
    request.kms.mirror = c.mirror;
    // An empty name leaves the choice to LEDGLOW_DISPLAY.
    const Chosen chosen = choose("", request);
    EXPECT_EQ(chosen.outcome, c.outcome);
    EXPECT_NE(chosen.log.find(c.line), std::string::npos) << chosen.log;
    // The off-screen reason may appear only when a layer was taken. Every error case must end
    // without falling back.
    EXPECT_EQ(chosen.log.find("off-screen stand-in (") == std::string::npos,
              c.outcome != Outcome::Taken)
        << "fell back: " << chosen.log;
  }
}
