/*
 * Offers the shell completion words for tvpc's arguments. Fixed lists need no PC. The others
 * attach to the PC named by the first earlier argument and read its windows, menus, tray icons or
 * program groups, with stored text converted to UTF-8 through the PC's code page. Group and item
 * names are converted from UTF-8 before lookup, just as the commands that take them do.
 */
#include "completers.h"
#include "pc_folder.h"
#include "remote_keys.h"

#include "automation/automation.h"
#include "kernel/pc.h"
#include "kernel/text.h"
#include "program_groups.h"
#include "win/menu.h"

#include <optional>

namespace automation = platform::automation;

namespace {

// The window named second in BEFORE, on the PC named first; nothing when there is none now.
std::optional<automation::Window> windowNamed(const Args& before) {
    // With fewer than two earlier arguments the window is not yet named, so no PC is attached.
    if (before.size() < 2) return std::nullopt;
    attachPc(before[0]);
    // trayIds wraps this call in a try, for owners named by a tip rather than a window.
    return automation::findWindow(before[1], 0, automation::Shown::preferred);
}

// Needs an attached PC, since the code page is read from Pc::current().
std::string shown(const std::string& text) { return platform::text::toUtf8(text, platform::Pc::current().settings().codePage); }

}  // namespace

Candidates screenSizes(const Args&) { return {Candidates::listed, {"640x480", "800x600", "1024x768"}}; }

Candidates codePages(const Args&) { return {Candidates::listed, {"949", "1252"}}; }

Candidates windowNames(const Args& before) {
    attachPc(before.at(0));
    Candidates names;
    // Each window adds up to four words, and duplicates such as shared class names stay in.
    for (const automation::Window& w : automation::windows()) {
        names.words.push_back(automation::handleText(w.record.handle));
        names.words.push_back(w.record.className);
        if (!w.templateName.empty()) names.words.push_back(w.templateName);
        if (std::string title = automation::title(w); !title.empty()) names.words.push_back(title);
    }
    return names;
}

Candidates controlIds(const Args& before) {
    Candidates ids;
    if (std::optional<automation::Window> window = windowNamed(before))
        for (const automation::Control& c : window->controls) ids.words.push_back(std::to_string(c.id));
    return ids;
}

Candidates menuItems(const Args& before) {
    Candidates items;
    std::optional<automation::Window> window = windowNamed(before);
    if (!window) return items;
    std::string popup;
    // A depth-0 entry sets the popup name for the depth-1 entries after it. Popups and separators
    // add no word. A command adds its text at depth 0, or "Popup/Item" at depth 1, and also its
    // numeric ID. For a File popup holding Open with ID 101, the words are "File/Open" and "101".
    // Deeper entries add nothing.
    for (const automation::MenuEntry& e : automation::menu(*window)) {
        if (e.depth == 0) popup = automation::menuShownText(e.text);
        if (e.flags & (MF_POPUP | MF_SEPARATOR)) continue;
        if (e.depth == 0) items.words.push_back(popup);
        if (e.depth == 1) items.words.push_back(popup + "/" + automation::menuShownText(e.text));
        if (e.depth <= 1) items.words.push_back(std::to_string(e.id));
    }
    return items;
}

Candidates keyNames(const Args&) {
    Candidates keys{Candidates::listed, automation::keyNames()};
    // Each with the modifiers before it, as tvpc key takes them: "Alt+F4", "Ctrl+Shift+Tab".
    std::vector<std::string> bare = keys.words;
    // Each modifier is offered alone and before every bare key, so N keys give 4N+3 words in all.
    for (const char* modifier : {"Shift+", "Ctrl+", "Alt+"}) {
        keys.words.push_back(modifier);
        for (const std::string& key : bare) keys.words.push_back(modifier + key);
    }
    return keys;
}

Candidates remoteKeyNames(const Args&) {
    Candidates keys;
    // The remote's key names come in table order.
    for (std::size_t i = 0; i < kRemoteKeyCount; ++i) keys.words.push_back(kRemoteKeys[i].name);
    return keys;
}

Candidates registryRoots(const Args&) {
    return {Candidates::listed,
            {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_CURRENT_CONFIG",
             "HKEY_DYN_DATA", "HKCR", "HKCU", "HKLM", "HKU", "HKCC", "HKDD"}};
}

Candidates groupNames(const Args& before) {
    attachPc(before.at(0));
    Candidates names;
    for (const progman::ProgramGroup& group : progman::GroupStore().list().groups) names.words.push_back(shown(group.name));
    return names;
}

Candidates itemNames(const Args& before) {
    attachPc(before.at(0));
    Candidates names;
    const int codePage = platform::Pc::current().settings().codePage;
    // An unknown group gives no words rather than an error.
    if (std::optional<progman::ProgramGroup> group = progman::GroupStore().find(platform::text::fromUtf8(before.at(1), codePage)))
        for (const progman::ProgramItem& item : group->items) names.words.push_back(shown(item.name));
    return names;
}

Candidates trayOwners(const Args& before) {
    attachPc(before.at(0));
    Candidates owners;
    std::vector<automation::Window> windows = automation::windows();
    // Each icon offers its owner's handle, its tip when non-empty, and the class of each window
    // whose handle is that owner.
    for (const automation::TrayIcon& t : automation::trayIcons()) {
        owners.words.push_back(automation::handleText(t.owner));
        if (!t.tip.empty()) owners.words.push_back(t.tip);
        for (const automation::Window& w : windows)
            if (w.record.handle == t.owner) owners.words.push_back(w.record.className);
    }
    return owners;
}

Candidates trayIds(const Args& before) {
    attachPc(before.at(0));
    Candidates ids;
    std::optional<automation::Window> owner;
    try {
        owner = windowNamed(before);
    } catch (const std::exception&) {
        // Named by its tip, not by a window.
    }
    for (const automation::TrayIcon& t : automation::trayIcons())
        if ((owner && owner->record.handle == t.owner) || t.tip == before.at(1)) ids.words.push_back(std::to_string(t.id));
    return ids;
}

Candidates trayActions(const Args&) { return {Candidates::listed, {"click", "double-click", "right-click"}}; }
