/*
 * Closes the named window, found whether or not it is shown, waits for its program, then journals
 * a close step.
 */
#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"
#include "step_notes.h"

int cmdClose(const Invocation& in) {
    attachPc(in.arg(0));
    const platform::automation::Window window = namedWindow(in, in.arg(1));
    platform::automation::close(window);
    awaitTaken(in, &window);
    noteStep({{"close"}, stepWindow(window)});
    return 0;
}
