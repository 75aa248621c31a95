// crashtest: kills the writers of a PC's system files (the profile functions, the registry, the
// editors of SYSTEM.INI, CONFIG.SYS and AUTOEXEC.BAT) at random moments of their writes, and checks
// that each file is afterwards its old text or its new one, never a mixture, and that the next
// writer takes away whatever a killed one left beside the file.
//
//   crashtest [--kills N] [--seed S]     N kills of each writer (100 unless given)
//
// The files are padded to half a megabyte, so that a kill lands inside a write often. Exit code 0
// when every file held, 1 when one was torn or something was left, 2 on a usage error.
#include "actions/text_editors.h"
#include "kernel/pc.h"
#include "kernel/pc_create.h"
#include "win/profile.h"
#include "win/registry.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kPadding = 512 * 1024;
constexpr auto kWriteLimit = std::chrono::seconds(60);  // a write that takes longer has hung

struct Writer {
    const char* name;
    fs::path file;                 // on the host, inside the PC
    std::function<void()> change;  // from the old text to the new one
    std::function<void()> undo;    // from the new text back to the old one
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void appendFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

// Lines of LINE repeated until they fill the padding.
std::string padding(const std::string& line) {
    std::string text;
    for (int i = 0; text.size() < kPadding; ++i) text += line + std::to_string(i) + "\r\n";
    return text;
}

// The write, and then the file dropped, which puts the write on disk at once rather than a moment later.
void setProfileValue(const char* value) {
    WritePrivateProfileStringA("Crash", "Value", value, "C:\\WINDOWS\\CRASH.INI");
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, "C:\\WINDOWS\\CRASH.INI");
}

void setRegistryValue(const char* value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Crash", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != 0)
        std::_Exit(3);
    RegSetValueExA(key, "Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), std::strlen(value) + 1);
    RegCloseKey(key);
}

std::vector<Writer> writersOf(const fs::path& pc) {
    const fs::path c = pc / "c";
    const char* vxd = "C:\\WINDOWS\\SYSTEM\\CRASH.VXD";
    const char* sys = "DEVICE=C:\\CRASH\\CRASH.SYS";
    const char* exe = "C:\\CRASH\\CRASH.EXE";
    return {
        {"profile functions", c / "WINDOWS/CRASH.INI", [] { setProfileValue("the new text"); },
         [] { setProfileValue("the old text"); }},
        {"registry", pc / platform::Pc::kRegistryFile, [] { setRegistryValue("the new text"); },
         [] { setRegistryValue("the old text"); }},
        {"SYSTEM.INI driver lines", c / "WINDOWS/SYSTEM.INI", [=] { addSystemIniDevice("386Enh", "device", vxd); },
         [=] { removeSystemIniDevice("386Enh", vxd); }},
        // A line is cut out as text: its line end goes with it only when named, as here, so that the
        // cut gives back the file that the line was added to.
        {"CONFIG.SYS lines", c / "CONFIG.SYS", [=] { addConfigSysLine(sys); },
         [=] { removeBootFileLine("C:\\CONFIG.SYS", (std::string(sys) + "\r\n").c_str()); }},
        {"AUTOEXEC.BAT lines", c / "AUTOEXEC.BAT", [=] { addAutoexecLine(exe); },
         [=] { removeBootFileLine("C:\\AUTOEXEC.BAT", ("\r\n" + std::string(exe)).c_str()); }},
    };
}

// Pads the files, so that a write of each takes long enough to be cut.
void padFiles(const fs::path& pc) {
    const fs::path c = pc / "c";
    appendFile(c / "WINDOWS/CRASH.INI", "[Crash]\r\nValue=the old text\r\n[Padding]\r\n" + padding("Key="));
    appendFile(c / "WINDOWS/SYSTEM.INI", "[Padding]\r\n" + padding("Key="));
    appendFile(c / "CONFIG.SYS", "[COMMON]\r\n" + padding("REM padding "));
    std::string keys = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Crash]\r\n\"Value\"=\"the old text\"\r\n\r\n";
    for (int i = 0; keys.size() < kPadding; ++i)
        keys += "[HKEY_LOCAL_MACHINE\\Software\\Padding\\Key" + std::to_string(i) + "]\r\n\"Value\"=\"padding\"\r\n\r\n";
    std::ofstream(pc / platform::Pc::kRegistryFile, std::ios::binary | std::ios::trunc) << keys;
    // AUTOEXEC.BAT gets its line at the end, after the padding.
    std::string autoexec = readFile(c / "AUTOEXEC.BAT");
    std::ofstream(c / "AUTOEXEC.BAT", std::ios::binary | std::ios::trunc) << padding("REM padding ") + autoexec;
}

// One write in a process of its own. Returns true when it ended by itself within LIMIT, false
// when it was killed at LIMIT.
class WriterProcess {
public:
    WriterProcess(const fs::path& pc, const std::function<void()>& write) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("cannot make a pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            platform::Pc::attach(pc);
            char mark = 'r';
            if (::write(fds[1], &mark, 1) != 1) std::_Exit(3);
            write();
            mark = 'd';
            if (::write(fds[1], &mark, 1) != 1) std::_Exit(3);
            std::_Exit(0);
        }
        ::close(fds[1]);
        pipe_ = fds[0];
        if (pid_ > 0 && next(kWriteLimit) == 'r') return;
        end();
        throw std::runtime_error("a writer did not start");
    }
    ~WriterProcess() { end(); }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // Waits up to LIMIT for the write to end; kills the writer when it has not.
    bool finishWithin(std::chrono::nanoseconds limit) {
        const bool ended = next(limit) == 'd';
        if (!ended) ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            throw std::runtime_error("a writer failed (status " + std::to_string(status) + ")");
        return ended;
    }

private:
    void end() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        if (pipe_ >= 0) ::close(pipe_);
        pipe_ = -1;
    }

    // The writer's next mark within LIMIT; 0 when none came.
    char next(std::chrono::nanoseconds limit) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
        timespec timeout{static_cast<time_t>(seconds.count()), static_cast<long>((limit - seconds).count())};
        pollfd readable{pipe_, POLLIN, 0};
        if (::ppoll(&readable, 1, &timeout, nullptr) <= 0) return 0;
        char mark = 0;
        return ::read(pipe_, &mark, 1) == 1 ? mark : 0;
    }

    pid_t pid_ = -1;
    int pipe_ = -1;
};

// Names beside FILE that a writer made and nobody took away.
std::vector<std::string> leftoversBeside(const fs::path& file) {
    std::vector<std::string> names;
    const std::string prefix = file.filename().string() + ".~";
    for (const fs::directory_entry& e : fs::directory_iterator(file.parent_path())) {
        const std::string name = e.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    return names;
}

struct Tally {
    int kills = 0;
    int finished = 0;  // writes that ended before their moment came
    int torn = 0;
    int leftovers = 0;
};

Tally exercise(const fs::path& pc, const Writer& writer, int kills, std::mt19937_64& random) {
    // Once each way uninterrupted: the two texts every later state must be, and how long a write takes.
    auto timed = [&](const std::function<void()>& write) {
        WriterProcess process(pc, write);
        const auto start = Clock::now();
        if (!process.finishWithin(kWriteLimit)) throw std::runtime_error(std::string(writer.name) + " hung");
        return Clock::now() - start;
    };
    // The first round puts the file in the writer's own form (the registry writes its file anew).
    timed(writer.change);
    timed(writer.undo);
    const std::string oldText = readFile(writer.file);
    auto span = timed(writer.change);
    const std::string newText = readFile(writer.file);
    span = std::max(span, timed(writer.undo));
    if (newText == oldText || readFile(writer.file) != oldText)
        throw std::runtime_error(std::string(writer.name) + ": the change and its undo do not give back the old text");

    Tally tally;
    bool isNew = false;
    std::uniform_int_distribution<long long> moment(0, std::chrono::duration_cast<std::chrono::nanoseconds>(span).count() * 3 / 2);
    while (tally.kills < kills) {
        {
            WriterProcess process(pc, isNew ? writer.undo : writer.change);
            if (process.finishWithin(std::chrono::nanoseconds(moment(random)))) ++tally.finished;
            else ++tally.kills;
        }
        const std::string now = readFile(writer.file);
        if (now == oldText) isNew = false;
        else if (now == newText) isNew = true;
        else {
            ++tally.torn;
            std::fprintf(stderr, "%s: torn after kill %d (%zu bytes)\n", writer.name, tally.kills, now.size());
            std::ofstream(writer.file, std::ios::binary | std::ios::trunc) << oldText;
            isNew = false;
        }
    }
    // One more write, uninterrupted, takes away what the killed ones left.
    timed(isNew ? writer.undo : writer.change);
    for (const std::string& name : leftoversBeside(writer.file)) {
        ++tally.leftovers;
        std::fprintf(stderr, "%s: %s left beside the file\n", writer.name, name.c_str());
    }
    return tally;
}

int usage() {
    std::fprintf(stderr, "usage: crashtest [--kills N] [--seed S]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 100;
    unsigned long long seed = std::random_device()();
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        char* end = nullptr;
        const unsigned long long value = std::strtoull(argv[++i], &end, 10);
        if (*end != '\0') return usage();
        if (option == "--kills") kills = static_cast<int>(value);
        else if (option == "--seed") seed = value;
        else return usage();
    }
    std::string pattern = (fs::temp_directory_path() / "crashtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path pc = fs::path(pattern) / "PC";
    int failures = 0;
    try {
        platform::createPc(pc, {});
        padFiles(pc);
        std::mt19937_64 random(seed);
        std::printf("crashtest --kills %d --seed %llu\n", kills, seed);
        Tally all;
        for (const Writer& writer : writersOf(pc)) {
            const Tally t = exercise(pc, writer, kills, random);
            std::printf("%-24s %5d kills, %5d writes ended first, %d torn, %d left beside\n", writer.name, t.kills,
                        t.finished, t.torn, t.leftovers);
            std::fflush(stdout);
            all.kills += t.kills;
            all.torn += t.torn;
            all.leftovers += t.leftovers;
        }
        std::printf("%-24s %5d kills, %d torn, %d left beside\n", "all", all.kills, all.torn, all.leftovers);
        failures = all.torn + all.leftovers;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crashtest: %s\n", e.what());
        failures = 1;
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return failures == 0 ? 0 : 1;
}
