// The console display run as its systemd unit runs it (packaging/ledglow.service): not as root
// but as a user without an account (DynamicUser=yes) in the groups video, input and render
// (SupplementaryGroups=), with tty1 as standard input, handed to that user (TTYPath=,
// StandardInput=tty). Inside the test virtual machine the display card, the input devices and
// tty1 have the owners and modes that the kernel and udev's rules give them on a real system.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Guest.h"
#include "GuestTerminal.h"
#include "Picture.h"
#include "ShippedProgram.h"
#include "TempFolder.h"

namespace {

constexpr uid_t kServiceUser = 61234;  // in systemd's range for dynamic users; no account

gid_t groupNamed(const char* name) {
  const group* found = getgrnam(name);
  return found != nullptr ? found->gr_gid : static_cast<gid_t>(-1);
}

// The shipped program as the unit starts it, in `groups`, for three frames (the LEDs show from the
// second on).
ChildResult runAsTheService(const std::vector<gid_t>& groups, const std::string& snapshot) {
  ChildProcess child([&] {
    if (!GuestTerminal::becomeControllingTerminal("/dev/tty1") ||
        fchown(STDIN_FILENO, kServiceUser, static_cast<gid_t>(-1)) != 0) {
      std::perror("tty1");
      _exit(90);
    }
    if (setgroups(groups.size(), groups.data()) != 0 || setgid(kServiceUser) != 0 ||
        setuid(kServiceUser) != 0) {
      std::perror("service user");
      _exit(91);
    }
    setenv("LEDGLOW_DISPLAY", "kms", 1);
    unsetenv("DISPLAY");
    execl(ledglowBinary().c_str(), "ledglow", "--frames", "3", "--snapshot", snapshot.c_str(),
          static_cast<char*>(nullptr));
    std::perror("exec");
    _exit(92);
  });
  return endStep(child, "three frames drawn as the service's user", 600);
}

}  // namespace

TEST(LedglowService, TheUnitsUserAndGroupsOpenTheCardTheInputDevicesAndTty1) {
  const std::vector<gid_t> groups = {groupNamed("video"), groupNamed("input"),
                                     groupNamed("render")};
  for (gid_t gid : groups) ASSERT_NE(gid, static_cast<gid_t>(-1)) << "a group is missing";
  TempFolder folder("ledglow_service");
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  struct stat tty1 = {};
  ASSERT_EQ(stat("/dev/tty1", &tty1), 0);
  GuestTerminal console(1);
  beginStep("tty1 is shown", 10);
  ASSERT_TRUE(console.show(10)) << "tty1 was not shown";
  const GuestTerminal::Modes modes = console.modes();

  const std::string snapshot = folder / "service.png";
  const ChildResult result = runAsTheService(groups, snapshot);
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  // The terminal is the service's own: its keyboard muted while it runs, and given back.
  EXPECT_GE(lineContaining(result, "[ofVirtualTerminal:notice] the console's keyboard is muted"), 0)
      << result.output;
  EXPECT_EQ(console.modes(), modes);
  EXPECT_GE(lineContaining(result, "display layer: KMS on /dev/dri/card0"), 0) << result.output;
  EXPECT_GE(lineContaining(result, "setupKeyboard() : keyboard device name = "), 0);
  EXPECT_GE(lineContaining(result, "setupMouse() : mouse device name = "), 0);
  EXPECT_EQ(lineContaining(result, "denied"), -1) << result.output;
  expectLedPicture(loadPng(snapshot));

  // Without the groups the card is refused, and the error says what to do.
  const ChildResult refused = runAsTheService({}, folder / "refused.png");
  ASSERT_TRUE(refused.exited) << refused.output;
  EXPECT_EQ(refused.exitStatus, 1) << refused.output;
  EXPECT_GE(lineContaining(refused,
                           "/dev/dri/card0: Permission denied; add the user to the "
                           "video group"),
            0)
      << refused.output;

  EXPECT_EQ(chown("/dev/tty1", tty1.st_uid, tty1.st_gid), 0);
}
