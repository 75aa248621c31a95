// Names and paths are in the PC's code page and shown in UTF-8.
#include "commands.h"
#include "json_rows.h"
#include "pc_folder.h"

#include "kernel/pc.h"
#include "kernel/text.h"
#include "program_groups.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Holds the PC's code page so that every name, path and problem passes through shown into UTF-8.
class Printer {
public:
    explicit Printer(int codePage) : codePage_(codePage) {}

    // An empty icon path prints as "(the program's)" and an empty working directory as "(none)".
    void group(const progman::ProgramGroup& group) const {
        std::printf("%s  (%s)\n", shown(group.name).c_str(), shown(group.file).c_str());
        if (group.items.empty()) std::printf("  (no items)\n");
        for (const progman::ProgramItem& item : group.items) {
            std::printf("  %s\n", shown(item.name).c_str());
            std::printf("    command line:      %s\n", shown(item.commandLine).c_str());
            std::printf("    icon file:         %s, icon %d\n",
                        item.iconPath.empty() ? "(the program's)" : shown(item.iconPath).c_str(), item.iconIndex);
            std::printf("    working directory: %s\n",
                        item.workingDirectory.empty() ? "(none)" : shown(item.workingDirectory).c_str());
        }
    }

    // One JSON object per group: iconFile is null when empty, but workingDirectory stays a string
    // even when empty.
    void json(const progman::ProgramGroup& group) const {
        JsonRow items = JsonRow::array();
        for (const progman::ProgramItem& item : group.items)
            items.push_back({{"name", shown(item.name)},
                             {"commandLine", shown(item.commandLine)},
                             {"iconFile", item.iconPath.empty() ? JsonRow() : JsonRow(shown(item.iconPath))},
                             {"iconIndex", item.iconIndex},
                             {"workingDirectory", shown(item.workingDirectory)}});
        printJsonRow({{"name", shown(group.name)}, {"file", shown(group.file)}, {"items", items}});
    }

    std::string shown(const std::string& text) const { return platform::text::toUtf8(text, codePage_); }

private:
    int codePage_;
};

}  // namespace

int cmdGroups(const Invocation& in) {
    attachPc(in.arg(0));
    // The code page is read only after attachPc in the line above.
    const Printer printer(platform::Pc::current().settings().codePage);

    progman::GroupListing listing = progman::GroupStore().list();
    // With --json nothing is printed for a PC with no groups.
    if (in.flag("--json")) {
        for (const progman::ProgramGroup& group : listing.groups) printer.json(group);
    } else {
        if (listing.groups.empty()) std::printf("no groups\n");
        for (const progman::ProgramGroup& group : listing.groups) printer.group(group);
    }
    // Problems go to stderr in both modes, converted like the names.
    for (const std::string& problem : listing.problems)
        std::fprintf(stderr, "tvpc groups: %s\n", printer.shown(problem).c_str());
    // Exits 1 when any group had a problem, even if others were listed.
    return listing.problems.empty() ? 0 : 1;
}
