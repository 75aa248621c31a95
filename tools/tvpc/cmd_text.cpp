#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"

#include <cstdio>

int cmdText(const Invocation& in) {
    attachPc(in.arg(0));
    namespace automation = platform::automation;
    automation::Window window = namedWindow(in, in.arg(1));
    if (in.count() == 3) {
        std::printf("%s\n", automation::text(window, controlId(in.arg(2))).c_str());
        return 0;
    }
    std::printf("%s\n", automation::title(window).c_str());
    for (const automation::Control& c : window.controls)
        std::printf("%6d %-8s \"%s\"  %d,%d-%d,%d\n", c.id, c.record.className.c_str(), automation::text(c).c_str(),
                    static_cast<int>(c.record.left), static_cast<int>(c.record.top), static_cast<int>(c.record.right),
                    static_cast<int>(c.record.bottom));
    return 0;
}
