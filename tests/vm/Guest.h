// Guest: what the tests inside the test virtual machine share: where their pictures go, the
// host's monitor (keys, mouse, devices) and the time a frame may take under emulation.
#pragma once

#include <string>

// Frames of the LED shader take seconds under software emulation.
constexpr double kFrameSeconds = 120;

// Pictures go where the host keeps them after a failure.
std::string picturePath(const std::string& name);

// Hands `command` (sendkey, mouse_move, device_add ...) to the virtual machine's monitor; the
// caller waits for its effect.
void sendToMonitor(const std::string& command);
