#include "Guest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

std::string picturePath(const std::string& name) {
  const char* results = std::getenv("LEDGLOW_VM_RESULTS");
  return (results ? std::string(results) + "/" : testing::TempDir()) + name;
}

// The host reads the console and passes a line "ledglow-vm: monitor <command>" on.
void sendToMonitor(const std::string& command) {
  std::printf("\nledglow-vm: monitor %s\n", command.c_str());
  std::fflush(stdout);
}
