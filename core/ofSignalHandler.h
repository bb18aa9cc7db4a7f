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
// writes its handled-signal line. SIGUSR1 is dropped until a module watches it: a request must not
// end a program that does not listen for it. Signals the program was started with ignored
// (nohup) stay ignored, the termination signals apart.
//
// A module that needs a signal watches it as a flag (ofWatchSignal): from then on the signal
// only sets the flag, which the module reads and clears on the main thread. A watched signal
// keeps its flag handler whether it was watched before or after ofInstallSignalHandlers(), and
// even where the handlers are never installed or it was started ignored. A signal is watched by
// one module at most; the termination signals, the fault signals and one handled by someone else
// cannot be watched.
//
// Handlers and the watcher do only async-signal-safe work: a write to a pipe, atomics,
// preformatted lines through ofLog::writeAsyncSignalSafe, the restores, _exit or re-raising.
// Limits: lines written by the watcher or a handler go to the console, and only when the console
// is the logger's channel; a process forked from this one keeps the handlers only until it
// installs its own: before that its signals take their default action, the watched ones apart.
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

// Main thread: watches `sig` as a flag for `owner` (the module named in the lines). False, with
// an error line and nothing changed, when the signal is taken or cannot be watched.
bool ofWatchSignal(int sig, const char* owner);
// Main thread: whether the watched `sig` arrived since the last call.
bool ofSignalArrived(int sig);
