/*
 * Waits until no program runs on the PC, for at most --timeout seconds when given. A wait step is
 * noted on success; otherwise TimedOut is thrown.
 */
#include "commands.h"
#include "pc_folder.h"
#include "step_notes.h"

#include "process/programs.h"

#include <cmath>

int cmdWait(const Invocation& in) {
    std::optional<std::chrono::milliseconds> timeout;
    // Seconds are rounded to whole milliseconds: 1.5 becomes 1500.
    if (in.value("--timeout")) timeout = std::chrono::milliseconds(std::llround(in.seconds("--timeout", 0) * 1000));
    attachPc(in.arg(0));
    if (platform::process::waitForNoPrograms(timeout)) {
        noteStep({{"wait"}});
        return 0;
    }
    throw tools::TimedOut("programs of " + in.arg(0) + " still run after " + *in.value("--timeout") + " s");
}
