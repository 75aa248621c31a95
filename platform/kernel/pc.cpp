/*
 * Ties one host folder to the process's PC and reads and writes its pc.ini. current() creates the
 * single process-wide Pc under currentLock, taking its root from PC_ROOT or else from the folder
 * enclosing the running executable; attach() and detach() replace or drop that Pc and then reset
 * per-PC current directories. Constructing a Pc parses pc.ini through readPcSettings, which
 * refuses links and non-files and leaves defaults when the file is missing. writePcSettings writes
 * a new temporary beside the file, flushes it, renames it over the file and syncs the folder.
 */
#include "kernel/pc.h"

#include "kernel/descriptor.h"
#include "kernel/hooks.h"
#include "kernel/paths.h"
#include "kernel/temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace platform {
namespace {

// currentLock guards every read and replacement of currentPc. A reference returned by current()
// lives only until the next attach() or detach() replaces the object.
std::mutex currentLock;
std::unique_ptr<Pc> currentPc;

// Strips spaces, tabs and carriage returns, so CRLF files parse like LF ones: "  a b\r" gives "a
// b", and an all-blank line gives "".
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Decimal only, and the whole text must be consumed: "12x" stops after 2 of 3 characters and
// throws. Empty or out-of-range text makes stoi throw, which lands in the same error.
int parseNumber(const std::string& text, const fs::path& file, const std::string& key) {
    try {
        std::size_t used = 0;
        int v = std::stoi(text, &used);
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    throw std::runtime_error(file.string() + ": " + key + "=" + text + " is not a number");
}

// The card's jumpers offer the sixteen ports 0x200, 0x210, ... 0x2F0.
int parseReceiverPort(const std::string& text, const fs::path& file) {
    std::size_t used = 0;
    int port = -1;
    try {
        // Base 0 takes "0x240" as hex, "576" as decimal and a leading 0 as octal. "0x240" gives
        // 576, which lies in 512..752 and is a multiple of 16, so it passes.
        port = std::stoi(text, &used, 0);
    } catch (const std::exception&) {
    }
    if (used != text.size() || port < 0x200 || port > 0x2F0 || port % 0x10 != 0)
        throw std::runtime_error(file.string() + ": receiverport=" + text +
                                 " is not a port of the card (0x200 to 0x2F0 in steps of 0x10)");
    return port;
}

}  // namespace

// Settings are read at construction, so a malformed pc.ini makes constructing the Pc throw, and
// with it current() or attach().
Pc::Pc(fs::path root) : root_(std::move(root)) { reloadSettings(); }

fs::path Pc::driveFolder(char letter) const {
    // Lowercases the letter, so 'C' and 'c' both give root/c.
    return root_ / std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
}

bool Pc::hasDrive(char letter) const {
    if (!std::isalpha(static_cast<unsigned char>(letter))) return false;
    std::error_code ec;
    // symlink_status makes a link named like a drive count as no drive; an error also gives false.
    return fs::is_directory(fs::symlink_status(driveFolder(letter), ec));
}

void Pc::reloadSettings() { settings_ = readPcSettings(root_ / kSettingsFile); }

bool Pc::isPcFolder(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / kSettingsFile, ec) && fs::is_directory(dir / "c", ec);
}

std::optional<fs::path> Pc::findEnclosing(const fs::path& path) {
    std::error_code ec;
    // Canonical form makes the climb follow real parents rather than ".." or links; on failure the
    // path is used as given.
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) p = path;
    // The search starts at the parent, so PATH itself is never tested; it stops at the filesystem
    // root, where parent_path() returns the same path.
    for (fs::path dir = p.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (isPcFolder(dir)) return dir;
        if (dir == dir.parent_path()) break;
    }
    return std::nullopt;
}

Pc& Pc::current() {
    std::lock_guard guard(currentLock);
    if (!currentPc) {
        std::optional<fs::path> root;
        // A PC_ROOT that is set but empty counts as unset.
        if (const char* env = std::getenv("PC_ROOT"); env && *env) {
            if (!isPcFolder(env))
                throw std::runtime_error(std::string("PC_ROOT=") + env + " is not a PC folder (no pc.ini or c/)");
            root = env;
        } else {
            std::error_code ec;
            // If the link cannot be read the path is empty, findEnclosing finds nothing, and the
            // throw below follows.
            root = findEnclosing(fs::read_symlink("/proc/self/exe", ec));
        }
        if (!root) throw std::runtime_error("this program runs in no PC: set PC_ROOT or start it from inside a PC folder");
        // Made absolute so later joins onto root_ do not depend on the working directory.
        currentPc = std::make_unique<Pc>(fs::absolute(*root));
    }
    return *currentPc;
}

bool Pc::hasCurrent() {
    try {
        // May create the process's Pc as a side effect; any failure, including a bad PC_ROOT or
        // malformed pc.ini, reads as false.
        current();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Pc::attach(const fs::path& root) {
    if (!isPcFolder(root)) throw std::runtime_error(root.string() + " is not a PC folder (no pc.ini or c/)");
    {
        std::lock_guard guard(currentLock);
        currentPc = std::make_unique<Pc>(fs::absolute(root));
    }
    // Called after the lock is released.
    paths::resetCurrentDirectories();
}

void Pc::detach() {
    // The hook runs while the old Pc still exists.
    if (const auto& hook = hooks::beforeFileUse()) hook();
    {
        std::lock_guard guard(currentLock);
        currentPc.reset();
    }
    paths::resetCurrentDirectories();
}

namespace {

// The settings as the PC's own file holds them; empty when there is none.
std::string settingsText(const fs::path& file) {
    // O_NOFOLLOW makes a link in the last component fail with ELOOP; O_NONBLOCK keeps opening a
    // FIFO from blocking before fstat rejects it.
    files::Descriptor in(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    // A missing file yields empty text, so readPcSettings returns all defaults.
    if (!in && errno == ENOENT) return {};
    if ((!in && errno == ELOOP) || (in && ::fstat(in.get(), &st) == 0 && !S_ISREG(st.st_mode)))
        throw std::runtime_error(file.string() + " is a link or not a plain file; the PC's settings are a file of its own");
    if (!in) throw std::runtime_error(file.string() + ": " + std::strerror(errno));
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        // An interrupted read is retried, not reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(file.string() + ": " + std::strerror(errno));
        if (got == 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

// Section headers and ';' comments are skipped, lines without '=' and unknown keys are ignored,
// and a repeated key takes its last value. Keys match case-sensitively.
PcSettings readPcSettings(const fs::path& file) {
    PcSettings s;
    std::istringstream in(settingsText(file));
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '[') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (key == "screen") {
            // Splits at the first 'x': "800x600" gives 800 and 600.
            std::size_t x = value.find('x');
            if (x == std::string::npos) throw std::runtime_error(file.string() + ": screen=" + value + " is not WIDTHxHEIGHT");
            s.screenWidth = parseNumber(value.substr(0, x), file, "screen");
            s.screenHeight = parseNumber(value.substr(x + 1), file, "screen");
        } else if (key == "codepage") {
            s.codePage = parseNumber(value, file, key);
        } else if (key == "oemcodepage") {
            s.oemCodePage = parseNumber(value, file, key);
        } else if (key == "receiver") {
            // Files written before the card had a source leave it empty: the virtual card.
            if (!value.empty() && value != "virtual" && value != "hardware")
                throw std::runtime_error(file.string() + ": receiver=" + value + " is neither virtual nor hardware");
            // An empty value keeps the default "virtual".
            if (!value.empty()) s.receiverSource = value;
        } else if (key == "receiverport") {
            s.receiverPort = parseReceiverPort(value, file);
        }
    }
    return s;
}

void writePcSettings(const fs::path& file, const PcSettings& s) {
    std::ostringstream out;
    out << "; The settings of this virtual PC.\n[pc]\n"
        << "screen=" << s.screenWidth << 'x' << s.screenHeight << '\n'
        << "codepage=" << s.codePage << '\n'
        << "oemcodepage=" << s.oemCodePage << '\n'
        << "receiver=" << s.receiverSource << '\n'
        << "receiverport=0x" << std::hex << std::uppercase << s.receiverPort << '\n';
    const std::string text = out.str();
    // Clears temporaries of dead writers first, so they do not pile up beside the file.
    files::removeLeftoverTemporaries(file);
    // A new file beside the old one, never through a link left in the way, then put in its place.
    const fs::path temporary = files::temporaryBeside(file);
    // O_EXCL fails rather than reuse an existing name, and O_NOFOLLOW refuses a link there.
    files::Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    bool written = static_cast<bool>(fd);
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t put = ::write(fd.get(), text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        // A write that puts nothing counts as failure, which ends the loop instead of spinning.
        written = put > 0;
        done += written ? static_cast<std::size_t>(put) : 0;
    }
    // Short-circuits at the first failing step, so errno still holds its cause. The data is
    // flushed and the descriptor closed before the rename, so the name never points at unflushed
    // text.
    written = written && ::fsync(fd.get()) == 0 && fd.reset() && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!written) {
        // Saved before unlink can overwrite errno.
        const int failed = errno;
        ::unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(failed));
    }
    // Makes the rename survive a crash; its result is ignored.
    files::syncFolder(file.parent_path());
}

}  // namespace platform
