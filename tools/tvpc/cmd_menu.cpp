#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"
#include "win/menu.h"

#include <cstdio>
#include <string>

int cmdMenu(const Invocation& in) {
    attachPc(in.arg(0));
    namespace automation = platform::automation;
    automation::Window window = namedWindow(in, in.arg(1));
    if (in.count() == 3) {
        automation::chooseMenuItem(window, in.arg(2));
        awaitTaken(in, &window);
        return 0;
    }
    for (const automation::MenuEntry& e : automation::menu(window)) {
        std::string indent(static_cast<std::size_t>(e.depth) * 4, ' ');
        if (e.flags & MF_SEPARATOR) {
            std::printf("%s      ----\n", indent.c_str());
            continue;
        }
        std::string id = (e.flags & MF_POPUP) ? "" : std::to_string(e.id);
        std::printf("%s%s %5s %s%s\n", indent.c_str(), (e.flags & MF_CHECKED) ? "[x]" : "   ", id.c_str(), e.text.c_str(),
                    (e.flags & (MF_GRAYED | MF_DISABLED)) ? " (greyed)" : "");
    }
    return 0;
}
