#include "commands.h"
#include "pc_folder.h"
#include "start_error.h"
#include "step_notes.h"

#include "process/programs.h"
#include "user/link.h"
#include "win/user.h"

#include <cstdio>
#include <stdexcept>

namespace {

// The program's word of a command line, as the user gave it.
std::string programWord(const std::string& commandLine) {
    std::string program = commandLine.substr(0, commandLine.size() - platform::process::commandLineTail(commandLine).size());
    while (!program.empty() && (program.back() == ' ' || program.back() == '\t')) program.pop_back();
    std::size_t start = program.find_first_not_of(" \t\"");
    if (start == std::string::npos) return commandLine;
    program.erase(0, start);
    if (!program.empty() && program.back() == '"') program.pop_back();
    return program;
}

}  // namespace

int cmdRun(const Invocation& in) {
    attachPc(in.arg(0));
    std::string commandLine = in.arg(1);
    for (std::size_t i = 2; i < in.count(); ++i) commandLine += " " + in.arg(i);
    // The desktop first: on a PC whose desktop cannot run nothing is started, and the reason is said.
    platform::user::link::connection();
    platform::process::StartResult started = platform::process::startProgram(commandLine, SW_SHOWNORMAL);
    if (started.code <= 31)
        throw std::runtime_error("cannot start \"" + commandLine + "\": " + startErrorText(started.code, programWord(commandLine)));
    noteStep({{"run"}, {commandLine, true}});
    std::printf("%d\n", static_cast<int>(started.pid));
    return 0;
}
