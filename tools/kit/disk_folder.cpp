/*
 * Decides whether a folder may receive a new disk, and writes the mark that lets a built disk be
 * recognised later. refuseUnlessReplaceable first refuses links, non-folders, and the kit's folder
 * or any folder holding it. It then accepts a missing or empty folder, or one whose every entry is
 * listed in its mark. markDisk writes that list with slashes, the form in which
 * refuseUnlessReplaceable compares relative paths.
 */
#include "disk_folder.h"

#include "host_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>

namespace kit {
namespace {

namespace fs = std::filesystem;

// The mark: its first line says what it is, each further line names a file of the disk.
const char* const kMarkName = ".kitdisk";
const std::string kMarkHeading = "kit disk: the files of this distribution disk";

// FOLDER's own path with its links resolved, or as given when it cannot be resolved.
fs::path resolved(const fs::path& folder) {
    std::error_code error;
    // weakly_canonical works even when OUTDIR does not exist yet; on error the plain absolute path
    // is compared instead.
    fs::path path = fs::weakly_canonical(fs::absolute(folder), error);
    return error ? fs::absolute(folder) : path;
}

bool within(const fs::path& inner, const fs::path& outer) {
    // True when OUTER's components are a prefix of INNER's: "/a/b/c" is within "/a/b", but "/a/bc"
    // is not, because whole components are compared, not characters.
    auto [end, rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end();
}

// The files that the disk in OUTDIR lists in its mark; refused when it has none.
std::set<std::string> markedFiles(const fs::path& outdir) {
    std::ifstream in(outdir / kMarkName, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != kMarkHeading)
        throw std::runtime_error("'" + outdir.string() + "' holds files and is no disk that kit disk made (it has no " +
                                 kMarkName + "): it is not replaced; give an empty or new folder");
    // The mark itself is listed so that the scan below accepts it.
    std::set<std::string> files{kMarkName};
    while (std::getline(in, line)) files.insert(line);
    return files;
}

}  // namespace

void refuseUnlessReplaceable(const fs::path& outdir, const fs::path& kitFolder) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(outdir, error);
    // A folder that does not exist holds nothing that could be lost.
    if (status.type() == fs::file_type::not_found) return;
    const std::string named = "'" + outdir.string() + "'";
    if (fs::is_symlink(status)) throw std::runtime_error(named + " is a link: a disk is built only into a folder of its own");
    if (!fs::is_directory(status)) throw std::runtime_error(named + " exists and is no folder: it is not replaced");
    const fs::path out = resolved(outdir), kit = resolved(kitFolder);
    if (out == kit) throw std::runtime_error(named + " is the kit's own folder: the disk goes into another folder");
    if (within(kit, out))
        throw std::runtime_error(named + " holds the kit's folder '" + kitFolder.string() +
                                 "': the disk goes into a folder of its own");
    if (fs::is_empty(outdir, error)) return;
    const std::set<std::string> files = markedFiles(outdir);
    for (auto it = fs::recursive_directory_iterator(outdir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = it->path().lexically_relative(outdir).generic_string();
        // symlink_status reports a link as a link, so any link in the tree counts as not the
        // disk's and is refused.
        const fs::file_type type = it->symlink_status().type();
        bool ours = type == fs::file_type::regular && files.contains(relative);
        if (type == fs::file_type::directory)
            ours = std::any_of(files.begin(), files.end(), [&](const std::string& f) { return f.starts_with(relative + "/"); });
        if (!ours)
            throw std::runtime_error(named + " holds '" + relative + "', which is no file of the disk kit disk made " +
                                     "there: it is not replaced");
    }
}

void markDisk(const fs::path& folder, const std::vector<std::string>& diskNames) {
    std::string text = kMarkHeading + "\n";
    for (std::string name : diskNames) {
        // Backslash disk names become slash paths so that they equal the generic_string relative
        // paths that markedFiles reads back.
        std::replace(name.begin(), name.end(), '\\', '/');
        text += name + "\n";
    }
    writeHostFileAtomically(folder / kMarkName, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace kit
