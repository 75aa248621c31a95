/*
 * Types text into a control of a named window, waits until it is taken, and notes the step with
 * the window in its lasting form.
 */
#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"
#include "step_notes.h"

int cmdType(const Invocation& in) {
    attachPc(in.arg(0));
    // The ID is parsed before the window is looked up, so a bad ID fails without a search.
    int id = controlId(in.arg(2));
    const platform::automation::Window window = namedWindow(in, in.arg(1));
    platform::automation::type(window, id, in.arg(3));
    awaitTaken(in, &window);
    noteStep({{"type"}, stepWindow(window), {in.arg(2)}, {in.arg(3), true}});
    return 0;
}
