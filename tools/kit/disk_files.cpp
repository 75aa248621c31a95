/*
 * Finds the files a setup script's ITEM entries put on a distribution disk, and where each one's
 * source is in the script's folder. itemEntries collects the entries in setup's order, cutting
 * each value to kItemCapacity bytes and splitting it into fields. diskFiles keeps the entries
 * whose first field is "@" followed by C, W or S, takes each disk name once ignoring case, and
 * asks findSource for its source. findSource splits the backslash path and walks its levels with
 * case-blind matching, refusing any level where a matching entry is a link.
 */
#include "disk_files.h"

#include "actions/fields.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

namespace kit {
namespace {

namespace fs = std::filesystem;

// An ITEM entry is read into 128 bytes.
constexpr std::size_t kItemCapacity = 128;

// Each byte goes through unsigned char because std::toupper is undefined for negative values other
// than EOF.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Splits on backslashes and keeps empty parts: "BIN\\A.EX_" gives {"BIN", "A.EX_"}, "" gives {""},
// and a trailing backslash gives an empty last part, which usableLevel refuses.
std::vector<std::string> levels(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('\\', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// Refuses levels that are empty, "." or "..", or that hold ':' or '/', so every level names one
// entry directly inside the folder before it.
bool usableLevel(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(":/") == std::string::npos;
}

// The entries of FOLDER whose names match WANTED without regard to case; the last character is
// any but "_" when ANY_LAST is set. A link among them is named in LINK.
std::vector<fs::path> matching(const fs::path& folder, const std::string& wanted, bool anyLast, std::optional<fs::path>& link) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::string name = upper(entry.path().filename().string());
        std::string want = upper(wanted);
        // Both modes require equal lengths, and the wanted name is never empty here because
        // usableLevel refused empty levels.
        if (name.size() != want.size()) continue;
        // With ANY_LAST, "PLAYER.EX_" matches "player.exe" and "PLAYER.EXX" but never "PLAYER.EX_"
        // itself, because an entry ending in '_' is skipped.
        if (!anyLast ? name == want : (name.back() != '_' && name.compare(0, name.size() - 1, want, 0, want.size() - 1) == 0))
        {
            // Only the last matching link is kept, and callers refuse on any link, so the choice
            // only changes the message.
            if (entry.is_symlink(ec)) link = entry.path();
            else found.push_back(entry.path());
        }
    }
    // Sorting fixes the choice: findSource takes the first match for a folder level and names the
    // first two in an ambiguity message.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::vector<std::string> splitFields(const std::string& value) {
    std::vector<std::string> fields;
    // The buffer is one byte longer than the whole value, so any field and its terminator fit.
    std::vector<char> field(value.size() + 1);
    // The loop stops at the first nextField call that returns 0 or less.
    LPCSTR cursor = value.c_str();
    while (nextField(&cursor, field.data(), field.size()) > 0) fields.emplace_back(field.data());
    return fields;
}

std::vector<ItemEntry> itemEntries(const SetupScript& script) {
    std::vector<ItemEntry> entries;
    // Setup walks the groups no further than the last one present, and its copy ends at the first
    // item missing: counts beyond what the script holds cost nothing here either.
    int groups = script.number("GROUP", "COUNT", 0);
    // The walk stops at the first missing section even when COUNT is larger: COUNT 5 with only
    // GROUP0 and GROUP1 present reads two groups.
    for (int g = 0; g < groups && script.hasSection(numbered("GROUP", g)); ++g) {
        std::string section = numbered("GROUP", g);
        int items = script.number(section, "COUNT", 0);
        for (int j = 0; j < items; ++j) {
            std::string key = numbered("ITEM", j);
            // A missing ITEM key ends the whole walk, not only this group, so later groups are
            // never read.
            if (!script.value(section, key)) return entries;
            std::string value = script.text(section, key, kItemCapacity);
            entries.push_back({section, key, value, splitFields(value)});
        }
    }
    return entries;
}

SourceLookup findSource(const fs::path& folder, const std::string& diskName, const std::string& destination) {
    std::vector<std::string> path = levels(diskName);
    if (!std::all_of(path.begin(), path.end(), usableLevel))
        return {std::nullopt, "'" + diskName + "' is not a path inside the disk"};
    // A link would bring whatever it points to onto the disk: a kit's files are those in its folder.
    std::optional<fs::path> link;
    auto linkFault = [&] {
        return SourceLookup{std::nullopt, "'" + link->string() + "' is a link: a kit's files are taken only as they are in its folder"};
    };
    fs::path at = folder;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        std::vector<fs::path> found = matching(at, path[i], false, link);
        if (link) return linkFault();
        if (found.empty() || !fs::is_directory(found.front()))
            return {std::nullopt, "'" + diskName + "' is not in " + folder.string()};
        at = found.front();
    }
    const std::string& name = path.back();
    // A name ending in '_' is looked up as any file that has the same other letters and a
    // different last letter, which is the uncompressed source.
    bool compressed = name.back() == '_';
    std::vector<fs::path> found = matching(at, name, compressed, link);
    if (link) return linkFault();
    // Folders and other non-regular matches drop out before the candidates are counted.
    std::erase_if(found, [](const fs::path& p) { return !fs::is_regular_file(p); });
    if (found.empty()) {
        std::string wanted = compressed ? name.substr(0, name.size() - 1) + "?" : name;
        return {std::nullopt, "'" + diskName + "' is not in " + folder.string() + " (looked for " + wanted + ")"};
    }
    // Example: for PLAYER.EX_ with PLAYER.EXE and PLAYER.EXX present, a destination ending in
    // "\\PLAYER.EXE" selects PLAYER.EXE, compared ignoring case. If no candidate has that ending,
    // the lookup fails and names the first two in sorted order.
    if (found.size() > 1) {
        std::string ending = upper(levels(destination).back());
        for (const fs::path& candidate : found)
            if (upper(candidate.filename().string()) == ending) return {candidate, ""};
        return {std::nullopt, "'" + diskName + "' could be made from " + found[0].filename().string() + " or " +
                                  found[1].filename().string()};
    }
    return {found.front(), ""};
}

std::vector<DiskFile> diskFiles(const SetupScript& script) {
    std::vector<DiskFile> files;
    std::set<std::string> onDisk;
    for (const ItemEntry& item : itemEntries(script)) {
        const std::vector<std::string>& f = item.fields;
        // A file-naming entry needs three fields: the action such as "@C", the disk name, and the
        // destination that findSource uses to choose between candidates.
        bool namesFile = f.size() >= 3 && f[0].size() >= 2 && f[0][0] == '@' &&
                         std::string("CWS").find(f[0][1]) != std::string::npos;
        // insert fails for a disk name already seen, ignoring case, so the first entry that names
        // it is recorded and later ones are skipped without a lookup.
        if (!namesFile || !onDisk.insert(upper(f[1])).second) continue;
        SourceLookup source = findSource(script.folder(), f[1], f[2]);
        if (!source.file)
            throw std::runtime_error(script.file().string() + ": [" + item.section + "] " + item.key + ": " +
                                     source.fault);
        // The compressed flag follows the disk name's trailing '_', not the name of the source
        // that was found.
        files.push_back({item.section, item.key, f[1], *source.file, f[1].back() == '_'});
    }
    return files;
}

}  // namespace kit
