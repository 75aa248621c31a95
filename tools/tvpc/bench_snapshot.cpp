// What a snapshot and a restore cost on a PC that has not changed since the last one: a PC with
// the sample kit's files installed and 100 MB of other files. Each should take at most 0.2 s, and
// a snapshot should add at most 5 % of the PC's size on the disk.
#include "snapshot/snapshot_store.h"

#include "kernel/testing/test_pc.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 100;
constexpr std::size_t kFileSize = 1 << 20;

// The bytes that the files below FOLDER take on the disk.
double diskBytes(const fs::path& folder) {
    double bytes = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        if (lstat(e.path().c_str(), &st) == 0) bytes += static_cast<double>(st.st_blocks) * 512;
    }
    return bytes;
}

// A PC with the sample kit's files in C:\TVPLAYER and 100 files of 1 MB each that do not compress.
void fill(const fs::path& root) {
    fs::create_directories(root / "c/TVPLAYER");
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(KIT_SOURCE_DIR) / "samples/kit"))
        fs::copy_file(e.path(), root / "c/TVPLAYER" / e.path().filename());
    fs::create_directories(root / "c/DATA");
    std::mt19937_64 random(25);
    std::string block(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
        for (std::size_t at = 0; at + 8 <= block.size(); at += 8) {
            const std::uint64_t v = random();
            block.replace(at, 8, reinterpret_cast<const char*>(&v), 8);
        }
        std::ofstream(root / "c/DATA" / ("FILE" + std::to_string(i) + ".BIN"), std::ios::binary) << block;
    }
}

void BM_SnapshotUnchanged(benchmark::State& state) {
    platform::testing::TestPc pc;
    fill(pc.root());
    tvpc::SnapshotStore store(pc.root());
    store.take("first");
    store.take("second");  // the files just written are read again once, as their times are that new
    const double pcBytes = diskBytes(pc.root()) - diskBytes(pc.root() / tvpc::kSnapshotFolder);
    int taken = 0;
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = diskBytes(pc.root() / tvpc::kSnapshotFolder);
        state.ResumeTiming();
        store.take("bench" + std::to_string(++taken));
        state.PauseTiming();
        added += diskBytes(pc.root() / tvpc::kSnapshotFolder) - before;
        state.ResumeTiming();
    }
    state.counters["new_disk_percent"] = 100 * added / taken / pcBytes;
    state.counters["pc_megabytes"] = pcBytes / 1e6;
}
BENCHMARK(BM_SnapshotUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RestoreUnchanged(benchmark::State& state) {
    platform::testing::TestPc pc;
    fill(pc.root());
    tvpc::SnapshotStore store(pc.root());
    store.take("first");
    store.take("second");
    for (auto _ : state) store.restore("second");
}
BENCHMARK(BM_RestoreUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
