#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"

int cmdClose(const Invocation& in) {
    attachPc(in.arg(0));
    platform::automation::close(namedWindow(in, in.arg(1)));
    return 0;
}
