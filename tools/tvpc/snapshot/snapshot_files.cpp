/*
 * Turns snapshots and the digest index into text and back. A snapshot is a header with the time
 * taken, then one line per entry in tree order with the path escaped into a single word; parsing
 * refuses any malformed line and names it, while the index parser drops bad lines. knownDigest
 * decides whether an index entry still matches a file closely enough to skip hashing it.
 */
#include "snapshot/snapshot_files.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace tvpc {

namespace {

constexpr const char* kSnapshotHeader = "tvpc-snapshot 1";

// A path as one word of a line: blanks, control bytes and '%' as %XX.
std::string escaped(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        // Bytes above 0x7f pass as they are; a space turns "My Docs" into "My%20Docs".
        if (c <= ' ' || c == '%' || c == 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool unescaped(const std::string& word, std::string& path) {
    path.clear();
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            path += word[i];
            continue;
        }
        // Two characters must follow the '%': in "a%2" the '%' is at 1 and the word ends at 3, so
        // it fails.
        if (i + 2 >= word.size()) return false;
        unsigned value = 0;
        if (std::sscanf(word.substr(i + 1, 2).c_str(), "%2x", &value) != 1) return false;
        path += static_cast<char>(value);
        i += 2;
    }
    // Refuses an empty or absolute path and one with "//"; "." and ".." parts are left to
    // safePath.
    return !path.empty() && path.front() != '/' && path.find("//") == std::string::npos;
}

bool isDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A path is safe to make below the PC folder: no empty, "." or ".." part.
bool safePath(const std::string& path) {
    // "c/WINDOWS" passes; "c/", "./c" and "c/../x" fail.
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

std::string snapshotText(const Snapshot& snapshot) {
    std::ostringstream out;
    out << kSnapshotHeader << ' ' << snapshot.takenAt << '\n';
    for (const auto& [path, e] : snapshot.tree) {
        // The mode goes out in octal and the stream is set back to decimal at once for the numbers
        // after it, so 0644 is written as "644".
        if (e.folder)
            out << "d " << std::oct << e.mode << std::dec << ' ' << e.attributes << ' ' << escaped(path) << '\n';
        else
            out << "f " << std::oct << e.mode << std::dec << ' ' << e.attributes << ' ' << e.size << ' ' << e.modifiedNs
                << ' ' << e.digest << ' ' << escaped(path) << '\n';
    }
    return out.str();
}

Snapshot parseSnapshot(const std::string& text, const std::string& shown) {
    std::istringstream in(text);
    std::string line;
    Snapshot snapshot;
    std::size_t number = 1;
    auto wrong = [&](const std::string& what) {
        return std::runtime_error(shown + ":" + std::to_string(number) + ": " + what);
    };
    // rfind at position 0 only checks that the line begins with the header.
    if (!std::getline(in, line) || line.rfind(kSnapshotHeader, 0) != 0)
        throw wrong("not a snapshot of tvpc (it should begin with '" + std::string(kSnapshotHeader) + "')");
    std::istringstream head(line.substr(std::string(kSnapshotHeader).size()));
    if (!(head >> snapshot.takenAt)) throw wrong("the time it was taken is missing");
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string kind, word, path;
        TreeEntry e;
        if (!(words >> kind >> std::oct >> e.mode >> std::dec >> e.attributes) || (kind != "d" && kind != "f"))
            throw wrong("an entry should be 'd MODE ATTRIBUTES PATH' or 'f MODE ATTRIBUTES SIZE TIME DIGEST PATH'");
        e.folder = kind == "d";
        if (!e.folder && !(words >> e.size >> e.modifiedNs >> e.digest)) throw wrong("the file's size, time or digest is missing");
        if (!e.folder && !isDigest(e.digest)) throw wrong("'" + e.digest + "' is not a SHA-256 digest");
        if (!(words >> word) || !unescaped(word, path) || !safePath(path)) throw wrong("the path is missing or not one below the PC");
        // Attributes from -1 to 255: one stored byte or none.
        if (e.mode > 07777 || e.attributes < -1 || e.attributes > 255) throw wrong("the mode or the attributes are out of range");
        std::string rest;
        if (words >> rest) throw wrong("'" + rest + "' after the path");
        if (!snapshot.tree.emplace(path, e).second) throw wrong(path + " is listed twice");
        // A folder sorts before what it holds, so snapshotText always lists it first; the check
        // demands the parent as a folder already read, so a text listing "c/x" before "c", or
        // under a file "c", fails.
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) {
            auto parent = snapshot.tree.find(path.substr(0, slash));
            if (parent == snapshot.tree.end() || !parent->second.folder) throw wrong(path + " comes before its folder");
        }
    }
    return snapshot;
}

std::string indexText(const Index& index) {
    std::ostringstream out;
    for (const auto& [path, e] : index)
        out << e.inode << ' ' << e.size << ' ' << e.modifiedNs << ' ' << e.changedNs << ' ' << e.readAtNs << ' '
            << e.digest << ' ' << escaped(path) << '\n';
    return out.str();
}

Index parseIndex(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    Index index;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        IndexEntry e;
        std::string word, path;
        // A line that does not parse, or has a bad digest or path, is skipped; a later line for
        // the same path replaces an earlier one.
        if (words >> e.inode >> e.size >> e.modifiedNs >> e.changedNs >> e.readAtNs >> e.digest >> word &&
            isDigest(e.digest) && unescaped(word, path))
            index[path] = e;
    }
    return index;
}

std::string knownDigest(const Index& index, const std::string& path, const TreeEntry& entry) {
    auto it = index.find(path);
    if (it == index.end()) return {};
    const IndexEntry& e = it->second;
    const bool same = e.inode == entry.inode && e.size == entry.size && e.modifiedNs == entry.modifiedNs &&
                      e.changedNs == entry.changedNs;
    // The digest counts only when the file was read more than 50 ms after its last change: changed
    // at 1.00 s and read at 1.03 s, a later change in the same tick of the file clock could leave
    // all four values equal, so the file is hashed again.
    return same && e.changedNs + kTimeStampGrainNs < e.readAtNs ? e.digest : std::string();
}

}  // namespace tvpc
