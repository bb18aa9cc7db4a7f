// ShippedProgram: what whole-program tests share when they run the built ledglow binary: its
// path, copies of it with data files of the test's choosing, the line that says its display is
// ready, frames proved by snapshots, and finding lines in what it wrote.
#pragma once

#include <string>
#include <vector>

#include "ChildProcess.h"

class TempFolder;

// The built program, with its data folder beside it.
const std::string& ledglowBinary();
// The shipped data folder in the source tree, ending in "/".
const std::string& ledglowSourceData();

// For installCopy: copy the shipped data file.
extern const char* const kShippedFile;
// A copy of the program in `folder` with data files of our choosing beside it (in folder/data):
// kShippedFile copies the shipped file, nullptr leaves the file out, anything else is written
// as its content. Returns the copy's path.
std::string installCopy(const TempFolder& folder, const char* vertex, const char* fragment);
// Logged once the application's framebuffer is ready: set-up is over and frames follow.
extern const char* const kLedglowReady;

// The environment of a run on the off-screen stand-in display, named so that a test never takes
// over a real screen, with `more` added ("NAME=value", or a bare "NAME" to remove it).
std::vector<std::string> offscreenEnvironment(std::vector<std::string> more = {});
// The same on the X server of DISPLAY.
std::vector<std::string> x11Environment(std::vector<std::string> more = {});

// Asks a program started with LEDGLOW_SNAPSHOT for a snapshot (SIGUSR1) and waits until it
// says it wrote one: a snapshot is written after a frame, so this proves that frames go on.
bool waitForAFrame(ChildProcess& child, double seconds = 60);

// The index of the first line from `from` on that contains `text`, or -1.
int lineContaining(const ChildResult& result, const std::string& text, int from = 0);
// Each marker is found in a line of its own, in this order (a gtest expectation).
void expectInOrder(const ChildResult& result, const std::vector<std::string>& markers);
// The paths matching a shell pattern, sorted; empty when none does.
std::vector<std::string> matchingPaths(const std::string& pattern);
// How many lines are exactly `line`.
int countLines(const ChildResult& result, const std::string& line);
