// Starting a program of the PC: the Windows search for its image, then a host process that
// inherits the PC, the clock and the current directory.
#include "desktop/connection.h"
#include "desktop/spawn.h"
#include "kernel/host_walk.h"
#include "kernel/hooks.h"
#include "kernel/module.h"
#include "kernel/paths.h"
#include "kernel/pc.h"
#include "process/programs.h"
#include "time/clock.h"
#include "user/dispatch.h"
#include "user/link.h"
#include "win/kernel.h"
#include "win/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cerrno>
#include <vector>

namespace platform::process {
namespace {

namespace fs = std::filesystem;

// The ways to read the program name of a command line, in the order they are tried, each with
// the arguments that follow it: a quoted name is the name within its quotes; an unquoted line
// with blanks is each blank-ended prefix in turn and then the whole line ("C:\MY KIT\APP.EXE x"
// tries C:\MY, then C:\MY KIT\APP.EXE, then the line), as the platform reads it.
struct NameReading {
    std::string name;
    std::string arguments;
};

std::string afterBlanks(const std::string& text, std::size_t at) {
    at = text.find_first_not_of(" \t", at);
    return at == std::string::npos ? "" : text.substr(at);
}

std::vector<NameReading> nameReadings(const std::string& commandLine) {
    std::vector<NameReading> readings;
    std::size_t start = commandLine.find_first_not_of(" \t");
    if (start == std::string::npos) return readings;
    if (commandLine[start] == '"') {
        std::size_t close = commandLine.find('"', start + 1);
        std::string name = commandLine.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
        readings.push_back({name, close == std::string::npos ? "" : afterBlanks(commandLine, close + 1)});
        return readings;
    }
    std::size_t end = commandLine.find_last_not_of(" \t") + 1;
    for (std::size_t blank = commandLine.find_first_of(" \t", start); blank < end;
         blank = commandLine.find_first_of(" \t", commandLine.find_first_not_of(" \t", blank)))
        readings.push_back({commandLine.substr(start, blank - start), afterBlanks(commandLine, blank)});
    readings.push_back({commandLine.substr(start, end - start), ""});
    return readings;
}

bool hasExtension(const std::string& name) {
    std::size_t slash = name.find_last_of("\\:");
    std::size_t dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string joined(const std::string& directory, const std::string& name) {
    return directory.empty() || directory.back() == '\\' ? directory + name : directory + "\\" + name;
}

std::string windowsDirectory(bool system) {
    char buffer[MAX_PATH];
    UINT n = system ? GetSystemDirectoryA(buffer, sizeof buffer) : GetWindowsDirectoryA(buffer, sizeof buffer);
    return std::string(buffer, n);
}

struct Found {
    paths::Mapped image;
    UINT error = 0;
};

Found locate(const std::string& name, const StartOptions& options) {
    Found found;
    bool bare = name.find_first_of("\\:") == std::string::npos;
    std::vector<std::string> candidates;
    if (!bare) {
        std::string path = name;
        if (options.directory && name.find(':') == std::string::npos && name[0] != '\\') path = joined(*options.directory, name);
        candidates.push_back(path);
    } else {
        if (options.directory) candidates.push_back(joined(*options.directory, name));
        if (std::optional<std::string> own = module::imageDirectory()) candidates.push_back(joined(*own, name));
        candidates.push_back(joined(paths::currentDirectory(), name));
        candidates.push_back(joined(windowsDirectory(false), name));
        candidates.push_back(joined(windowsDirectory(true), name));
    }
    found.error = ERROR_FILE_NOT_FOUND;
    for (const std::string& candidate : candidates) {
        paths::Mapped mapped = paths::map(candidate);
        if (mapped && mapped.exists && fs::is_regular_file(mapped.host)) {
            found.image = mapped;
            found.error = 0;
            return found;
        }
        if (candidates.size() == 1 && !mapped && mapped.error == ERROR_PATH_NOT_FOUND) found.error = ERROR_PATH_NOT_FOUND;
    }
    return found;
}

bool isHostProgram(int image) {
    char magic[4] = {};
    return ::pread(image, magic, sizeof magic, 0) == 4 && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' &&
           magic[3] == 'F';
}

}  // namespace

StartResult startProgram(const std::string& commandLine, UINT show, const StartOptions& options) {
    installRunningImageHook();
    StartResult result;
    std::vector<NameReading> readings = nameReadings(commandLine);
    Found found;
    found.error = ERROR_FILE_NOT_FOUND;
    std::string arguments;
    for (const NameReading& reading : readings) {
        std::string name = reading.name;
        if (name.empty()) continue;
        if (!hasExtension(name)) name += ".EXE";
        Found tried = locate(name, options);
        // A name not found is reported as the first reading found it: the reading of a line
        // without blanks, or the shortest one.
        if (&reading == &readings.front()) found.error = tried.error;
        if (!tried.error) {
            found = tried;
            arguments = reading.arguments;
            break;
        }
    }
    if (found.error) {
        result.code = found.error;
        return result;
    }
    // The image is opened by a walk that meets no link, then checked, made runnable and run
    // through that descriptor: a folder swapped for a link meanwhile never leads outside the PC.
    const files::Descriptor image = files::openBeneath(found.image.host, O_RDONLY);
    if (!image) {
        result.code = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        return result;
    }
    if (!isHostProgram(image.get())) {
        result.code = ERROR_BAD_FORMAT;
        return result;
    }
    // Images come onto the PC as plain files (copied or expanded); running one needs the
    // host's execute permission.
    struct stat status {};
    if (::fstat(image.get(), &status) == 0) ::fchmod(image.get(), (status.st_mode & 07777) | 0111);

    desktop::SpawnRequest request;
    // The descriptor's name in this process: the new process starts from the file opened here,
    // which this process holds open until the start has happened.
    request.program = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(image.get());
    request.arguments = {found.image.host.filename().string()};
    request.environment = {{"PC_ROOT", Pc::current().root().string()},
                           {"PC_CLOCK", std::string(clock::inheritedSetting())},
                           {"PC_CMDLINE", commandLine},
                           {"PC_ARGUMENTS", arguments},
                           {"PC_IMAGE", found.image.windows},
                           {"PC_SHOW", std::to_string(show)},
                           {"PC_CWD", options.directory.value_or(paths::currentDirectory())}};
    request.output = Pc::current().eventLog();
    pid_t pid = -1;
    try {
        pid = desktop::spawnProcess(request);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());  // the PC's event log is not its own: nothing is started
    }
    if (pid < 0) {
        result.code = 0;  // out of system resources
        return result;
    }
    result.pid = pid;
    result.code = 33;
    try {
        // While it waits, the starter still answers what is sent to it: a program that
        // broadcasts as it starts must not stall on its starter.
        desktop::Connection& connection = user::link::connection();
        std::uint64_t call = connection.startCall(desktop::Kind::awaitIdle, desktop::Writer().i64(pid));
        std::optional<desktop::Reader> answer;
        bool answered = user::waitAnsweringSends(*user::currentQueue(), [&] {
            return connection.answer(call, answer) != desktop::Connection::State::waiting || desktop::hasEnded(pid);
        }, std::chrono::steady_clock::now() + kInputIdleTimeout);
        if (!answered || !answer) connection.abandon(call);
    } catch (const std::exception&) {
        // The program runs; only the wait for it could not be made.
    }
    return result;
}

bool waitForNoPrograms(std::optional<std::chrono::milliseconds> timeout) {
    desktop::Connection* connection = desktop::Connection::running();
    if (!connection) return true;
    std::uint64_t call = connection->startCall(desktop::Kind::awaitNoPrograms);
    std::optional<desktop::Reader> answer;
    auto deadline = timeout ? std::chrono::steady_clock::now() + *timeout : std::chrono::steady_clock::time_point::max();
    auto state = connection->waitAnswer(call, deadline, nullptr, answer);
    if (state == desktop::Connection::State::waiting) {
        connection->abandon(call);
        return false;
    }
    // A desktop that ends by itself waits for its last client: gone while this one waited, it
    // was killed, and what its programs did is not known.
    if (state == desktop::Connection::State::failed)
        throw desktop::DesktopGone(Pc::current().root());
    return true;
}

void installRunningImageHook() {
    if (hooks::isRunningImage()) return;
    hooks::isRunningImage() = [](const fs::path& host) {
        try {
            desktop::Connection* connection = desktop::Connection::existing();
            if (!connection) return false;
            std::error_code ec;
            fs::path canonical = fs::weakly_canonical(host, ec);
            return connection->call(desktop::Kind::runningImage, desktop::Writer().text(canonical.string())).u8() != 0;
        } catch (const std::exception&) {
            return false;
        }
    };
}

}  // namespace platform::process

UINT WINAPI WinExec(LPCSTR commandLine, UINT show) {
    if (!commandLine) return ERROR_FILE_NOT_FOUND;
    return platform::process::startProgram(commandLine, show).code;
}
