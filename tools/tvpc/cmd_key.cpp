#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"
#include "step_notes.h"

int cmdKey(const Invocation& in) {
    attachPc(in.arg(0));  // characters are those of the PC's code page
    Args keys(in.args().begin() + 1, in.args().end());
    try {
        platform::automation::checkKeys(keys);
    } catch (const platform::automation::AutomationError& e) {
        throw tools::UsageError(e.what());  // a word that is no key is a value not of its kind
    }
    // The step names the window that has the keyboard, which a replay waits for.
    std::optional<platform::automation::Window> front = platform::automation::foregroundWindow();
    platform::automation::keys(keys);
    awaitTaken(in, nullptr);
    if (!front) return 0;
    std::vector<answers::Word> step{{"key"}, stepWindow(*front)};
    for (const std::string& k : keys) step.push_back({k});
    noteStep(step);
    return 0;
}
