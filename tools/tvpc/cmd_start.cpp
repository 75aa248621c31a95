// An item starts as a double-click on it does: the item's file opened through the shell with its
// parameters, in its working directory. GROUP and ITEM are given in UTF-8 and found as Program
// Manager finds names.
#include "commands.h"
#include "pc_folder.h"
#include "start_error.h"
#include "step_notes.h"

#include "item_start.h"
#include "kernel/pc.h"
#include "kernel/text.h"
#include "program_groups.h"
#include "win/shell.h"
#include "win/user.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

int cmdStart(const Invocation& in) {
    const Args& args = in.args();
    attachPc(args[0]);
    // Pc::current() is the PC that attachPc just attached, so the code page must be read after
    // that call. Both names are converted into it so they compare with the stored group and item
    // names.
    const int codePage = platform::Pc::current().settings().codePage;
    const std::string groupName = platform::text::fromUtf8(args[1], codePage);
    const std::string itemName = platform::text::fromUtf8(args[2], codePage);

    std::optional<progman::ProgramGroup> group = progman::GroupStore().find(groupName);
    // Messages quote the UTF-8 arguments, not the converted names, so the user sees the text as
    // typed.
    if (!group) throw std::runtime_error("no group \"" + args[1] + "\" in " + args[0] + " (see tvpc groups)");
    const progman::ProgramItem* item = group->findItem(itemName);
    if (item == nullptr) throw std::runtime_error("no item \"" + args[2] + "\" in group \"" + args[1] + "\"");
    const std::string shownCommand = platform::text::toUtf8(item->commandLine, codePage);
    std::optional<progman::ItemStart> start = progman::itemStart(*item);
    // itemStart yields nothing when the item's command line holds no program; the stored command
    // is shown converted to UTF-8.
    if (!start) throw std::runtime_error("item \"" + args[2] + "\" has no program in its command line \"" + shownCommand + "\"");

    // ShellExecuteA returns an HINSTANCE whose integer value is above 32 on success. An empty
    // working directory is passed as null. A minimized item is shown minimized without taking
    // activation.
    const auto code = reinterpret_cast<std::uintptr_t>(
        ShellExecuteA(nullptr, nullptr, start->file.c_str(), start->parameters.c_str(),
                      start->directory.empty() ? nullptr : start->directory.c_str(),
                      start->minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL));
    // A value of 32 or less is an error code, which startErrorText turns into words along with the
    // file's UTF-8 name.
    if (code <= 32) throw std::runtime_error("cannot start \"" + args[2] + "\": " +
                                 startErrorText(static_cast<unsigned>(code), platform::text::toUtf8(start->file, codePage)));
    // The step keeps the UTF-8 names, so a replay looks them up the same way this command did.
    noteStep({{"start"}, {args[1]}, {args[2]}});
    std::printf("started %s\n", shownCommand.c_str());
    return 0;
}
