/*
 * Checks and attaches the PC folder that a command names, and prints one of the PC's logs to
 * standard output. printPcLog reads through the descriptor that openLogForReading returns, and it
 * returns quietly when that descriptor is empty.
 */
#include "pc_folder.h"

#include "desktop/log_file.h"
#include "kernel/descriptor.h"
#include "kernel/log_text.h"
#include "kernel/pc.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

void requirePcFolder(const std::string& dir) {
    if (!platform::Pc::isPcFolder(dir)) throw std::runtime_error(dir + " is not a PC folder (make one with tvpc init)");
}

void attachPc(const std::string& dir) {
    requirePcFolder(dir);
    platform::Pc::attach(dir);
}

void printPcLog(const std::filesystem::path& file) {
    const std::string name = file.string();
    const platform::files::Descriptor log = platform::desktop::openLogForReading(file);
    if (!log) return;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(log.get(), buffer, sizeof buffer);
        // An interrupted read is retried; any other read error throws, naming the file.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(name + ": " + std::strerror(errno));
        if (got == 0) break;
        // Line by line, control bytes shown escaped: whatever reached the file cannot drive the terminal.
        std::string_view text(buffer, static_cast<std::size_t>(got));
        // Each complete line is escaped and printed with its newline. The tail after the last
        // newline is escaped and printed without one, so a line split across two 64 KiB reads
        // comes out as two escaped pieces on the same output line.
        for (std::size_t newline; (newline = text.find('\n')) != std::string_view::npos; text.remove_prefix(newline + 1))
            std::fputs((platform::text::escapedForLog(text.substr(0, newline)) + "\n").c_str(), stdout);
        std::fputs(platform::text::escapedForLog(text).c_str(), stdout);
    }
}
