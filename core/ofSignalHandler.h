// ofSignalHandler: orderly exit on SIGTERM, SIGQUIT, SIGINT, SIGHUP and SIGABRT.
//
// The handler itself only records the signal (async-signal-safe). The main thread performs
// the exit at the top of its next frame-loop iteration: the line
// "[ofAppRunner:verbose] sighandler : Signal handled N", then exitApp(), whose exit callbacks
// tear the window down on the thread that owns GL. A watcher thread covers the places the
// main thread never reaches in time: a signal before the loop whose start never comes, a main
// thread stuck in a blocking call, and abort(), whose SIGABRT would otherwise kill the process
// as soon as the handler returned. After a grace period it performs the same steps itself.
// A second signal only logs its line.
#pragma once

// Installs the handlers and starts the watcher; called once by ofRunApp.
void ofInstallSignalHandlers();

// Main thread, top of every frame-loop iteration: handles the signals recorded since the last
// call. Costs one atomic load when there are none.
void ofHandlePendingSignals();
