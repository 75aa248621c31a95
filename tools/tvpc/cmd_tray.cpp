/*
 * Lists the PC's notification icons, or clicks one and notes the click as a step. With the folder
 * alone, each icon's owner, ID, process, image, tip and rectangle are printed, as JSON rows under
 * --json. With OWNER, ID and ACTION, the action word picks a click kind, the icon is clicked, and
 * the step is noted with the owner named in a form a replay can find.
 */
#include "automation_args.h"
#include "commands.h"
#include "json_rows.h"
#include "pc_folder.h"
#include "step_notes.h"

#include <cstdio>

namespace automation = platform::automation;

int cmdTray(const Invocation& in) {
    // One or two of the three click arguments are refused before any PC is attached.
    if (in.count() != 1 && in.count() != 4) throw tools::UsageError("give OWNER, ID and ACTION together, or none of them");
    attachPc(in.arg(0));
    if (in.count() == 1) {
        for (const automation::TrayIcon& t : automation::trayIcons()) {
            if (in.flag("--json")) {
                printJsonRow({{"owner", automation::handleText(t.owner)},
                              {"id", t.id},
                              {"process", t.pid},
                              {"image", t.image},
                              {"tip", t.tip},
                              {"rectangle", jsonRectangle(t.place.left, t.place.top, t.place.right, t.place.bottom)}});
                continue;
            }
            std::printf("%s  id %u  pid %lld  image %s  tip \"%s\"  at %d,%d-%d,%d\n", automation::handleText(t.owner).c_str(),
                        t.id, static_cast<long long>(t.pid), t.image.c_str(), t.tip.c_str(), static_cast<int>(t.place.left),
                        static_cast<int>(t.place.top), static_cast<int>(t.place.right), static_cast<int>(t.place.bottom));
        }
        return 0;
    }
    // A click has no listing to format, so --json is refused rather than ignored.
    if (in.flag("--json")) throw tools::UsageError("--json is for the listing, not for a click");
    const std::string& action = in.arg(3);
    automation::TrayClick how;
    if (action == "click") how = automation::TrayClick::click;
    else if (action == "double-click") how = automation::TrayClick::doubleClick;
    else if (action == "right-click") how = automation::TrayClick::rightClick;
    else throw tools::UsageError("'" + action + "' is not click, double-click or right-click");
    // The ID is parsed as a whole number, then cast to 32 bits for the click.
    automation::clickTrayIcon(in.arg(1), static_cast<std::uint32_t>(tools::wholeNumber(in.arg(2), "the icon's ID")), how);
    // The owner named as a replay finds it again: a window by its lasting name, a tip as it is.
    answers::Word owner{in.arg(1)};
    // When OWNER names a window, the step uses stepWindow's form of it. When findWindow throws
    // WindowNotFound, as for a tip, the word stays as given.
    try {
        owner = stepWindow(automation::findWindow(in.arg(1), 0));
    } catch (const automation::WindowNotFound&) {
    }
    noteStep({{"tray"}, owner, {in.arg(2)}, {action}});
    return 0;
}
