/*
 * Lists the PC's windows, either as one JSON row per window under --json or as a table laid out by
 * printTable. Both forms give handle, class, template, owner, visibility, rectangle, process and
 * title. A missing template or owner is JSON null, or "-" in the table.
 */
#include "commands.h"
#include "json_rows.h"
#include "pc_folder.h"

#include "automation/automation.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace automation = platform::automation;

using Row = std::vector<std::string>;

// Columns as wide as their widest cell; the title last, as it may hold blanks.
void printTable(const std::vector<Row>& rows) {
    // rows is never empty, since cmdWindows always passes the header, and every row has the
    // header's width.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const Row& r : rows)
        for (std::size_t i = 0; i < r.size(); ++i) widths[i] = std::max(widths[i], r[i].size());
    for (const Row& r : rows) {
        std::string line;
        // Each column but the last is padded to its width plus two blanks: a 4-character cell in a
        // 6-wide column gets 4 blanks. The title is left unpadded, so lines end without trailing
        // blanks.
        for (std::size_t i = 0; i + 1 < r.size(); ++i) line += r[i] + std::string(widths[i] - r[i].size() + 2, ' ');
        line += r.back();
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace

int cmdWindows(const Invocation& in) {
    attachPc(in.arg(0));
    if (in.flag("--json")) {
        for (const automation::Window& w : automation::windows()) {
            const auto& r = w.record;
            printJsonRow({{"handle", automation::handleText(r.handle)},
                          {"class", r.className},
                          {"template", w.templateName.empty() ? JsonRow() : JsonRow(w.templateName)},
                          {"owner", r.owner ? JsonRow(automation::handleText(r.owner)) : JsonRow()},
                          {"shown", static_cast<bool>(r.visible)},
                          {"rectangle", jsonRectangle(r.left, r.top, r.right, r.bottom)},
                          {"process", r.pid},
                          {"title", automation::title(w)}});
        }
        return 0;
    }
    std::vector<Row> rows = {{"HANDLE", "CLASS", "TEMPLATE", "OWNER", "SHOWN", "RECTANGLE", "PROCESS", "TITLE"}};
    for (const automation::Window& w : automation::windows()) {
        const auto& r = w.record;
        // The title is quoted, so blanks at its ends stay visible.
        std::string title = automation::title(w);
        rows.push_back({automation::handleText(r.handle), r.className, w.templateName.empty() ? "-" : w.templateName,
                        r.owner ? automation::handleText(r.owner) : "-", r.visible ? "visible" : "hidden",
                        std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
                            std::to_string(r.bottom),
                        std::to_string(r.pid), "\"" + title + "\""});
    }
    printTable(rows);
    return 0;
}
