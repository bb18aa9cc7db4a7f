// ofEmergencyRestore: what the program changed outside itself (the terminal's modes, the
// console's keyboard mode, the screen's CRTC), put back on the paths that cannot run the normal
// teardown: a signal whose default action ends the process, a crash signal, an abort() raised by
// the process itself, the take-over of a main thread that stopped answering, and an exit that
// did not end in time (ofSignalHandler). An entry may also say what the teardown would have done
// and will not (a snapshot at exit).
//
// An entry is a plain function and a data pointer, both fixed when it is registered. The data is
// prepared in advance (a saved termios and its descriptor, a keyboard mode and its descriptor, a
// CRTC and a card descriptor opened beforehand), and the function does only async-signal-safe
// work with it (tcsetattr with TCSANOW, one ioctl): it may run inside a signal handler, on any
// thread, at any moment. The object owns its registration: when it dies or reset() is called the
// entry is removed, and once removed the function is never started again.
//
//   ofEmergencyRestore echoBack([](void* saved) {
//     tcsetattr(STDIN_FILENO, TCSANOW, static_cast<termios*>(saved));
//   }, &savedTerminal);
//
// Entries are registered and removed on the main thread. runAll() runs every registered entry
// once, most recent first; a second runAll() (two threads crashing at once) waits up to a second
// for the first to finish and runs nothing again.
// Limits: kCapacity entries at a time; beyond that registering logs an error and the change is
// not restored in an emergency.
#pragma once

class ofEmergencyRestore {
 public:
  using Action = void (*)(void* data);
  static constexpr int kCapacity = 16;

  ofEmergencyRestore() = default;
  ofEmergencyRestore(Action action, void* data);
  ~ofEmergencyRestore();

  ofEmergencyRestore(ofEmergencyRestore&& other) noexcept;
  ofEmergencyRestore& operator=(ofEmergencyRestore&& other) noexcept;
  ofEmergencyRestore(const ofEmergencyRestore&) = delete;
  ofEmergencyRestore& operator=(const ofEmergencyRestore&) = delete;

  bool registered() const { return slot >= 0; }
  // Removes the entry; if an emergency is running it right now, waits for it to return first,
  // so that the data may be freed afterwards.
  void reset();

  // Async-signal-safe.
  static void runAll();

 private:
  int slot = -1;  // index in the process-wide table, -1 when not registered
};
