// Guest: what the tests inside the test virtual machine share: where their pictures go, the
// host's monitor (keys, mouse, devices), the time a frame may take under emulation, and steps
// that wait.
//
// Every step that waits has a bound of its own and says on the console, as it begins, what it
// waits for and for how long ("ledglow-vm: step ..."): the host names the last step begun if the
// guest is ever timed out as a whole. A step whose bound passes fails the test at once, naming
// the step, its bound and what it saw (the end of the program's output), so that a hung step
// costs its bound, never the guest's whole time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ChildProcess.h"

// Frames of the LED shader take seconds under software emulation.
constexpr double kFrameSeconds = 120;
// A program's start until its display is ready, and its end after it was asked to end.
constexpr double kStartSeconds = 120;
constexpr double kEndSeconds = 120;

// Pictures go where the host keeps them after a failure.
std::string picturePath(const std::string& name);

// Hands `command` (sendkey, mouse_move, device_add ...) to the virtual machine's monitor; the
// caller waits for its effect.
void sendToMonitor(const std::string& command);

// Says on the console that the step `what` begins, with its bound.
void beginStep(const std::string& what, double seconds);
// The last lines of `output`, for a failure message.
std::string lastLines(const std::string& output, int count = 30);

// Waits up to `seconds` for `done`; the failure names the step and what `seen` says then.
::testing::AssertionResult waitStep(const std::string& what, double seconds,
                                    const std::function<bool()>& done,
                                    const std::function<std::string()>& seen);
// `text` in the child's output from `from` on.
::testing::AssertionResult outputStep(ChildProcess& child, const std::string& what,
                                      const std::string& text, double seconds = kStartSeconds,
                                      size_t from = 0);
// `frames` frames drawn from now on, each within `seconds` (a snapshot the program says it wrote
// after SIGUSR1).
::testing::AssertionResult frameStep(ChildProcess& child, int frames = 1,
                                     double seconds = kFrameSeconds);
// The child's end within `seconds`; past them it is killed, and the test fails naming the step.
ChildResult endStep(ChildProcess& child, const std::string& what, double seconds = kEndSeconds);
