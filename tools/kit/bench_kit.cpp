// kit compress and kit expand as a user runs them, beside their peers on the same file in the same
// run: mscompress for compression, a plain copy for expansion. Each program runs as its own process;
// its time is the best of a few runs (the machine is shared), its memory the peak resident size.
// Prints one line per figure, its fields parted by tabs: name, ours, peer, ratio. Last, a file of
// 100 MB goes through kit compress once: its memory must stay that of the small file, and libmspack
// and msexpand must give back every byte of it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "lz/testing/reference_expanders.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;
// Expansion and copying take some tens of milliseconds, which a busy moment of the machine easily
// doubles: more runs find a quiet one for each.
constexpr int kShortRuns = 15;
constexpr std::uintmax_t kInputSize = 11'700'000;
constexpr std::uintmax_t kLargeSize = 100'000'000;

// Program files of this machine, cut to one size, so that every machine measures alike data.
const char* const kPrograms[] = {"/usr/bin/cmake", "/usr/bin/ctest", "/usr/bin/cpack",
                                 "/usr/lib/x86_64-linux-gnu/libstdc++.so.6", "/usr/bin/ninja", "/usr/bin/bash"};

struct Cost {
    double seconds = 1e9;
    long peakKiB = 0;
};

// Runs ARGV RUNS times, PREPARE before each; the best time, the largest peak.
Cost run(const std::vector<std::string>& argv, const std::function<void()>& prepare = [] {}, int runs = kRuns) {
    Cost cost;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        int status = 0;
        struct rusage usage {};
        wait4(pid, &status, 0, &usage);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "bench_kit: %s failed\n", argv[0].c_str());
            std::exit(1);
        }
        cost.seconds = std::min(cost.seconds, seconds);
        cost.peakKiB = std::max(cost.peakKiB, usage.ru_maxrss);
    }
    return cost;
}

void makeInput(const fs::path& file, std::uintmax_t size) {
    std::ofstream out(file, std::ios::binary);
    std::uintmax_t left = size;
    std::vector<char> buffer(1 << 20);
    while (left > 0) {
        for (const char* program : kPrograms) {
            std::ifstream in(program, std::ios::binary);
            while (left > 0 && in.read(buffer.data(), static_cast<std::streamsize>(std::min<std::uintmax_t>(buffer.size(), left))).gcount() > 0) {
                out.write(buffer.data(), in.gcount());
                left -= static_cast<std::uintmax_t>(in.gcount());
            }
        }
    }
}

std::vector<std::uint8_t> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Kit compress of a large file; exits when an expander does not give the file back.
Cost compressLarge(const std::string& kit, const fs::path& dir) {
    const fs::path input = dir / "LARGE.BIN", output = dir / "LARGE.BI_";
    makeInput(input, kLargeSize);
    const Cost cost = run({kit, "compress", input.string(), output.string()}, [] {}, 1);
    const std::vector<std::uint8_t> original = readWhole(input), compressed = readWhole(output);
    fs::remove(input);
    bool same = platform::lz::testing::expandWithLibmspack(compressed) == original;
    if (same && platform::lz::testing::haveMsexpand())
        same = platform::lz::testing::expandWithMsexpand(compressed) == original;
    if (!same) {
        std::fprintf(stderr, "bench_kit: %s of %ju bytes does not expand to its input\n", output.c_str(), kLargeSize);
        std::exit(1);
    }
    return cost;
}

void row(const char* figure, double ours, double peer, const char* unit) {
    std::printf("%s\t%.3f %s\t%.3f %s\t%.2f\n", figure, ours, unit, peer, unit, ours / peer);
}

}  // namespace

// The kit program beside this one in the build, unless named.
int main(int argc, char** argv) {
    const std::string kit =
        argc > 1 && argv[1][0] != '-' ? argv[1] : (fs::read_symlink("/proc/self/exe").parent_path() / "kit").string();
    char pattern[] = "/tmp/bench-kit-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const fs::path input = dir / "PROGRAMS.BIN";
    makeInput(input, kInputSize);

    const Cost ours = run({kit, "compress", input.string(), (dir / "OURS.BI_").string()});
    // mscompress compresses in place, next to its input.
    const fs::path theirsInput = dir / "THEIRS.BIN";
    const Cost theirs = run({"mscompress", theirsInput.string()}, [&] {
        fs::copy_file(input, theirsInput, fs::copy_options::overwrite_existing);
        fs::remove(dir / "THEIRS.BIN_");
    });
    const Cost expand = run({kit, "expand", (dir / "OURS.BI_").string(), (dir / "BACK.BIN").string()}, [] {}, kShortRuns);
    const Cost copy = run({"cp", input.string(), (dir / "COPY.BIN").string()}, [] {}, kShortRuns);

    std::printf("input\t%ju bytes of program files\n", static_cast<std::uintmax_t>(fs::file_size(input)));
    row("kit compress time / mscompress", ours.seconds, theirs.seconds, "s");
    std::printf("kit compress peak memory\t%.1f MiB\n", static_cast<double>(ours.peakKiB) / 1024.0);
    row("kit compress size / mscompress", static_cast<double>(fs::file_size(dir / "OURS.BI_")) / 1e6,
        static_cast<double>(fs::file_size(dir / "THEIRS.BIN_")) / 1e6, "MB");
    row("kit expand time / cp", expand.seconds, copy.seconds, "s");
    const Cost large = compressLarge(kit, dir);
    std::printf("kit compress peak memory, 100 MB\t%.1f MiB\n", static_cast<double>(large.peakKiB) / 1024.0);
    std::printf("100 MB expanded byte-exact by\tlibmspack%s\n", platform::lz::testing::haveMsexpand() ? ", msexpand" : "");
    fs::remove_all(dir);
    return 0;
}
