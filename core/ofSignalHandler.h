// ofSignalHandler: orderly exit on SIGTERM, SIGQUIT, SIGINT, SIGHUP and SIGABRT.
//
// The handler itself only records the signal (async-signal-safe). The main thread performs
// the exit at the top of its next frame-loop iteration: the line
// "[ofAppRunner:verbose] sighandler : Signal handled N", then exitApp(), whose exit callbacks
// tear the window down on the thread that owns GL. A watcher thread covers the places the
// main thread never reaches: a loop that never starts, a main thread stuck in a blocking call,
// and abort(), whose SIGABRT would kill the process as soon as the handler returned (the
// handler parks that thread instead). When the main thread has not polled for a grace period,
// the watcher interrupts it with a private real-time signal whose handler performs the same
// steps there; only if that cannot run either does the watcher perform them itself.
// A second signal only logs its line.
#pragma once

// Installs the handlers and starts the watcher; called once by ofRunApp.
void ofInstallSignalHandlers();

// Main thread, top of every frame-loop iteration: handles the signals recorded since the last
// call. Costs one atomic load when there are none.
void ofHandlePendingSignals();
