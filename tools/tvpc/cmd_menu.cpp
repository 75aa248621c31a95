/*
 * With an item, chooses it from the named window's menu, waits for the program and journals a menu
 * step. Without one, lists every menu entry, as indented text or as one JSON row each.
 */
#include "automation_args.h"
#include "commands.h"
#include "json_rows.h"
#include "pc_folder.h"
#include "step_notes.h"
#include "win/menu.h"

#include <cstdio>
#include <string>

int cmdMenu(const Invocation& in) {
    attachPc(in.arg(0));
    namespace automation = platform::automation;
    automation::Window window = namedWindow(in, in.arg(1));
    // Three arguments are DIR, WINDOW and ITEM.
    if (in.count() == 3) {
        if (in.flag("--json")) throw tools::UsageError("--json is for the listing, not for choosing an item");
        automation::chooseMenuItem(window, in.arg(2));
        awaitTaken(in, &window);
        noteStep({{"menu"}, stepWindow(window), {in.arg(2)}});
        return 0;
    }
    std::string popup;
    for (const automation::MenuEntry& e : automation::menu(window)) {
        // popup keeps the text of the last top-level entry, so the entries under it can be given a
        // path.
        if (e.depth == 0) popup = automation::menuShownText(e.text);
        if (in.flag("--json")) {
            bool separator = e.flags & MF_SEPARATOR;
            bool command = !(e.flags & (MF_POPUP | MF_SEPARATOR));
            // What tvpc menu takes to choose it: the bar's commands and the items of its pop-ups.
            JsonRow path;
            // A top-level command's path is its own text, since popup was just set from it; a
            // depth 1 item gives for example "File/Open"; pop-ups, separators and deeper entries
            // get null.
            if (command && e.depth == 0) path = popup;
            if (command && e.depth == 1) path = popup + "/" + automation::menuShownText(e.text);
            printJsonRow({{"depth", e.depth},
                          {"kind", separator ? "separator" : command ? "item" : "popup"},
                          {"id", command ? JsonRow(e.id) : JsonRow()},
                          {"text", separator ? JsonRow() : JsonRow(automation::menuShownText(e.text))},
                          {"path", path},
                          {"checked", static_cast<bool>(e.flags & MF_CHECKED)},
                          {"greyed", static_cast<bool>(e.flags & (MF_GRAYED | MF_DISABLED))}});
            continue;
        }
        // Four spaces for each level of depth.
        std::string indent(static_cast<std::size_t>(e.depth) * 4, ' ');
        if (e.flags & MF_SEPARATOR) {
            std::printf("%s      ----\n", indent.c_str());
            continue;
        }
        // A pop-up shows no identifier; %5s pads the column either way.
        std::string id = (e.flags & MF_POPUP) ? "" : std::to_string(e.id);
        // The text prints as stored, while the JSON rows pass it through menuShownText.
        std::printf("%s%s %5s %s%s\n", indent.c_str(), (e.flags & MF_CHECKED) ? "[x]" : "   ", id.c_str(), e.text.c_str(),
                    (e.flags & (MF_GRAYED | MF_DISABLED)) ? " (greyed)" : "");
    }
    return 0;
}
