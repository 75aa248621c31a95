// The Program Manager groups of two PCs: PROGMAN.INI lists the group files, each group file holds
// the group's name and one section per item. Groups and items are matched by name without regard
// to case.
#include "diff/difference_parts.h"

#include "kernel/text.h"
#include "profile/ini_document.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace tvpc {

namespace {

using platform::profile::IniDocument;
using platform::profile::NameFolding;

// The Name value is kept apart; every other key of the item's section is in fields, in the order
// the section lists them.
struct Item {
    std::string name;
    std::vector<std::pair<std::string, std::string>> fields;  // key, value: all but its name
};
// Items are keyed by folded name, so a later section with the same name replaces an earlier one.
struct Group {
    std::string name;
    std::map<std::string, Item> items;  // by folded name
};
using Groups = std::map<std::string, Group>;  // by folded name

// "C:\WINDOWS\TV.GRP" -> "c/WINDOWS/TV.GRP"
std::string hostPath(std::string windowsPath) {
    // Only a drive-letter path is turned into a tree path; anything shorter than three characters
    // or without the colon gives empty.
    if (windowsPath.size() < 3 || windowsPath[1] != ':') return {};
    windowsPath[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0])));
    windowsPath.erase(1, 1);
    std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
    return windowsPath;
}

// Reads the [Groups] values of PROGMAN.INI as Windows paths of group files, finds each in the tree
// without regard to case, and keeps its [Group] Name and its item sections. A PC without
// PROGMAN.INI has no groups.
Groups groupsOf(PcState& state, int codePage) {
    Groups groups;
    const NameFolding folding(codePage);
    const std::string list = findPath(state.tree(), "c/WINDOWS/PROGMAN.INI");
    if (list.empty()) return groups;
    const IniDocument progman(state.content(list), folding);
    auto utf8 = [&](std::string_view text) { return platform::text::toUtf8(text, codePage); };
    for (std::string_view key : progman.keyNames("Groups")) {
        const std::string file = findPath(state.tree(), hostPath(std::string(*progman.value("Groups", key))));
        // A path that is not in the tree, or that names a folder, is passed over.
        if (file.empty() || state.tree().at(file).folder) continue;
        const IniDocument document(state.content(file), folding);
        const std::optional<std::string_view> name = document.value("Group", "Name");
        if (!name) continue;
        // Two group files whose names fold alike make one Group: the later file's name is kept,
        // and its items join or replace those of the earlier one.
        Group& group = groups[folding.fold(*name)];
        group.name = utf8(*name);
        for (std::string_view section : document.sectionNames()) {
            const std::optional<std::string_view> itemName = document.value(section, "Name");
            // A section counts as an item only when its folded name begins with "item" and it has
            // a Name value.
            if (folding.fold(section).rfind("item", 0) != 0 || !itemName) continue;
            Item item{utf8(*itemName), {}};
            for (std::string_view k : document.keyNames(section))
                if (folding.fold(k) != "name") item.fields.emplace_back(utf8(k), utf8(*document.value(section, k)));
            group.items[folding.fold(*itemName)] = item;
        }
    }
    return groups;
}

// The fields that differ; every field of B when A is no item.
std::vector<std::string> fieldChanges(const Item& a, const Item& b) {
    std::vector<std::string> changes;
    std::map<std::string, std::pair<std::string, std::string>> fields;
    // Fields are matched by their exact key; a key on one side only meets an empty string on the
    // other, so an empty value counts as no field: Command=A.EXE before and none after gives
    // "Command: A.EXE -> ".
    for (const auto& [k, v] : a.fields) fields[k].first = v;
    for (const auto& [k, v] : b.fields) fields[k].second = v;
    for (const auto& [k, v] : fields)
        if (a.name.empty()) changes.push_back(k + ": " + v.second);
        else if (v.first != v.second) changes.push_back(k + ": " + v.first + " -> " + v.second);
    return changes;
}

}  // namespace

// Group names are taken in folded order from the set. A group on one side only gets a group-level
// entry, and its items are then compared against the empty group none, so an added group's items
// come out added with all their fields, and a removed group's items come out removed.
std::vector<GroupChange> compareGroups(PcState& before, PcState& after, int codePage) {
    const Groups a = groupsOf(before, codePage), b = groupsOf(after, codePage);
    std::vector<GroupChange> changes;
    std::set<std::string> names;
    for (const auto& [folded, g] : a) names.insert(folded);
    for (const auto& [folded, g] : b) names.insert(folded);
    const Group none;
    for (const std::string& folded : names) {
        auto x = a.find(folded), y = b.find(folded);
        const Group& ga = x == a.end() ? none : x->second;
        const Group& gb = y == b.end() ? none : y->second;
        // When the group is on both sides, before's spelling of its name is used.
        const std::string& name = x == a.end() ? gb.name : ga.name;
        if (x == a.end() || y == b.end()) changes.push_back({name, "", x == a.end() ? "added" : "removed", {}});
        std::set<std::string> items;
        for (const auto& [f, i] : ga.items) items.insert(f);
        for (const auto& [f, i] : gb.items) items.insert(f);
        for (const std::string& item : items) {
            auto i = ga.items.find(item), j = gb.items.find(item);
            // The default Item has an empty name, which fieldChanges takes as no item, so each
            // field of the new item is listed as "key: value".
            if (i == ga.items.end()) changes.push_back({name, j->second.name, "added", fieldChanges({}, j->second)});
            else if (j == gb.items.end()) changes.push_back({name, i->second.name, "removed", {}});
            else if (std::vector<std::string> fields = fieldChanges(i->second, j->second); !fields.empty())
                changes.push_back({name, i->second.name, "changed", fields});
        }
    }
    return changes;
}

}  // namespace tvpc
