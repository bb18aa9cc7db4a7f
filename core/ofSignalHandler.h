// ofSignalHandler: every signal handler of the program, and the exits that follow signals.
//
// Termination signals (SIGTERM, SIGQUIT, SIGINT, SIGHUP, and SIGABRT sent by another process)
// end the program in order. The handler only records the signal. The main thread, at its next
// poll (the top of every frame, and once before the loop starts), logs
// "[ofAppRunner:verbose] sighandler : Signal handled N" and calls exitApp(), whose exit callbacks
// tear the window down on the thread that owns GL; the status is 0. A signal that arrives once
// the exit has begun only gets its line.
//
// A watcher thread reads what the handler records, and bounds both halves of the way out:
// - If the main thread has not polled within a grace period of the signal (5 s, or twice its
//   slowest frame: it is stuck, or still setting up), the watcher ends the process itself: the
//   handled-signal lines, "OF app is being terminated!", the emergency restores
//   (ofEmergencyRestore), _exit(0).
// - Once the exit has begun (ofNoteExitStarted: a signal taken, Esc, ofExit), it has 5 s to end.
//   An exit still running then (a teardown waiting for a frame the GPU has not finished) is cut
//   short: a warning line, the emergency restores, _exit with the status the exit was to give.
// The exit callbacks do not run on those paths: the main thread may be anywhere, holding any
// lock.
//
// Every other signal whose default action ends the process (SIGUSR2, SIGALRM, the real-time
// signals, and the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL...), and an abort() raised by
// the process itself, run the emergency restores and end the process by the signal's default
// action, so that a supervisor and a core dump see what really happened; an abort first writes
// its handled-signal line. SIGPIPE is ignored: a reader of the log that goes away costs lines
// (the logger counts them), never the display. SIGUSR1 is dropped until a module watches it: a
// request must not end a program that does not listen for it. Signals the program was started
// with ignored (nohup) stay ignored, the termination signals apart.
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
// Before the installation every signal has the action the program was started with: ledglow
// installs the handlers before its own static initialisation (see app/main.cpp).
#pragma once

// Installs the handlers and starts the watcher; called by ledglow before its static
// initialisation, and by ofRunApp(ofBaseApp*). Later calls do nothing.
void ofInstallSignalHandlers();

// For a run that will not draw (a check of shaders): the termination signals take their default
// action again, and one that arrived since the installation ends the process now by it.
void ofReleaseTerminationSignals();

// Where the main thread polls: at the top of every frame-loop iteration (the time between two
// of these is a frame, which the grace grows with), or once outside the loop.
enum class ofSignalPoll { FrameStart, Once };
// Main thread: handles the signals recorded since the last call. Costs a clock reading and a few
// atomic loads when there are none.
void ofHandlePendingSignals(ofSignalPoll at = ofSignalPoll::FrameStart);

// Called as the exit begins (exitApp, ofExit, the runner's exit callback), with the status the
// exit is to give: from then on a termination signal only gets its line, and the exit has 5 s
// to end. Only the first call counts.
void ofNoteExitStarted(int status);

// Main thread: watches `sig` as a flag for `owner` (the module named in the lines). False, with
// an error line and nothing changed, when the signal is taken or cannot be watched.
bool ofWatchSignal(int sig, const char* owner);
// Main thread: whether the watched `sig` arrived since the last call.
bool ofSignalArrived(int sig);
