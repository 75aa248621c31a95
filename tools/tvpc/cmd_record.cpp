// A recording takes the steps that the PC's journal gets while it runs, from tvpc's commands and
// the console page alike, and writes them into the answer file as they come.
#include "commands.h"
#include "pc_folder.h"

#include "answers/answer_file.h"
#include "answers/step_journal.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>

int cmdRecord(const Invocation& in) {
    requirePcFolder(in.arg(0));
    const std::filesystem::path root = in.arg(0);
    // Ctrl+C and the end of a script's recorder end the recording between two looks, never within one.
    sigset_t endings;
    sigemptyset(&endings);
    sigaddset(&endings, SIGINT);
    sigaddset(&endings, SIGTERM);
    sigaddset(&endings, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &endings, nullptr);

    std::uint64_t offset = answers::journalEnd(root);
    std::ofstream out(in.arg(1), std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + in.arg(1) + ": " + std::strerror(errno));
    out << answers::answerFileHeader(in.arg(0)) << std::flush;
    std::fprintf(stderr, "recording what is done to %s into %s; Ctrl+C ends it\n", in.arg(0).c_str(), in.arg(1).c_str());

    answers::StepMerger merger;
    unsigned steps = 0;
    auto write = [&](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) out << line << '\n';
        steps += static_cast<unsigned>(lines.size());
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + in.arg(1) + ": " + std::strerror(errno));
    };
    for (bool ending = false; !ending;) {
        const timespec look{0, 50'000'000};
        ending = sigtimedwait(&endings, nullptr, &look) > 0;
        for (const std::string& line : answers::journalLinesSince(root, offset)) write(merger.add(line));
    }
    write(merger.finish());
    std::printf("%u steps recorded in %s\n", steps, in.arg(1).c_str());
    return 0;
}
