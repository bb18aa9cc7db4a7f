/*
 * Writes the forced status to the vkms connector's sysfs file and sends a change uevent;
 * destruction restores "detect".
 */
#include "ForcedConnector.h"

#include <fstream>

ForcedConnector::ForcedConnector(const char* status) { force(status); }

ForcedConnector::~ForcedConnector() { force("detect"); }

void ForcedConnector::force(const char* status) {
  std::ofstream("/sys/class/drm/card0-Virtual-1/status") << status;
  std::ofstream("/sys/class/drm/card0/uevent") << "change";
}
