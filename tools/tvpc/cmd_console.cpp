/*
 * Serves the PC's console until SIGINT or SIGTERM stops it; the signal handler reaches the server
 * only through running.
 */
#include "commands.h"
#include "pc_folder.h"

#include "console_server.h"

#include <csignal>
#include <cstdio>
#include <iostream>

namespace {

console::ConsoleServer* running = nullptr;

void stopServing(int) {
    if (running) running->stop();
}

// A plain text test: a "127." prefix or exactly "::1"; a host name such as localhost counts as not
// loopback.
bool isLoopback(const std::string& address) { return address.rfind("127.", 0) == 0 || address == "::1"; }

}  // namespace

int cmdConsole(const Invocation& in) {
    attachPc(in.arg(0));
    console::ServerOptions options;
    options.address = in.value("--listen").value_or(options.address);
    // Port 0 when --port is not given.
    long port = in.integer("--port", 0);
    if (port < 0 || port > 65535) throw tools::UsageError("--port " + std::to_string(port) + ": a port from 0 to 65535 is wanted");
    options.port = static_cast<int>(port);
    console::ConsoleServer server(options);
    if (!isLoopback(options.address))
        std::cerr << "tvpc console: listening on " << options.address << " port " << server.port()
                  << ", not only this computer: whoever reaches it with the token can drive the PC\n";
    std::cout << server.url() << std::endl;
    // Set before the handlers are installed and cleared after run, while server still exists.
    running = &server;
    std::signal(SIGINT, stopServing);
    std::signal(SIGTERM, stopServing);
    server.run();
    running = nullptr;
    return 0;
}
