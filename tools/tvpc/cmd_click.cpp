/*
 * Clicks control ID of a window that is shown, waits for its program to take the click, and
 * journals it as a click step.
 */
#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"
#include "step_notes.h"

int cmdClick(const Invocation& in) {
    attachPc(in.arg(0));
    // The identifier is read before any wait, so a bad one fails at once.
    int id = controlId(in.arg(2));
    const platform::automation::Window window = namedWindow(in, in.arg(1), platform::automation::Shown::required);
    platform::automation::click(window, id);
    awaitTaken(in, &window);
    noteStep({{"click"}, stepWindow(window), {in.arg(2)}});
    return 0;
}
