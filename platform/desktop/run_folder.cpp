/*
 * Opens a PC's run folder inside its root, making it on request, and checks it before handing it
 * back as a descriptor. Each step works on descriptors: the root is opened once, "run" is opened
 * under it without following a link, and its owner and mode are checked on the open folder itself.
 * folderPath turns such a descriptor into a path for calls that only take paths.
 */
#include "desktop/run_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::desktop {

namespace fs = std::filesystem;

files::Descriptor openRunFolder(const fs::path& root, bool make) {
    const fs::path shown = root / "run";
    // The root is opened first so that "run" is looked up under this one opened root, and not
    // through a path that could be resolved again later.
    files::Descriptor pc(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!pc) throw std::runtime_error(root.string() + ": " + std::strerror(errno));
    // Made with its final mode and set again below: the umask only ever takes bits away, and a
    // folder made by an earlier version may be open to everyone.
    if (make && ::mkdirat(pc.get(), "run", 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot make " + shown.string() + ": " + std::strerror(errno));
    files::Descriptor run(::openat(pc.get(), "run", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // A missing folder is not an error when MAKE is false: the empty descriptor is returned and
    // the caller must test it.
    if (!run && errno == ENOENT && !make) return run;
    if (!run && (errno == ELOOP || errno == ENOTDIR))
        throw std::runtime_error(shown.string() + " is a link or not a folder; the PC's run folder is a folder of its own");
    if (!run) throw std::runtime_error(shown.string() + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(run.get(), &st) != 0) throw std::runtime_error(shown.string() + ": " + std::strerror(errno));
    // The owner is compared with the effective user, the same one whose umask and rights made the
    // folder.
    if (st.st_uid != ::geteuid())
        throw std::runtime_error(shown.string() + " belongs to user " + std::to_string(st.st_uid) +
                                 "; the PC's desktop runs only in a folder of its own user");
    // The mask 07777 also covers the setuid, setgid and sticky bits, so a folder at 0755 or 01700
    // is set back to exactly 0700.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(run.get(), 0700) != 0)
        throw std::runtime_error("cannot make " + shown.string() + " private: " + std::strerror(errno));
    return run;
}

// For descriptor 5 this gives "/proc/self/fd/5", which the kernel resolves through the open
// descriptor.
fs::path folderPath(int folder) { return "/proc/self/fd/" + std::to_string(folder); }

}  // namespace platform::desktop
