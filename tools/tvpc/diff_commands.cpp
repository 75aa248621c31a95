// tvpc diff: what changed in the PC since a snapshot, or since it was made.
#include "commands.h"
#include "diff/diff_report.h"
#include "pc_folder.h"

#include "kernel/pc.h"

#include <cstdio>

int cmdDiff(const Invocation& in) {
    const std::string& dir = in.arg(0);
    const bool fresh = in.flag("--fresh");
    // Exactly one of NAME and --fresh is needed: with --fresh two arguments mean both were given,
    // and without it anything but two arguments means neither was.
    if (fresh == (in.count() == 2))
        throw tools::UsageError(fresh ? "give a snapshot's NAME or --fresh, not both" : "give a snapshot's NAME or --fresh");
    requirePcFolder(dir);
    const int codePage = platform::readPcSettings(std::filesystem::path(dir) / platform::Pc::kSettingsFile).codePage;
    tvpc::SnapshotStore store(dir);
    std::unique_ptr<tvpc::PcState> before = fresh ? nullptr : tvpc::snapshotPc(store, in.arg(1));
    std::unique_ptr<tvpc::PcState> now = tvpc::livePc(store);
    if (fresh) before = tvpc::freshPc(store);
    const tvpc::PcDifference difference = tvpc::comparePcs(*before, *now, codePage);
    const std::string report = in.flag("--json") ? tvpc::differenceJson(difference) : tvpc::differenceText(difference);
    // The report is written as it is, and the result is 0 whether or not anything differs.
    std::fwrite(report.data(), 1, report.size(), stdout);
    return 0;
}
