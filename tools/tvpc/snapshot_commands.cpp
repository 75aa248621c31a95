// tvpc snapshot, snapshots and restore: keeping the whole PC and going back to it.
#include "commands.h"
#include "pc_folder.h"
#include "pc_processes.h"
#include "snapshot/snapshot_store.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace {

// A PC is kept and put back at rest: a program that runs may be halfway through writing a file.
void requireAtRest(const std::string& dir, const char* what) {
    const std::vector<RunningProgram> running = runningPrograms(dir);
    if (!running.empty())
        throw std::runtime_error(std::string(what) + " while programs of " + dir + " run: " + programList(running) +
                                 " (tvpc wait " + dir + " waits for them)");
}

}  // namespace

int cmdSnapshot(const Invocation& in) {
    const std::string& dir = in.arg(0);
    const std::string& name = in.arg(1);
    requirePcFolder(dir);
    tvpc::SnapshotStore store(dir);
    if (in.flag("--delete")) {
        store.remove(name);
        std::printf("snapshot %s deleted\n", name.c_str());
        return 0;
    }
    tvpc::SnapshotStore::checkName(name);
    requireAtRest(dir, "no snapshot is taken");
    store.take(name);
    std::printf("snapshot %s taken\n", name.c_str());
    return 0;
}

int cmdSnapshots(const Invocation& in) {
    requirePcFolder(in.arg(0));
    tvpc::SnapshotStore store(in.arg(0));
    for (const tvpc::SnapshotSummary& s : store.list()) {
        const std::time_t taken = static_cast<std::time_t>(s.takenAt);
        std::tm utc{};
        gmtime_r(&taken, &utc);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &utc);
        std::printf("%-20s %s UTC %6zu files %12llu bytes\n", s.name.c_str(), when, s.files,
                    static_cast<unsigned long long>(s.bytes));
    }
    return 0;
}

int cmdRestore(const Invocation& in) {
    const std::string& dir = in.arg(0);
    attachPc(dir);
    tvpc::SnapshotStore store(dir);
    store.read(in.arg(1));  // a snapshot that is not there ends no program
    if (in.flag("--force"))
        endPrograms(dir, std::chrono::seconds(20));
    else
        requireAtRest(dir, "the PC is not restored");
    store.restore(in.arg(1));
    std::printf("%s restored to snapshot %s\n", dir.c_str(), in.arg(1).c_str());
    return 0;
}
