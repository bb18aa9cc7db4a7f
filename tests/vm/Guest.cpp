#include "Guest.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Pictures go under LEDGLOW_VM_RESULTS when it is set. Otherwise they go under gtest's TempDir,
// which already ends in a separator.
std::string picturePath(const std::string& name) {
  const char* results = std::getenv("LEDGLOW_VM_RESULTS");
  return (results ? std::string(results) + "/" : testing::TempDir()) + name;
}

// The host reads the console and passes a line "ledglow-vm: monitor <command>" on.
void sendToMonitor(const std::string& command) {
  // The leading newline starts the marker on a line of its own even when earlier output ended
  // mid-line. The flush lets the host see it at once.
  std::printf("\nledglow-vm: monitor %s\n", command.c_str());
  std::fflush(stdout);
}

void beginStep(const std::string& what, double seconds) {
  std::printf("\nledglow-vm: step %s (up to %.0f s)\n", what.c_str(), seconds);
  std::fflush(stdout);
}

// Walks back over `count` newlines. For "a\nb\nc\n" with count 2, the first newline found is the
// final one, so the result is "...\nc\n". When the output has fewer newlines than `count`, it is
// returned whole, with no "...".
std::string lastLines(const std::string& output, int count) {
  size_t from = output.size();
  for (int lines = 0; lines < count; lines++) {
    if (from == 0) return output;
    const size_t newline = output.rfind('\n', from - 1);
    if (newline == std::string::npos) return output;
    from = newline;
  }
  return "...\n" + output.substr(from + 1);
}

namespace {

constexpr double kSnapshotAskSeconds = 10;

::testing::AssertionResult notDone(const std::string& what, double seconds,
                                   const std::string& seen) {
  return ::testing::AssertionFailure()
         << "step \"" << what << "\" not done within " << seconds << " s; it saw:\n"
         << lastLines(seen);
}

}  // namespace

::testing::AssertionResult waitStep(const std::string& what, double seconds,
                                    const std::function<bool()>& done,
                                    const std::function<std::string()>& seen) {
  // Shared by the test's steps: each one first announces itself on the console with its bound, and
  // any failure is reported through notDone with the tail of what was seen.
  beginStep(what, seconds);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    // `done` is checked before the deadline, so a condition already met counts even when late.
    // `seen` is asked only on failure.
    if (std::chrono::steady_clock::now() > deadline) return notDone(what, seconds, seen());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult outputStep(ChildProcess& child, const std::string& what,
                                      const std::string& text, double seconds, size_t from) {
  beginStep(what, seconds);
  if (child.waitForOutput(text, seconds, from)) return ::testing::AssertionSuccess();
  // `from` keeps text that appeared before that position from counting.
  return notDone(what + " (\"" + text + "\")", seconds, lastLines(child.output()));
}

::testing::AssertionResult frameStep(ChildProcess& child, int frames, double seconds) {
  for (int frame = 1; frame <= frames; frame++) {
    const std::string what = "frame " + std::to_string(frame) + " of " + std::to_string(frames) +
                             " drawn and written (SIGUSR1)";
    beginStep(what, seconds);
    // Only output after this point counts, so the "snapshot written" of an earlier frame cannot
    // satisfy this one.
    const size_t before = child.output().size();
    // Asked again now and then: a request that comes before the program watches SIGUSR1 (while
    // it still sets up) is dropped.
    bool written = false;
    // SIGUSR1 is sent every 10 s until the bound runs out, and each wait is cut to what remains.
    // For 25 s the waits are 10, 10 and 5 s.
    for (double waited = 0; !written && waited < seconds; waited += kSnapshotAskSeconds) {
      child.signal(SIGUSR1);
      written = child.waitForOutput("snapshot written",
                                    std::min(kSnapshotAskSeconds, seconds - waited), before);
    }
    if (!written) return notDone(what, seconds, lastLines(child.output()));
  }
  return ::testing::AssertionSuccess();
}

ChildResult endStep(ChildProcess& child, const std::string& what, double seconds) {
  beginStep(what, seconds);
  const ChildResult result = child.finish(seconds);
  // The failure does not stop the test, and the result is still returned so the caller can inspect
  // it.
  if (result.timedOut) ADD_FAILURE() << notDone(what, seconds, lastLines(result.output)).message();
  return result;
}
