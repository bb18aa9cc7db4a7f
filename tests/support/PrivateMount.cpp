/*
 * Mounts a small tmpfs in a mount namespace of the calling process's own, and probes once whether
 * that is allowed. The probe runs in a child, so the test process's own namespace never changes.
 */
#include "PrivateMount.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "TempFolder.h"

bool mountTinyTmpfs(const std::string& folder, long size) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Makes every mount under / private, recursively, so the tmpfs mounted next stays inside this
  // namespace and does not show in the parent's.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(size);
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool privateMountsAvailable() {
  // The static is set once per process, so every later call gets the first probe's answer without
  // forking again.
  static const bool available = [] {
    TempFolder folder("ledglow_mount_probe");
    const ChildResult probe =
        runInChild([&] { _exit(mountTinyTmpfs(folder.path(), 4096) ? 0 : 1); });
    return probe.exited && probe.exitStatus == 0;
  }();
  return available;
}
