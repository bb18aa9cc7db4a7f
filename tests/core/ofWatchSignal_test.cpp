// Signals watched as flags: what a watched signal's disposition is, whichever comes first, the
// watch or the installation of the program's handlers, and which signals are refused. Each run
// is a forked child, since dispositions belong to the whole process; it reads them back with
// sigaction and raises the signal at itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ofSignalHandler.h"

namespace {

const char* const kOwner = "SignalTest";

struct sigaction dispositionOf(int sig) {
  struct sigaction current = {};
  sigaction(sig, nullptr, &current);
  return current;
}

// A handler that neither takes siginfo (the fatal and termination handlers do) nor is the
// default or ignored: the flag's.
bool hasFlagHandler(int sig) {
  const struct sigaction current = dispositionOf(sig);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler != SIG_DFL &&
         current.sa_handler != SIG_IGN;
}

bool hasFatalHandler(int sig) { return (dispositionOf(sig).sa_flags & SA_SIGINFO) != 0; }

// Raises `sig` and waits a while for its flag: a sanitizer may hold the signal back until the
// next call it intercepts.
bool arrivesAfterRaise(int sig) {
  raise(sig);
  for (int wait = 0; wait < 1000; wait++) {
    if (ofSignalArrived(sig)) return true;
    usleep(1000);
  }
  return false;
}

void onSomeoneElsesSignal(int) {}

}  // namespace

TEST(WatchSignal, AWatchedSignalKeepsItsFlagWhicheverComesFirst) {
  enum Order { kInstallThenWatch, kWatchThenInstall, kWatchOnly, kStartedIgnored };
  const struct {
    Order order;
    const char* name;
  } orders[] = {
      {kInstallThenWatch, "install, then watch"},
      {kWatchThenInstall, "watch, then install"},
      {kWatchOnly, "watch, handlers never installed"},
      {kStartedIgnored, "started ignored, install, then watch"},
  };
  // SIGUSR1 is dropped until watched, the others are fatal unless watched (the real-time ones
  // installed in a loop of their own).
  const int signals[] = {SIGUSR1, SIGRTMIN + 1, SIGRTMIN + 5, SIGUSR2};
  for (const auto& o : orders) {
    for (int sig : signals) {
      const std::string name = std::string(o.name) + ", signal " + std::to_string(sig);
      ChildResult result = runInChild([&] {
        if (o.order == kStartedIgnored) signal(sig, SIG_IGN);
        if (o.order != kWatchThenInstall && o.order != kWatchOnly) ofInstallSignalHandlers();
        if (o.order == kStartedIgnored) {
          std::cout << "still ignored " << (dispositionOf(sig).sa_handler == SIG_IGN) << "\n";
        }
        const bool watched = ofWatchSignal(sig, kOwner);
        if (o.order == kWatchThenInstall) ofInstallSignalHandlers();
        // A signal nobody watches shows whether the handlers went in.
        std::cout << "installed " << hasFatalHandler(SIGALRM) << "\n"
                  << "watched " << watched << "\n"
                  << "flag handler " << hasFlagHandler(sig) << "\n";
        std::cout << "arrived " << arrivesAfterRaise(sig) << "\n";
        std::cout << "arrived again " << ofSignalArrived(sig) << std::endl;
      });
      ASSERT_TRUE(result.exited) << name << ": killed by " << result.termSignal << "\n"
                                 << result.output;
      EXPECT_EQ(result.exitStatus, 0) << name;
      std::vector<std::string> expected = {"watched 1", "flag handler 1", "arrived 1",
                                           "arrived again 0"};
      expected.push_back(o.order == kWatchOnly ? "installed 0" : "installed 1");
      if (o.order == kStartedIgnored) expected.push_back("still ignored 1");
      for (const std::string& line : expected) {
        EXPECT_TRUE(result.has(line)) << name << ": no line \"" << line << "\"\n" << result.output;
      }
    }
  }
}

TEST(WatchSignal, ATakenSignalIsRefusedWithALineAndLeftAsItWas) {
  enum Taker { kNobody, kFirstWatcher, kSomeoneElse };
  struct Case {
    int sig;
    Taker takenBy;
    std::string reason;
  };
  const Case cases[] = {
      {SIGTERM, kNobody, "it ends the program in order"},
      {SIGINT, kNobody, "it ends the program in order"},
      {SIGSEGV, kNobody, "it reports a fault"},
      {SIGKILL, kNobody, "it cannot be caught"},
      {0, kNobody, "there is no such signal"},
      {NSIG, kNobody, "there is no such signal"},
      {SIGRTMIN + 4, kFirstWatcher, "FirstWatcher watches it already"},
      {SIGUSR1, kFirstWatcher, "FirstWatcher watches it already"},
      {SIGUSR2, kSomeoneElse, "another handler is installed for it"},
  };
  for (const Case& c : cases) {
    for (const bool installFirst : {true, false}) {
      const std::string name = "signal " + std::to_string(c.sig) +
                               (installFirst ? ", handlers installed first" : ", installed after");
      ChildResult result = runInChild([&] {
        if (installFirst) ofInstallSignalHandlers();
        if (c.takenBy == kFirstWatcher) ofWatchSignal(c.sig, "FirstWatcher");
        if (c.takenBy == kSomeoneElse) signal(c.sig, onSomeoneElsesSignal);
        struct sigaction before = {}, after = {};
        const int beforeRead = sigaction(c.sig, nullptr, &before);
        std::cout << "watched " << ofWatchSignal(c.sig, kOwner) << std::endl;
        const int afterRead = sigaction(c.sig, nullptr, &after);
        std::cout << "left as it was "
                  << (beforeRead == afterRead && before.sa_handler == after.sa_handler &&
                      before.sa_flags == after.sa_flags)
                  << std::endl;
        if (!installFirst) ofInstallSignalHandlers();
        // The first watcher keeps its flag.
        if (c.takenBy == kFirstWatcher) std::cout << "arrived " << arrivesAfterRaise(c.sig) << "\n";
      });
      ASSERT_TRUE(result.exited) << name << "\n" << result.output;
      EXPECT_EQ(result.exitStatus, 0) << name;
      EXPECT_TRUE(result.has("watched 0")) << name << "\n" << result.output;
      EXPECT_TRUE(result.has("left as it was 1")) << name << "\n" << result.output;
      const std::string line = "[" + std::string(kOwner) + ":error] cannot watch signal " +
                               std::to_string(c.sig) + ": " + c.reason;
      EXPECT_TRUE(result.has(line)) << name << ": no line \"" << line << "\"\n" << result.output;
      EXPECT_EQ(result.has("arrived 1"), c.takenBy == kFirstWatcher) << name << result.output;
    }
  }
}
