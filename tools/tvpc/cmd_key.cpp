#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"

int cmdKey(const Invocation& in) {
    attachPc(in.arg(0));  // characters are those of the PC's code page
    Args keys(in.args().begin() + 1, in.args().end());
    try {
        platform::automation::checkKeys(keys);
    } catch (const platform::automation::AutomationError& e) {
        throw tools::UsageError(e.what());  // a word that is no key is a value not of its kind
    }
    platform::automation::keys(keys);
    awaitTaken(in, nullptr);
    return 0;
}
