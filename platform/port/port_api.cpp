// _inp: the C runtime's port input, as the programs of the platform read their hardware.
#include "desktop/connection.h"
#include "port/port_input.h"
#include "win/conio.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// A program that may not read the port ends, as the platform ends a program whose port input
// traps, with the reason in the PC's log; it never goes on with made-up bytes.
[[noreturn]] void refuse(const std::exception& e) {
    std::fprintf(stderr, "port input refused: %s\n", e.what());
    std::fflush(stderr);
    try {
        if (platform::desktop::Connection* c = platform::desktop::Connection::existing())
            c->notify(platform::desktop::Kind::programEnd, platform::desktop::Writer().i64(1));
    } catch (const std::exception&) {
        // Without a desktop the log line is all there is to say.
    }
    std::_Exit(1);
}

platform::port::PortInput& input() {
    static std::unique_ptr<platform::port::PortInput> source;
    static std::once_flag opened;
    std::call_once(opened, [] {
        try {
            source = platform::port::openPortInput(platform::Pc::current());
        } catch (const std::exception& e) {
            refuse(e);
        }
    });
    return *source;
}

}  // namespace

int _inp(unsigned short port) { return input().read(port); }
