// PrivateMount: a small tmpfs over a folder, in a mount namespace of the calling process's own,
// for tests of a full file system. It changes the namespace of the process that calls it, so it
// is called in a child (ChildProcess) only. Needs CAP_SYS_ADMIN (root outside a restricted
// container); privateMountsAvailable() tells whether this machine allows it.
#pragma once

#include <string>

// Unshares the mount namespace, keeps mounts from propagating out, and mounts a tmpfs of
// `size` bytes over `folder`. False (with nothing mounted) where that is not allowed.
bool mountTinyTmpfs(const std::string& folder, long size);

// Whether mountTinyTmpfs works here (tried once, in a child).
bool privateMountsAvailable();
