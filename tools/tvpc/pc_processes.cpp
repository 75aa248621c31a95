/*
 * Finds the host processes of a PC through /proc: a process belongs to the PC when its exe link
 * lies inside the PC's canonical folder, and pcImageOf turns that path into a Windows path with a
 * drive letter. processesOfPc lists every such process. runningPrograms instead replays the event
 * log's start and end lines, then keeps each pid still started whose process runs an image of the
 * PC. endPrograms kills those, waits for the desktop to report none, and reads the log again.
 */
#include "pc_processes.h"

#include "desktop/log_file.h"
#include "kernel/pc.h"
#include "process/programs.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The Windows path of the image that process PID runs, when it lies in a drive of the PC whose
// folder is CANONICAL_ROOT ("c/WINDOWS/NOTEPAD.EXE" -> "C:\WINDOWS\NOTEPAD.EXE"). A pid is only
// trusted while its process is still one of the PC's, never another that took its number since.
std::optional<std::string> pcImageOf(pid_t pid, const fs::path& canonicalRoot) {
    std::error_code gone;
    const fs::path image = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", gone);
    if (gone) return std::nullopt;  // ended meanwhile, or not ours to look at
    const fs::path inside = image.lexically_relative(canonicalRoot);
    // Only a path whose first part is a one-character folder counts as a drive, and an image
    // outside the root begins with "..". Example: with root /pcs/pc1, the image
    // /pcs/pc1/c/WINDOWS/NOTEPAD.EXE gives c, WINDOWS, NOTEPAD.EXE.
    if (inside.empty() || inside.begin()->native().size() != 1 || *inside.begin() == "..") return std::nullopt;
    std::string path;
    for (const fs::path& part : inside) {
        if (path.empty()) {
            path = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(part.native()[0])))) + ":";
            continue;
        }
        path += "\\" + part.native();
    }
    // When only the drive part was found, "C:" becomes "C:\".
    return path.size() == 2 ? path + "\\" : path;
}

std::string eventLogText(const fs::path& file) {
    const platform::files::Descriptor log = platform::desktop::openLogForReading(file);
    std::string text;
    if (!log) return text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(log.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::vector<std::string> processesOfPc(const fs::path& root) {
    std::error_code error;
    const fs::path pc = fs::weakly_canonical(root, error);
    std::vector<std::pair<long, std::string>> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().native();
        // Only the all-digit names in /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::optional<std::string> image = pcImageOf(static_cast<pid_t>(std::stol(name)), pc))
            found.emplace_back(std::stol(name), *image + " (pid " + name + ")");
    }
    // The pairs sort by numeric pid, so 99 comes before 100, which sorting the text would not do.
    std::sort(found.begin(), found.end());
    std::vector<std::string> processes;
    for (auto& [pid, text] : found) processes.push_back(std::move(text));
    return processes;
}

std::vector<RunningProgram> runningPrograms(const fs::path& pcFolder) {
    const fs::path root = fs::canonical(pcFolder);
    std::map<pid_t, std::string> started;
    std::istringstream lines(eventLogText(root / platform::Pc::kEventLog));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string verb;
        long long pid = 0;
        // Lines that do not start with a word and a number are skipped. Example: "start 1234
        // C:\_SETUP.EXE A:" maps 1234 to "C:\_SETUP.EXE A:", and a later "end 1234" removes it.
        if (!(words >> verb >> pid)) continue;
        if (verb == "start") {
            std::string command;
            std::getline(words >> std::ws, command);
            started[static_cast<pid_t>(pid)] = command;
        } else if (verb == "end") {
            started.erase(static_cast<pid_t>(pid));
        }
    }
    std::vector<RunningProgram> running;
    for (const auto& [pid, command] : started)
        if (pcImageOf(pid, root)) running.push_back({pid, command});
    return running;
}

std::string programList(const std::vector<RunningProgram>& programs) {
    std::string list;
    for (const RunningProgram& p : programs) list += (list.empty() ? "" : ", ") + std::to_string(p.pid) + " " + p.commandLine;
    return list;
}

void endPrograms(const fs::path& pcFolder, std::chrono::milliseconds timeout) {
    const fs::path root = fs::canonical(pcFolder);
    for (const RunningProgram& p : runningPrograms(pcFolder))
        if (pcImageOf(p.pid, root)) ::kill(p.pid, SIGKILL);
    platform::process::waitForNoPrograms(timeout);
    // The log is read again after the wait, and any program still listed is reported by its pid
    // and command line.
    const std::vector<RunningProgram> left = runningPrograms(pcFolder);
    if (!left.empty()) throw std::runtime_error("programs of " + pcFolder.string() + " still run: " + programList(left));
}
