#include "answers/step_journal.h"

#include "desktop/run_folder.h"
#include "kernel/descriptor.h"
#include "kernel/pc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace answers {
namespace {

std::runtime_error failure(const std::filesystem::path& pcRoot, const std::string& what) {
    return std::runtime_error("the step journal " + (pcRoot / platform::Pc::kRunFolder / kStepJournal).string() + ": " + what);
}

// The journal open by FLAGS, or an empty descriptor when it is not there and not made. Only a
// plain file of one name is the journal: a link in its place is refused.
platform::files::Descriptor openJournal(const std::filesystem::path& pcRoot, int flags) {
    platform::files::Descriptor run = platform::desktop::openRunFolder(pcRoot, (flags & O_CREAT) != 0);
    if (!run) return {};
    platform::files::Descriptor journal(::openat(run.get(), kStepJournal, flags | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!journal) {
        if (errno == ENOENT) return {};
        throw failure(pcRoot, std::strerror(errno));
    }
    struct stat st{};
    if (::fstat(journal.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
        throw failure(pcRoot, "not a file of its own (a link?)");
    return journal;
}

}  // namespace

void journalStep(const std::filesystem::path& pcRoot, const std::vector<Word>& step) {
    platform::files::Descriptor journal = openJournal(pcRoot, O_WRONLY | O_APPEND | O_CREAT);
    // One write a line: steps of processes that act at once never interleave within a line.
    const std::string line = writeLine(step) + "\n";
    if (::write(journal.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw failure(pcRoot, std::string("the step was done but not noted: ") + std::strerror(errno));
}

std::uint64_t journalEnd(const std::filesystem::path& pcRoot) {
    platform::files::Descriptor journal = openJournal(pcRoot, O_RDONLY);
    if (!journal) return 0;
    struct stat st{};
    ::fstat(journal.get(), &st);
    return static_cast<std::uint64_t>(st.st_size);
}

std::vector<std::string> journalLinesSince(const std::filesystem::path& pcRoot, std::uint64_t& offset) {
    std::vector<std::string> lines;
    platform::files::Descriptor journal = openJournal(pcRoot, O_RDONLY);
    if (!journal) return lines;
    std::string added;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::pread(journal.get(), buffer, sizeof buffer, static_cast<off_t>(offset + added.size()));
        if (n < 0) throw failure(pcRoot, std::strerror(errno));
        if (n == 0) break;
        added.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t at = 0;
    for (std::size_t end; (end = added.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(added.substr(at, end - at));
    offset += at;
    return lines;
}

}  // namespace answers
