// ofStandardDescriptors: standard input, output and error open before anything else opens a
// descriptor. A program started with one of them closed (`ledglow >&-`, a careless supervisor)
// would otherwise hand that number to the next file it opens, and the console lines or the
// terminal settings meant for it would go to that file or pipe instead. Like a daemon, the
// program opens /dev/null in its place: what goes there is lost, nothing else is touched.
// Uses only system calls: safe to call before the C++ run-time is initialised.
// Limits: where /dev/null cannot be opened (a chroot without it) the descriptor stays closed.
#pragma once

// Opens /dev/null on each of 0, 1 and 2 that is closed (0 for reading, 1 and 2 for writing).
void ofOpenStandardDescriptors();
