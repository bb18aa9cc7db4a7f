// ForcedConnector: vkms's only connector (Virtual-1 on card0) forced off or on through its sysfs
// `status` attribute, as a display switched off or unplugged and plugged in again, for the tests
// of displays that come and go. Each change is followed by the change event a display driver
// sends on a hotplug (vkms sends none when forced). Back to what the driver detects when the
// object goes. Limits: vkms's card0 only; needs root.
#pragma once

class ForcedConnector {
 public:
  // `status`: "off" or "on".
  explicit ForcedConnector(const char* status);
  ~ForcedConnector();
  void force(const char* status);

  ForcedConnector(const ForcedConnector&) = delete;
  ForcedConnector& operator=(const ForcedConnector&) = delete;
};
