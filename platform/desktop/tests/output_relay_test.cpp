// What a program prints reaches the log as lines of its own, whatever bytes it holds.
#include "desktop/output_relay.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace platform::desktop {
namespace {

// The log that the relay writes of a program (pid 77) that printed PRINTED and ended.
std::string relayed(const std::string& printed) {
    // Both ends are anonymous memory files, so the test needs no folder and leaves nothing on
    // disk.
    int input = ::memfd_create("printed", MFD_CLOEXEC);
    int log = ::memfd_create("log", MFD_CLOEXEC);
    EXPECT_EQ(::write(input, printed.data(), printed.size()), static_cast<ssize_t>(printed.size()));
    ::lseek(input, 0, SEEK_SET);
    EXPECT_EQ(relayOutput(input, log, 77), 0);
    // The log's size comes from seeking to its end, and pread reads from offset 0 whatever the
    // offset is now.
    std::string text(static_cast<std::size_t>(::lseek(log, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(log, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    ::close(input);
    ::close(log);
    return text;
}

TEST(OutputRelay, MarksEveryLineAsTheProgramsAndEscapesControlBytes) {
    const std::string longLine(5000, 'a');
    struct Case {
        const char* name;
        std::string printed;
        std::string logged;
    };
    // Every line gets the prefix "output 77 ", so even a printed start record stays marked as
    // output. Control bytes become \xNN and a lone CR becomes \r. A CR just before the line break
    // is dropped, and a last line without a break gets one. No output logs nothing, and a
    // 5000-byte line is cut after 4096 bytes into two records.
    const Case cases[] = {
        {"a line", "hello\n", "output 77 hello\n"},
        {"a forged start", "start 4242 C:\\FAKE.EXE\n", "output 77 start 4242 C:\\FAKE.EXE\n"},
        {"lines", "one\n\ntwo\n", "output 77 one\noutput 77 \noutput 77 two\n"},
        {"terminal escapes", "\x1b[2J\x07gone\n", "output 77 \\x1b[2J\\x07gone\n"},
        {"a carriage return inside", "100%\rstart 1 X\n", "output 77 100%\\rstart 1 X\n"},
        {"line ended by CR LF", "done\r\n", "output 77 done\n"},
        {"no last line break", "tail", "output 77 tail\n"},
        {"nothing", "", ""},
        {"a long line in parts", longLine + "\n",
         "output 77 " + longLine.substr(0, 4096) + "\noutput 77 " + longLine.substr(4096) + "\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(relayed(c.printed), c.logged) << c.name;
}

}  // namespace
}  // namespace platform::desktop
