/*
 * Writes, removes and reads a small text record for each dialog, kept in the current PC's run
 * folder under dialogs and named by the dialog's handle number. The record lets a reader find a
 * dialog's template name and the handle of each child by its control ID. Its first line is the
 * template name, and each later line is "id handle" in decimal. publishDialogRecord and
 * forgetDialogRecord do nothing when there is no current PC, while readDialogRecord takes the run
 * folder as an argument.
 */
#include "dialog/dialog_record.h"

#include "kernel/pc.h"
#include "kernel/temporaries.h"
#include "user/window.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform::dialog {
namespace {

// The handle as an integer, used both as the file name and as the handle written into the record.
std::uint64_t number(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }

}  // namespace

std::filesystem::path dialogRecordFile(const std::filesystem::path& runFolder, std::uint64_t dialog) {
    return runFolder / "dialogs" / std::to_string(dialog);
}

void publishDialogRecord(HWND dialog, const std::string& templateName) {
    user::Window* w = user::localWindow(dialog);
    // A handle that is not a local window, or no current PC, leaves any existing record as it is.
    if (!w || !Pc::hasCurrent()) return;
    std::ostringstream text;
    text << templateName << "\n";
    // Walks the children list from its end; each child's menuOrId holds its control ID, narrowed
    // to int.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (user::Window* c = user::localWindow(*it))
            text << static_cast<int>(reinterpret_cast<LONG_PTR>(c->menuOrId)) << " " << number(*it) << "\n";
    files::replaceRecord(dialogRecordFile(Pc::current().runFolder(), number(dialog)), text.str());
}

void forgetDialogRecord(HWND dialog) {
    if (!Pc::hasCurrent()) return;
    std::error_code ec;
    // The error_code overload keeps a missing file from throwing or counting as an error.
    std::filesystem::remove(dialogRecordFile(Pc::current().runFolder(), number(dialog)), ec);
}

std::optional<DialogRecord> readDialogRecord(const std::filesystem::path& runFolder, std::uint64_t dialog,
                                             std::string& error) {
    std::filesystem::path file = dialogRecordFile(runFolder, dialog);
    std::ifstream in(file, std::ios::binary);
    // A missing file gives nullopt with ERROR left untouched, so callers can tell "no record" from
    // a malformed one.
    if (!in) return std::nullopt;
    DialogRecord record;
    std::getline(in, record.templateName);
    std::string line;
    // Numbering starts at 2 because the first line held the template name.
    for (int lineNumber = 2; std::getline(in, line); ++lineNumber) {
        DialogRecord::Item item{};
        unsigned long long handle = 0;
        char rest = 0;
        // The trailing %c catches extra text: "5 123" scans 2 and passes, "5 123 x" scans 3 and
        // fails, and an empty line fails too. Trailing whitespace such as a carriage return is
        // skipped by the blank before %c.
        if (std::sscanf(line.c_str(), "%d %llu %c", &item.id, &handle, &rest) != 2) {
            error = file.string() + ":" + std::to_string(lineNumber) + ": expected \"identifier handle\", found \"" + line + "\"";
            return std::nullopt;
        }
        item.handle = handle;
        record.items.push_back(item);
    }
    return record;
}

}  // namespace platform::dialog
