// What differs between two states of a PC, as a person reads it: files added, removed and
// changed (text as the lines that differ, INI files by section and key, other files by size and
// digest), registry keys and values, and Program Manager groups and items. The PC's logs are its
// history, not its state, and are left out.
#pragma once

#include "diff/pc_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvpc {

struct LineChange {
    char sign;         // '-' a line of before, '+' a line of after
    std::size_t line;  // its number in its file, from 1
    std::string text;  // UTF-8, its line end shown: ^M for CR, $ for LF
};

struct KeyChange {
    std::string section;
    std::string key;  // empty: the section itself came or went
    std::optional<std::string> before, after;
};

struct FileChange {
    std::string path;    // as the PC names it: C:\WINDOWS\WIN.INI, or pc.ini of the PC folder
    std::string change;  // "added", "removed", "changed"
    std::string kind;    // "folder", "text", "ini", "binary"
    std::uint64_t sizeBefore = 0, sizeAfter = 0;
    std::string digestBefore, digestAfter;
    std::string attributesBefore, attributesAfter;  // "read-only, hidden", when they differ
    std::vector<LineChange> lines;
    std::vector<KeyChange> keys;
};

struct RegistryChange {
    std::string key;                  // HKEY_LOCAL_MACHINE\SOFTWARE\Tavel
    std::optional<std::string> value; // none: the key itself; "@" is the default value
    std::string change;
    std::optional<std::string> before, after;  // in the REGEDIT4 form
};

struct GroupChange {
    std::string group;
    std::string item;  // empty: the group itself
    std::string change;
    std::vector<std::string> fields;  // "Command: before -> after" for a changed item
};

struct PcDifference {
    std::vector<FileChange> files;
    std::vector<RegistryChange> registry;
    std::vector<GroupChange> groups;
    bool empty() const { return files.empty() && registry.empty() && groups.empty(); }
};

// What changed from BEFORE to AFTER; texts of the PC in code page CODEPAGE.
PcDifference comparePcs(PcState& before, PcState& after, int codePage);

}  // namespace tvpc
