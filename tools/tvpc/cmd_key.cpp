#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"

int cmdKey(const Invocation& in) {
    attachPc(in.arg(0));
    platform::automation::keys(Args(in.args().begin() + 1, in.args().end()));
    awaitTaken(in, nullptr);
    return 0;
}
