/*
 * Works out what the open-file dialog lists for a Windows folder: the files that match
 * semicolon-separated wildcard patterns, the sub-folders, and the drive letters whose folders
 * exist; it also splits a filter string into description and pattern pairs. For a listing, the
 * Windows path is mapped to a host path and the host directory is read. Each name is converted
 * from UTF-8 to the ANSI code page, and the names are sorted without regard to case.
 * `matchesPattern` tries each pattern in turn with the recursive `matchOne`, and file listings use
 * it for filtering.
 */
#include "commdlg/file_names.h"

#include "codepage/code_page.h"
#include "kernel/paths.h"
#include "kernel/pc.h"
#include "kernel/text.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace platform::commdlg {
namespace {

// Recursive. A '*' tries every possible tail of the name; any other pattern character consumes one
// name character. For example, "n*s.t?t" against "notes.txt": the '*' skips "ote", then "s.t"
// match, '?' takes 'x', and 't' matches.
bool matchOne(std::string_view name, std::string_view pattern) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        // `skip` runs up to and including `name.size()`, so a '*' can also match nothing at the
        // end of the name.
        for (std::size_t skip = 0; skip <= name.size(); ++skip)
            if (matchOne(name.substr(skip), pattern.substr(1))) return true;
        return false;
    }
    if (name.empty()) return false;
    bool same = pattern[0] == '?' || std::tolower(static_cast<unsigned char>(pattern[0])) ==
                                         std::tolower(static_cast<unsigned char>(name[0]));
    return same && matchOne(name.substr(1), pattern.substr(1));
}

std::vector<std::string> entriesOf(const std::string& folder, bool wantFolders, std::string_view patterns) {
    std::vector<std::string> names;
    paths::Mapped mapped = paths::map(folder);
    if (!mapped || !mapped.exists) return names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(mapped.host, ec)) {
        bool isFolder = entry.is_directory(ec);
        // Only directories (when folders are wanted) and regular files are kept; sockets, devices
        // and entries whose type cannot be read fall through to `continue`.
        if (isFolder != wantFolders || (!isFolder && !entry.is_regular_file(ec))) continue;
        std::string name = text::fromUtf8(entry.path().filename().string(), codepage::ansiCodePage());
        // Folders are listed whatever the patterns are; only files are filtered.
        if (wantFolders || matchesPattern(name, patterns)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return ::strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

}  // namespace

bool matchesPattern(std::string_view name, std::string_view patterns) {
    while (!patterns.empty()) {
        std::size_t end = patterns.find(';');
        std::string_view one = patterns.substr(0, end);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        // "*.*" is handled apart because `matchOne` would demand a literal dot, so "README"
        // matches only through this test.
        if (one == "*.*" || matchOne(name, one)) return true;
        if (end == std::string_view::npos) break;
        // Skips past the ';' so the next pattern starts at its first character; spaces after the
        // ';' are trimmed on the next turn.
        patterns.remove_prefix(end + 1);
    }
    return false;
}

std::vector<std::string> filesIn(const std::string& folder, std::string_view patterns) {
    return entriesOf(folder, false, patterns);
}

std::vector<std::string> foldersIn(const std::string& folder) { return entriesOf(folder, true, {}); }

std::vector<std::string> drives() {
    std::vector<std::string> list;
    std::error_code ec;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        if (std::filesystem::is_directory(Pc::current().driveFolder(letter), ec)) list.push_back(std::string(1, letter) + ":");
    return list;
}

// Walks consecutive zero-ended strings and stops at the empty description that follows the last
// pattern. A null filter gives no pairs.
std::vector<std::pair<std::string, std::string>> filterPairs(const char* filter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (filter && *filter) {
        std::string description = filter;
        filter += description.size() + 1;
        std::string pattern = filter;
        filter += pattern.size() + 1;
        pairs.emplace_back(description, pattern);
    }
    return pairs;
}

}  // namespace platform::commdlg
