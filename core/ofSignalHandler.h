// ofSignalHandler: every signal handler of the program, and the exits that follow signals.
//
// Termination signals (SIGTERM, SIGQUIT, SIGINT, SIGHUP, and SIGABRT sent by another process)
// end the program in order. The handler only records the signal. The main thread, at its next
// poll (the top of every frame, and once before the loop starts), logs
// "[ofAppRunner:verbose] sighandler : Signal handled N" and calls exitApp(), whose exit callbacks
// tear the window down on the thread that owns GL; the status is 0. A signal that arrives once
// the exit has begun only gets its line.
//
// A watcher thread reads what the handler records. If the main thread has not polled within a
// grace period of the signal (5 s, or twice its slowest frame: it is stuck, or still setting
// up), or the exit has not ended within the grace after a further signal, the watcher ends the
// process itself: the handled-signal lines, "OF app is being terminated!", the emergency
// restores (ofEmergencyRestore), _exit(0). The exit callbacks do not run then: the main thread
// may be anywhere, holding any lock.
//
// Every other signal whose default action ends the process (SIGUSR2, SIGALRM, SIGPIPE, the
// real-time signals, and the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL...), and an abort()
// raised by the process itself, run the emergency restores and end the process by the signal's
// default action, so that a supervisor and a core dump see what really happened; an abort first
// writes its handled-signal line. SIGUSR1 asks for a snapshot once ofEnableSnapshotRequests()
// was called, and is ignored otherwise; two real-time signals carry a virtual terminal's switch
// requests once ofEnableTerminalSwitchRequests() was called. Signals the program was started with
// ignored (nohup) stay ignored, the termination signals apart.
//
// Handlers and the watcher do only async-signal-safe work: a write to a pipe, atomics,
// preformatted lines through ofLog::writeAsyncSignalSafe, the restores, _exit or re-raising.
// Limits: lines written by the watcher or a handler go to the console, and only when the console
// is the logger's channel; a process forked from this one keeps the handlers only until it
// installs its own: before that its signals take their default action.
#pragma once

// Installs the handlers and starts the watcher; called by main before the window is set up, and
// by ofRunApp(ofBaseApp*). Later calls do nothing.
void ofInstallSignalHandlers();

// Main thread, top of every frame-loop iteration: handles the signals recorded since the last
// call. Costs a clock reading and a few atomic loads when there are none.
void ofHandlePendingSignals();

// The runner's exit callback calls this first: from then on a termination signal only gets its
// line, and the exit gets one grace period to end after it.
void ofNoteExitStarted();

// From now on SIGUSR1 asks for a snapshot (and is handled even where no handlers were installed).
void ofEnableSnapshotRequests();
// A SIGUSR1 arrived since the last call.
bool ofSnapshotRequested();

// The signals a virtual terminal in process mode (VT_PROCESS) sends when the user switches away
// from it and back. From ofEnableTerminalSwitchRequests() on they only record the request (they
// are real-time signals, fatal otherwise).
extern const int ofTerminalReleaseSignal;
extern const int ofTerminalAcquireSignal;
void ofEnableTerminalSwitchRequests();
// Whether the terminal asked, since the last call, to have the screen given up / back.
bool ofTerminalReleaseRequested();
bool ofTerminalAcquireRequested();
