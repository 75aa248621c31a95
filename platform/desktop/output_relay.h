// What a started program prints reaches the PC's event log through a relay process of its own,
// one line at a time marked as the program's ("output 4242 text"), control bytes escaped: no text
// a program prints can read as a line of the log's own nor drive a terminal that shows the log.
#pragma once

#include <sys/types.h>

namespace platform::desktop {

// The ends handed over to a relay started by startOutputRelay.
struct OutputRelay {
    pid_t pid = -1;       // the relay's process
    int programEnd = -1;  // the program's standard output and error, for the starter to hand on
    int pidEnd = -1;      // write the program's pid here, then close it (closed unwritten: no program)
};

// Starts a relay into the log open as LOG. Returns a relay with pid -1 and errno set when it
// cannot start.
OutputRelay startOutputRelay(int log);

// Sends the relay the pid of the program it relays for (none: -1, and the relay ends).
void handOver(OutputRelay& relay, pid_t program);

// Waits, a second at most, until the relay has put into the log all that this process printed;
// does nothing in a process whose output has no relay. A program calls it before it ends, so that
// what it printed comes before the line of its end.
void awaitOutputLogged();

// The relay's work: reads what the program prints from INPUT and appends it to LOG as lines of
// PROGRAM's, until every writer has closed. Returns the exit status.
int relayOutput(int input, int log, long long program);

}  // namespace platform::desktop
