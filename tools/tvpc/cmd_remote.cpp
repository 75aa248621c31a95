#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"
#include "remote_keys.h"
#include "pc_processes.h"

#include "answers/step_journal.h"

#include "kernel/pc.h"
#include "port/port_input.h"
#include "port/receiver_queue.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kReadPeriodMs = 20;  // the agent reads the card every 20 ms

std::uint32_t number(const std::string& option, const std::string& text, std::uint32_t max) {
    std::size_t used = 0;
    long value = -1;
    try {
        value = std::stol(text, &used, 0);
    } catch (const std::exception&) {
    }
    if (used != text.size() || value < 0 || static_cast<unsigned long>(value) > max)
        throw tools::UsageError(option + " " + text + ": a number from 0 to " + std::to_string(max) + " is wanted");
    return static_cast<std::uint32_t>(value);
}

}  // namespace

int cmdRemote(const Invocation& in) {
    std::vector<std::uint8_t> codes;
    for (std::size_t i = 1; i < in.count(); ++i) {
        std::optional<std::uint8_t> code = remoteKeyCode(in.arg(i));
        if (!code) throw tools::UsageError("the remote has no key '" + in.arg(i) + "' (--code N presses any code)");
        codes.push_back(*code);
    }
    if (std::optional<std::string> code = in.value("--code")) codes.push_back(static_cast<std::uint8_t>(number("--code", *code, 255)));
    if (codes.empty()) throw tools::UsageError("no key to press: name keys or give --code N");
    std::uint32_t reads = 1;
    if (std::optional<std::string> hold = in.value("--hold")) {
        reads = number("--hold", *hold, 3600000) / kReadPeriodMs;
        if (reads == 0) throw tools::UsageError("--hold " + *hold + ": a press lasts at least one read (20 ms)");
    }
    requirePcFolder(in.arg(0));
    std::vector<platform::port::Press> presses;
    for (std::uint8_t code : codes) {
        if (!presses.empty()) presses.push_back({platform::port::kIdleCode, 1});
        presses.push_back({code, reads});
    }
    platform::Pc pc(in.arg(0));
    platform::port::ReceiverQueue card(platform::port::receiverQueueFile(pc.runFolder()));
    // Presses still on the card from before end with an idle read, so that the first press here
    // is read as a new press and not as the last one held on.
    if (card.waiting() > 0) presses.insert(presses.begin(), {platform::port::kIdleCode, 1});
    card.press(presses);
    std::vector<answers::Word> step{{"remote"}};
    for (std::size_t i = 1; i < in.count(); ++i) step.push_back({in.arg(i)});
    for (const char* option : {"--hold", "--code"})
        if (std::optional<std::string> value = in.value(option)) step.insert(step.end(), {{option}, {*value}});
    answers::journalStep(in.arg(0), step);
    // Once a program runs that may read the card, the command returns when it has read them all.
    // The card tells nobody of its reads: it is looked at every few milliseconds.
    if (in.flag(kNoWait.name) || runningPrograms(in.arg(0)).empty()) return 0;
    std::uint32_t allReads = 0;
    for (const platform::port::Press& p : presses) allReads += p.reads;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(allReads * kReadPeriodMs) +
                          std::chrono::seconds(10);
    while (card.waiting() > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            throw tools::TimedOut("the presses on the card of " + in.arg(0) + " were not read (does a program read the card?)");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
