/*
 * Builds a PcDifference from two PcStates by walking the union of both trees' paths in sorted
 * order. Logs and the registry's files are left out. A path on one side only becomes a removed or
 * added entry, and a path on both sides becomes a changed entry only when its attributes or its
 * digest differ, with the contents then compared by compareContents. The registry is compared from
 * its file's text by compareRegistries, and the Program Manager groups by compareGroups, which
 * finds group files through findPath, the case-blind lookup kept here.
 */
#include "diff/pc_difference.h"

#include "diff/difference_parts.h"
#include "kernel/pc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace tvpc {

namespace {

// The host path of a PC's file as the PC names it: "c/WINDOWS/WIN.INI" is C:\WINDOWS\WIN.INI.
std::string pcName(const std::string& path) {
    const std::size_t slash = path.find('/');
    const std::string top = path.substr(0, slash);
    // A first part that is not one lowercase letter keeps the path as it is, so "pc.ini" stays
    // "pc.ini"; "c" alone becomes "C:\".
    if (top.size() != 1 || !std::islower(static_cast<unsigned char>(top[0]))) return path;
    std::string name = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(top[0])))) + ":\\";
    if (slash != std::string::npos) name += path.substr(slash + 1);
    // Starts after the three characters of "C:\", which every name built above has.
    std::replace(name.begin() + 3, name.end(), '/', '\\');
    return name;
}

// Read-only comes from the owner's write bit of the host mode, and the rest from DOS attribute
// bits only when attributes is not negative: no S_IWUSR and attributes 0x22 give "read-only,
// hidden, archive".
std::string attributesText(const TreeEntry& e) {
    std::string text = (e.mode & S_IWUSR) ? "" : "read-only";
    auto add = [&](int bit, const char* name) {
        if (e.attributes >= 0 && (e.attributes & bit)) text += (text.empty() ? "" : ", ") + std::string(name);
    };
    add(0x02, "hidden");
    add(0x04, "system");
    add(0x20, "archive");
    return text.empty() ? "none" : text;
}

// The logs are the PC's history, the registry is compared by its keys, and the registry's lock
// file only orders its writers.
bool leftOut(const std::string& path) {
    const std::string registry = platform::Pc::kRegistryFile;
    return path == platform::Pc::kEventLog || path == platform::Pc::kInputLog || path == registry ||
           path == registry + ".lock";
}

}  // namespace

std::string findPath(const Tree& tree, const std::string& path) {
    auto fold = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    // An exact match saves the scan; otherwise the first path in tree order whose ASCII-lowercased
    // form equals the wanted one is returned.
    if (tree.contains(path)) return path;
    const std::string wanted = fold(path);
    for (const auto& [p, e] : tree)
        if (fold(p) == wanted) return p;
    return {};
}

PcDifference comparePcs(PcState& before, PcState& after, int codePage) {
    PcDifference difference;
    std::set<std::string> paths;
    for (const auto& [path, e] : before.tree()) paths.insert(path);
    for (const auto& [path, e] : after.tree()) paths.insert(path);
    for (const std::string& path : paths) {
        if (leftOut(path)) continue;
        auto a = before.tree().find(path);
        auto b = after.tree().find(path);
        const bool inBefore = a != before.tree().end(), inAfter = b != after.tree().end();
        auto entry = [&](const std::string& change, const TreeEntry& e) {
            FileChange c;
            c.path = pcName(path);
            c.change = change;
            c.kind = e.folder ? "folder" : "file";
            (change == "added" ? c.sizeAfter : c.sizeBefore) = e.size;
            (change == "added" ? c.digestAfter : c.digestBefore) = e.digest;
            return c;
        };
        // A path that is a file on one side and a folder on the other fails this test and is
        // reported as removed and then added.
        if (inBefore && inAfter && a->second.folder == b->second.folder) {
            FileChange c = entry("changed", a->second);
            c.sizeAfter = b->second.size;
            c.digestAfter = b->second.digest;
            bool changed = false;
            if (attributesText(a->second) != attributesText(b->second)) {
                c.attributesBefore = attributesText(a->second);
                c.attributesAfter = attributesText(b->second);
                changed = true;
            }
            // Folders are compared by attributes alone; a file's contents are read only when the
            // digests differ.
            if (!a->second.folder && a->second.digest != b->second.digest) {
                compareContents(path, before.content(path), after.content(path), codePage, c);
                changed = true;
            }
            if (changed) difference.files.push_back(std::move(c));
            continue;
        }
        if (inBefore) difference.files.push_back(entry("removed", a->second));
        if (inAfter) difference.files.push_back(entry("added", b->second));
    }
    auto registryText = [](PcState& state) {
        // A side without the registry file is compared as empty text.
        return state.tree().contains(platform::Pc::kRegistryFile) ? state.content(platform::Pc::kRegistryFile) : std::string();
    };
    difference.registry = compareRegistries(registryText(before), registryText(after), codePage);
    difference.groups = compareGroups(before, after, codePage);
    return difference;
}

}  // namespace tvpc
