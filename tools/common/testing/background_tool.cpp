/*
 * Runs a program in the background for tests, with its stderr sent into a pipe. The constructor
 * blocks until the first stderr line arrives or the pipe closes, and keeps that line. interrupt
 * sends SIGINT, waits for the program to end and returns its exit code; the destructor does the
 * same if the program is still running.
 */
#include "testing/background_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace tools::testing {

BackgroundTool::BackgroundTool(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Both pipe ends are close-on-exec, but the copy that dup2 puts on stderr is not, so the child
    // keeps only its stderr end.
    if (posix_spawn(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    // A tool that failed to start, or ended, closes the pipe: the read never waits for nothing.
    FILE* said = ::fdopen(pipe[0], "r");
    char line[1024] = "";
    // At end of file with nothing read, fgets returns null, and the line is left empty.
    if (!std::fgets(line, sizeof line, said)) line[0] = 0;
    firstLine_ = line;
    std::fclose(said);
}

BackgroundTool::~BackgroundTool() {
    if (pid_ > 0) interrupt();
}

int BackgroundTool::interrupt() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGINT);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A program ended by a signal, rather than by exiting, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tools::testing
