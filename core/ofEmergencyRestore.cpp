#include "ofEmergencyRestore.h"

#include <time.h>

#include <atomic>

#include "ofLog.h"

namespace {

// A slot goes Free -> Armed (registered) -> Running -> Done (an emergency ran it) -> Free
// (removed); removing an Armed slot makes it Free at once, so it can no longer be started.
enum SlotState : int { kFree, kArmed, kRunning, kDone };

struct Slot {
  std::atomic<int> state{kFree};
  // Written while the slot is Free, read only after its state moved from Armed to Running.
  ofEmergencyRestore::Action action = nullptr;
  void* data = nullptr;
};

// Plain static storage: nothing to construct or destroy, usable from a handler at any moment.
Slot slots[ofEmergencyRestore::kCapacity];
// Entries are appended at this index, so that the table's order is the registration order;
// removing the last entries moves it back down.
std::atomic<int> slotsInUse{0};

enum RunState : int { kNeverRun, kRunningAll, kFinished };
std::atomic<int> runState{kNeverRun};

void sleepOneMillisecond() {
  const timespec oneMillisecond = {0, 1000000};
  nanosleep(&oneMillisecond, nullptr);  // async-signal-safe, unlike the C++ sleeps
}

// Waits, up to a second, while `busy` holds: an emergency on another thread is ending the
// process, and what it is doing must be left to finish.
template <class Condition>
void waitWhile(Condition busy) {
  for (int waited = 0; waited < 1000 && busy(); waited++) sleepOneMillisecond();
}

}  // namespace

ofEmergencyRestore::ofEmergencyRestore(Action action, void* data) {
  const int index = slotsInUse.load();
  if (index >= kCapacity) {
    ofLogError("ofEmergencyRestore") << "all " << kCapacity
                                     << " entries are in use: this change is not put back if "
                                        "the program is killed";
    return;
  }
  slots[index].action = action;
  slots[index].data = data;
  slots[index].state.store(kArmed, std::memory_order_release);
  slotsInUse.store(index + 1);
  slot = index;
}

ofEmergencyRestore::~ofEmergencyRestore() { reset(); }

ofEmergencyRestore::ofEmergencyRestore(ofEmergencyRestore&& other) noexcept : slot(other.slot) {
  other.slot = -1;
}

ofEmergencyRestore& ofEmergencyRestore::operator=(ofEmergencyRestore&& other) noexcept {
  if (this != &other) {
    reset();
    slot = other.slot;
    other.slot = -1;
  }
  return *this;
}

void ofEmergencyRestore::reset() {
  if (slot < 0) return;
  Slot& mine = slots[slot];
  int armed = kArmed;
  if (!mine.state.compare_exchange_strong(armed, kFree)) {
    waitWhile([&] { return mine.state.load() == kRunning; });
    mine.state.store(kFree);
  }
  slot = -1;
  int inUse = slotsInUse.load();
  while (inUse > 0 && slots[inUse - 1].state.load() == kFree) inUse--;
  slotsInUse.store(inUse);
}

void ofEmergencyRestore::runAll() {
  int neverRun = kNeverRun;
  if (!runState.compare_exchange_strong(neverRun, kRunningAll)) {
    waitWhile([] { return runState.load() == kRunningAll; });
    return;
  }
  for (int index = slotsInUse.load() - 1; index >= 0; index--) {
    Slot& entry = slots[index];
    int armed = kArmed;
    if (!entry.state.compare_exchange_strong(armed, kRunning, std::memory_order_acquire)) continue;
    entry.action(entry.data);
    entry.state.store(kDone);
  }
  runState.store(kFinished);
}
