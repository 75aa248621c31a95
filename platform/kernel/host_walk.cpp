/*
 * Walks from the current PC's folder to a host path one name at a time, opening each folder with
 * O_NOFOLLOW relative to the one before, and returns the last folder with the leaf name as a
 * Place. The open and stat helpers then act on that Place with the at-calls.
 */
#include "kernel/host_walk.h"

#include "kernel/pc.h"

#include <fcntl.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace platform::files {

Place placeOf(const fs::path& host) {
    const fs::path root = Pc::current().root().lexically_normal();
    const fs::path inside = host.lexically_normal().lexically_relative(root);
    // An unrelated path gives an empty relative path and one above the root starts with ".."; both
    // fail as EXDEV. The root itself gives ".", leaving NAME empty.
    if (inside.empty() || *inside.begin() == "..") {
        errno = EXDEV;
        return {};
    }
    Descriptor folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return {};
    std::string name;
    for (const fs::path& part : inside) {
        if (part.empty() || part == ".") continue;
        // A name is opened as a folder only once a further name follows it, so the leaf is never
        // opened here.
        if (!name.empty()) {
            Descriptor next(::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next) return {};
            folder = std::move(next);
        }
        name = part.native();
    }
    return {std::move(folder), std::move(name)};
}

Descriptor openAt(const Place& place, int flags, mode_t mode) {
    return Descriptor(::openat(place.folder.get(), place.name.empty() ? "." : place.name.c_str(),
                               flags | O_CLOEXEC | O_NOFOLLOW, mode));
}

Descriptor openBeneath(const fs::path& host, int flags, mode_t mode) {
    const Place place = placeOf(host);
    if (!place) return {};
    return openAt(place, flags, mode);
}

bool statBeneath(const fs::path& host, struct stat& status) {
    const Place place = placeOf(host);
    if (!place) return false;
    return ::fstatat(place.folder.get(), place.name.empty() ? "." : place.name.c_str(), &status,
                     AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace platform::files
