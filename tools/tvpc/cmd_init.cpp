/*
 * Makes a new PC in DIR from the options given, installs its programs and, with --agent, the
 * agent, then prints a summary. With --force it first refuses while programs of the PC already in
 * DIR are running.
 */
#include "commands.h"
#include "pc_processes.h"
#include "pc_programs.h"

#include "kernel/pc_create.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

int cmdInit(const Invocation& in) {
    platform::PcOptions options;
    const std::string& dir = in.arg(0);
    // parseScreen fills both width and height, or rejects the text.
    if (std::optional<std::string> screen = in.value("--screen"))
        if (!platform::parseScreen(*screen, options.screenWidth, options.screenHeight))
            throw tools::UsageError("--screen wants 640x480, 800x600 or 1024x768, not '" + *screen + "'");
    options.korean = in.flag("--korean");
    // The default comes from PcOptions; only 949 and 1252 pass the check below.
    options.codePage = static_cast<int>(in.integer("--codepage", options.codePage));
    if (options.codePage != 949 && options.codePage != 1252)
        throw tools::UsageError("--codepage wants 949 or 1252, not " + std::to_string(options.codePage));
    options.force = in.flag("--force");
    // Programs still running in the old PC would go on unseen, writing into the new one.
    if (options.force) {
        // Asked only with --force; the error lists the running programs comma-separated.
        const std::vector<std::string> running = processesOfPc(dir);
        if (!running.empty()) {
            std::string names;
            for (const std::string& program : running) names += (names.empty() ? "" : ", ") + program;
            throw std::runtime_error("the PC in " + dir + " runs programs: " + names +
                                     "; close them (tvpc close, tvpc wait) before it is made anew");
        }
    }
    // The programs and the agent go in only after the PC is made.
    platform::createPc(dir, options);
    installPcPrograms(dir);
    if (in.flag("--agent")) installAgent(dir);
    std::printf("PC created in %s (%dx%d, code page %d%s%s)\n", dir.c_str(), options.screenWidth,
                options.screenHeight, options.codePage, options.korean ? ", Korean" : "",
                in.flag("--agent") ? ", with the remote-control agent in C:\\WINDOWS\\RCAGENT.EXE" : "");
    return 0;
}
