#include "AddressSpaceLimit.h"

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Sanitizers.h"

namespace {

// VmSize from /proc/self/status, in bytes; 0 if it cannot be read.
std::size_t addressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmSize:") {
      std::size_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes * 1024;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

}  // namespace

bool canLimitAddressSpace() {
#ifdef LEDGLOW_TEST_ASAN
  return false;
#else
  return true;
#endif
}

bool limitAddressSpace(std::size_t budget) {
  const std::size_t inUse = addressSpaceInUse();
  if (!canLimitAddressSpace() || inUse == 0) return false;
  const rlimit limit{inUse + budget, inUse + budget};
  if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
  // Emulators (qemu-user) accept the limit without applying it: check that it holds.
  void* beyond = std::malloc(budget + (64u << 20));
  std::free(beyond);
  return beyond == nullptr;
}
