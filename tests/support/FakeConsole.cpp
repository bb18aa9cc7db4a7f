/*
 * Creates two FIFOs in a temporary folder and starts the program under unshare, where that folder
 * is mounted as /dev/input. A test calls start(), waits until the program has opened the devices,
 * then calls openWriters() and sends events with writeEvent().
 */
#include "FakeConsole.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "ShippedProgram.h"

FakeConsole::FakeConsole() {
  mkdir((folder / "by-path").c_str(), 0755);
  keyboardPath = folder / "by-path/platform-fake-event-kbd";
  mousePath = folder / "by-path/platform-fake-event-mouse";
  mkfifo(keyboardPath.c_str(), 0644);
  mkfifo(mousePath.c_str(), 0644);
}

FakeConsole::~FakeConsole() {
  if (keyboard >= 0) close(keyboard);
  if (mouse >= 0) close(mouse);
}

bool FakeConsole::available() {
  // The check runs once per test process and its answer is cached.
  static const bool allowed = getuid() == 0 && system("unshare -m true >/dev/null 2>&1") == 0;
  return allowed;
}

std::unique_ptr<ChildProcess> FakeConsole::start(const std::vector<std::string>& environment,
                                                 const std::vector<std::string>& args) const {
  // The program's arguments follow the script as $1, $2...
  const std::string script =
      "ulimit -c 0 && mount -t tmpfs none /dev && mkdir /dev/input && mount --bind '" +
      folder.path() + "' /dev/input && exec '" + ledglowBinary() + "' \"$@\"";
  // "ledglow" becomes $0 of the script, so the test's args land in "$@" and exec hands them to the
  // program.
  std::vector<std::string> command = {"-m", "sh", "-c", script, "ledglow"};
  command.insert(command.end(), args.begin(), args.end());
  return std::make_unique<ChildProcess>("/usr/bin/unshare", command, environment, "",
                                        terminal.fd());
}

void FakeConsole::openWriters() {
  // With O_NONBLOCK, opening a FIFO for writing fails when nothing has it open for reading, and
  // the descriptor stays -1.
  keyboard = open(keyboardPath.c_str(), O_WRONLY | O_NONBLOCK);
  mouse = open(mousePath.c_str(), O_WRONLY | O_NONBLOCK);
}

bool FakeConsole::writeEvent(int fd, int type, int code, int value) const {
  input_event event = {};
  event.type = static_cast<__u16>(type);
  event.code = static_cast<__u16>(code);
  event.value = value;
  // A short write, or EAGAIN from a full FIFO, counts as failure; the zeroed event leaves its time
  // fields at 0.
  return write(fd, &event, sizeof(event)) == static_cast<ssize_t>(sizeof(event));
}
