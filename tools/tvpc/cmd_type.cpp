#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"

int cmdType(const Invocation& in) {
    attachPc(in.arg(0));
    int id = controlId(in.arg(2));
    platform::automation::type(namedWindow(in, in.arg(1)), id, in.arg(3));
    return 0;
}
