#pragma once

namespace console {

// Runs the VESK console on standard input and output: prints the banner,
// connects to the engine of the game that ran last through zoengine, then
// reads one line of VESK at a time, has the engine execute it and prints
// the reply.
//
// Returns 1 when the connection fails and 0 when standard input ends (the
// connection is closed first). Otherwise the process ends through a
// console control event (SIGINT, SIGQUIT, SIGHUP, SIGTERM): the handler
// prints "Terminating connection.", closes the connection and lets the
// signal end the process. Call it once, from the main thread, before any
// other thread is started.
int RunScriptConsole();

}  // namespace console
