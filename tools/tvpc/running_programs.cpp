/*
 * Finds the programs of a PC that still run by replaying its event log: a "start PID COMMAND" line
 * records the pid with its command line, an "end PID" line drops it, and a pid left over counts
 * only while /proc shows its executable under the canonical PC folder. endPrograms kills each of
 * them, waits for the desktop to report none, and reads the log again to confirm.
 */
#include "running_programs.h"

#include "desktop/log_file.h"
#include "kernel/pc.h"
#include "process/programs.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string eventLogText(const fs::path& file) {
    const platform::files::Descriptor log = platform::desktop::openLogForReading(file);
    std::string text;
    // Without a log descriptor the text is empty, and no program counts as running.
    if (!log) return text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(log.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // A read error other than EINTR ends the text as end of file does, keeping what was read.
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// Whether process PID runs an image from the PC folder: a pid that the log names is only trusted
// while it is still one of the PC's, never another process that took its number since.
bool runsFromPc(pid_t pid, const fs::path& canonicalRoot) {
    std::error_code error;
    const fs::path image = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error) return false;
    // The trailing slash keeps "/pcs/a2/x" from matching the root "/pcs/a".
    const std::string text = image.string(), root = canonicalRoot.string() + "/";
    return text.compare(0, root.size(), root) == 0;
}

}  // namespace

std::vector<RunningProgram> runningPrograms(const fs::path& pcFolder) {
    const fs::path root = fs::canonical(pcFolder);
    std::map<pid_t, std::string> started;
    std::istringstream lines(eventLogText(root / platform::Pc::kEventLog));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string verb;
        long long pid = 0;
        // Lines without a verb and a number are skipped; a second start of one pid replaces its
        // command.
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
        if (runsFromPc(pid, root)) running.push_back({pid, command});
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
        if (runsFromPc(p.pid, root)) ::kill(p.pid, SIGKILL);
    platform::process::waitForNoPrograms(timeout);
    const std::vector<RunningProgram> left = runningPrograms(pcFolder);
    if (!left.empty()) throw std::runtime_error("programs of " + pcFolder.string() + " still run: " + programList(left));
}
