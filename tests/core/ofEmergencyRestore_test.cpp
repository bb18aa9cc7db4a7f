#include "ofEmergencyRestore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "LogCapture.h"

// Running the entries happens once per process: every test runs in a child of its own.

namespace {

// An action as restores are written: async-signal-safe, with data fixed at registration.
void say(void* word) {
  const char* text = static_cast<const char*>(word);
  ssize_t ignored = write(STDOUT_FILENO, text, strlen(text));
  (void)ignored;
}

void* text(const char* line) { return const_cast<char*>(line); }

}  // namespace

TEST(EmergencyRestore, RunsEachRegisteredEntryOnceMostRecentFirst) {
  ChildResult result = runInChild([] {
    ofEmergencyRestore first(say, text("first\n"));
    ofEmergencyRestore second(say, text("second\n"));
    ofEmergencyRestore third(say, text("third\n"));
    second.reset();  // removed: never runs
    // Registered after third, although second's place is free: the order is the registration's.
    ofEmergencyRestore fourth(say, text("fourth\n"));
    ofEmergencyRestore moved;
    {
      ofEmergencyRestore original(say, text("moved\n"));
      moved = std::move(original);  // the entry outlives the object it was registered with
    }
    ofEmergencyRestore::runAll();
    ofEmergencyRestore::runAll();  // nothing runs twice
    say(text("end\n"));
  });
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.lines(), (std::vector<std::string>{"moved", "fourth", "third", "first", "end"}));
}

TEST(EmergencyRestore, AFullTableSaysSoAndTheRestStillRuns) {
  ChildResult result = runInChild([] {
    LogCapture log;
    std::vector<ofEmergencyRestore> entries;
    for (int i = 0; i < ofEmergencyRestore::kCapacity; i++) entries.emplace_back(say, text("x"));
    ofEmergencyRestore oneTooMany(say, text("one too many\n"));
    std::cout << (oneTooMany.registered() ? "registered" : "not registered") << "\n"
              << log.text() << std::flush;
    entries.pop_back();  // a place again
    ofEmergencyRestore last(say, text("last\n"));
    ofEmergencyRestore::runAll();
  });
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_TRUE(result.has("not registered")) << result.output;
  EXPECT_TRUE(
      result.has("[ofEmergencyRestore:error] all 16 entries are in use: this change is "
                 "not put back if the program is killed"))
      << result.output;
  EXPECT_FALSE(result.has("one too many"));
  // The most recent first, then the fifteen left of the full table.
  const std::string ran = "last\n" + std::string(ofEmergencyRestore::kCapacity - 1, 'x');
  EXPECT_EQ(result.output.substr(result.output.size() - ran.size()), ran) << result.output;
}

TEST(EmergencyRestore, RemovingAnEntryThatIsRunningWaitsForItToReturn) {
  // Its data may be freed once reset() returns, so the action must be done with it by then.
  ChildResult result = runInChild([] {
    struct Slow {
      std::atomic<bool> started{false};
      std::atomic<bool> finished{false};
    };
    static Slow slow;
    ofEmergencyRestore entry(
        [](void* data) {
          Slow& state = *static_cast<Slow*>(data);
          state.started = true;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          state.finished = true;
        },
        &slow);
    std::thread emergency(ofEmergencyRestore::runAll);
    while (!slow.started) std::this_thread::yield();
    entry.reset();
    std::cout << (slow.finished ? "finished before reset returned" : "still running") << std::endl;
    emergency.join();
  });
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_TRUE(result.has("finished before reset returned")) << result.output;
}
