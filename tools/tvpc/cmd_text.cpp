/*
 * Prints the text of a named window and its controls. With --json it prints one row per control,
 * or only the control named third, and fails if that control is absent. Without --json it prints
 * either the named control's text alone, or the title followed by one aligned line per control.
 */
#include "automation_args.h"
#include "commands.h"
#include "json_rows.h"
#include "pc_folder.h"

#include <cstdio>
#include <stdexcept>

int cmdText(const Invocation& in) {
    attachPc(in.arg(0));
    namespace automation = platform::automation;
    automation::Window window = namedWindow(in, in.arg(1));
    if (in.flag("--json")) {
        bool found = false;
        for (const automation::Control& c : window.controls) {
            // controlId is evaluated for every control. With three arguments, only the matching
            // rows are printed.
            if (in.count() == 3 && c.id != controlId(in.arg(2))) continue;
            printJsonRow({{"id", c.id},
                          {"class", c.record.className},
                          {"text", automation::text(c)},
                          {"rectangle", jsonRectangle(c.record.left, c.record.top, c.record.right, c.record.bottom)}});
            found = true;
        }
        // A filter that matched nothing would otherwise print nothing and succeed.
        if (in.count() == 3 && !found) throw std::runtime_error(window.calledBy + " has no control " + in.arg(2));
        return 0;
    }
    if (in.count() == 3) {
        std::printf("%s\n", automation::text(window, controlId(in.arg(2))).c_str());
        return 0;
    }
    std::printf("%s\n", automation::title(window).c_str());
    // Each line gives the ID right-aligned in six places, the class padded to eight, the quoted
    // text and the rectangle.
    for (const automation::Control& c : window.controls)
        std::printf("%6d %-8s \"%s\"  %d,%d-%d,%d\n", c.id, c.record.className.c_str(), automation::text(c).c_str(),
                    static_cast<int>(c.record.left), static_cast<int>(c.record.top), static_cast<int>(c.record.right),
                    static_cast<int>(c.record.bottom));
    return 0;
}
