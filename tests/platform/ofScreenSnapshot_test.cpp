// Snapshot requests and their signal: SIGUSR1 asks for a picture once snapshots are on, and
// when another module watches it already, snapshots say they are written at exit only and leave
// that module's flag alone. Each case runs in a child: the signal is watched once per process.
#include "ofScreenSnapshot.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "ChildProcess.h"
#include "ofSignalHandler.h"

TEST(ScreenSnapshotTest, Sigusr1AsksForAPictureUnlessAnotherModuleWatchesIt) {
  const std::string path = "/tmp/ledglow-snapshot-test.png";  // named, never written
  for (const bool takenBefore : {false, true}) {
    const ChildResult result = runInChild([&] {
      ofInstallSignalHandlers();
      if (takenBefore) ofWatchSignal(SIGUSR1, "OtherModule");
      ofScreenSnapshot::setPath(path);
      ofScreenSnapshot::enable();
      raise(SIGUSR1);
      usleep(100 * 1000);  // a sanitizer may hold the signal back for a moment
      std::cout << "requested " << ofScreenSnapshot::requested() << "\n";
      std::cout << "other module's flag " << ofSignalArrived(SIGUSR1) << std::endl;
    });
    const std::string name = takenBefore ? "taken before" : "free";
    ASSERT_TRUE(result.exited) << name << "\n" << result.output;
    EXPECT_TRUE(result.has("[ofAppEGLWindow:notice] snapshots go to " + path +
                           (takenBefore ? " at exit" : " at exit and on SIGUSR1")))
        << name << "\n"
        << result.output;
    EXPECT_TRUE(result.has(takenBefore ? "requested 0" : "requested 1")) << name << result.output;
    EXPECT_TRUE(result.has(takenBefore ? "other module's flag 1" : "other module's flag 0"))
        << name << "\n"
        << result.output;
    EXPECT_EQ(result.has("[ofScreenSnapshot:error] cannot watch signal " + std::to_string(SIGUSR1) +
                         ": OtherModule watches it already"),
              takenBefore)
        << name << "\n"
        << result.output;
  }
}
