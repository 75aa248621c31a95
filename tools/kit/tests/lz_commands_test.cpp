// kit compress and kit expand, run as the program the demo and the disk builder run.
#include "lz/expand.h"
#include "lz/testing/reference_expanders.h"
#include "interrupted_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The kit program under test, taken from the build tree, and the compressed samples kept beside
// the LZ code.
const fs::path kKit = fs::path(KIT_BINARY_DIR) / "tools/kit/kit";
const fs::path kTestData = fs::path(KIT_SOURCE_DIR) / "platform/lz/testdata";

// Whole file as bytes; a file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Each test gets its own folder made with mkdtemp and removed with everything in it afterwards, so
// the file listings below see only what the test and kit put there.
class KitTool : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kit-test-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Run {
        int exitCode;
        std::string errors;
    };
    // Runs kit through the shell with ARGUMENTS as they stand, so they may carry their own
    // redirections; standard error goes to a file that is read back and removed so it never shows
    // up in files().
    Run kit(const std::string& arguments) {
        fs::path errors = dir_ / "stderr";
        std::string command = "'" + kKit.string() + "' " + arguments + " 2> '" + errors.string() + "'";
        int status = std::system(command.c_str());
        // A kit ended by a signal, or a shell that could not run, reports -1 instead of an exit
        // code.
        Run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(errors)};
        fs::remove(errors);
        return run;
    }
    fs::path path(const std::string& name) const { return dir_ / name; }
    std::string quoted(const std::string& name) const { return "'" + path(name).string() + "'"; }
    // Names in the folder, sorted so that the expected lists can be written in a fixed order.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(KitTool, CompressedFilesExpandAgainHereAndWithLibmspack) {
    // More than one piece of reading and several blocks of compression.
    std::string original = readFile("/proc/self/exe").substr(0, 1300000);
    writeFile(path("PLAYER.DRV"), original);
    // Compressing PLAYER.DRV to PLAYER.DR_ should keep the replaced last letter, 'V', in the
    // header, and the result must be readable by an independent expander as well as by kit.
    ASSERT_EQ(kit("compress " + quoted("PLAYER.DRV") + " " + quoted("PLAYER.DR_")).exitCode, 0);
    std::string packed = readFile(path("PLAYER.DR_"));
    EXPECT_LT(packed.size(), original.size());
    EXPECT_EQ(platform::lz::readHeader(bytes(packed)).missing, 'V');
    EXPECT_EQ(platform::lz::testing::expandWithLibmspack(bytes(packed)), bytes(original));

    ASSERT_EQ(kit("expand " + quoted("PLAYER.DR_") + " " + quoted("AGAIN.DRV")).exitCode, 0);
    EXPECT_EQ(readFile(path("AGAIN.DRV")), original);
}

TEST_F(KitTool, StandardInputAndOutputStandForTheFilesAsDash) {
    std::string original = readFile("/proc/self/exe").substr(0, 50000);
    writeFile(path("DATA.BIN"), original);
    // Both names are dashes, so kit reads and writes through the shell's redirections and never
    // learns a file name.
    ASSERT_EQ(kit("compress - - < " + quoted("DATA.BIN") + " > " + quoted("PIPED.BI_")).exitCode, 0);
    // No name came with the data: the header keeps no letter of it.
    EXPECT_EQ(platform::lz::readHeader(bytes(readFile(path("PIPED.BI_")))).missing, '\0');
    ASSERT_EQ(kit("expand - " + quoted("BACK.BIN") + " < " + quoted("PIPED.BI_")).exitCode, 0);
    EXPECT_EQ(readFile(path("BACK.BIN")), original);
    ASSERT_EQ(kit("expand " + quoted("PIPED.BI_") + " - > " + quoted("OUT.BIN")).exitCode, 0);
    EXPECT_EQ(readFile(path("OUT.BIN")), original);
}

// Writing the output over the input would lose the input: by its own name, another spelling of
// it, a link to it, or the redirected standard streams.
TEST_F(KitTool, RefusesToWriteOverItsInput) {
    const std::string content = "the only copy of this text";
    writeFile(path("H.TXT"), content);
    fs::create_symlink(path("H.TXT"), path("LINK.TXT"));
    fs::create_hard_link(path("H.TXT"), path("HARD.TXT"));
    const std::string h = quoted("H.TXT");
    // The same file spelled through "." in its path, so a plain comparison of the name strings
    // would not catch it.
    const std::string other = "'" + (dir_ / "." / "H.TXT").string() + "'";
    // The last two cases reach the input through the standard streams; ">>" is used because ">"
    // would let the shell empty H.TXT before kit even starts.
    const std::string cases[] = {
        "compress " + h + " " + h,
        "expand " + h + " " + h,
        "compress " + h + " " + other,
        "compress " + h + " " + quoted("LINK.TXT"),
        "compress " + quoted("HARD.TXT") + " " + h,
        "compress - " + h + " < " + h,
        "compress " + h + " - >> " + h,
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        Run run = kit(c);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find("are the same file"), std::string::npos) << run.errors;
        // Checked after every case: a refusal must leave the only copy untouched.
        EXPECT_EQ(readFile(path("H.TXT")), content);
    }
}

TEST_F(KitTool, ExpandsFilesMadeByMscompress) {
    ASSERT_EQ(kit("expand '" + (kTestData / "readme.txt_").string() + "' " + quoted("readme.txt")).exitCode, 0);
    EXPECT_EQ(readFile(path("readme.txt")), readFile(kTestData / "readme.txt"));
}

struct Failure {
    const char* name;
    const char* command;
    const char* in;
    const char* out;  // null: left out
    int exitCode;
    std::string message;  // "DIR" stands for the test's folder
};

TEST_F(KitTool, FailuresNameTheFileAndLeaveNoPartialOutput) {
    writeFile(path("PLAIN.TXT"), "not compressed");
    std::string packed = readFile(kTestData / "binary.bin_");
    // The first half of a valid compressed file, so the header reads well and the data ends early.
    writeFile(path("CUT.BI_"), packed.substr(0, packed.size() / 2));
    fs::create_directory(path("FOLDER"));
    const Failure cases[] = {
        {"expand a plain file", "expand", "PLAIN.TXT", "OUT", 1, "cannot expand 'DIR/PLAIN.TXT': not in the LZ expand format"},
        {"expand a cut file", "expand", "CUT.BI_", "OUT", 1, "cannot expand 'DIR/CUT.BI_': the data ends after"},
        {"compress a missing file", "compress", "MISSING", "OUT", 1, "cannot read 'DIR/MISSING': No such file or directory"},
        {"compress a folder", "compress", "FOLDER", "OUT", 1, "cannot read 'DIR/FOLDER': it is a folder"},
        {"compress into a missing folder", "compress", "PLAIN.TXT", "NO/OUT", 1, "cannot write 'DIR/NO/OUT'"},
        {"one argument", "expand", "PLAIN.TXT", nullptr, 2, "usage: kit expand IN OUT"},
        {"unknown command", "squeeze", "PLAIN.TXT", "OUT", 2, "kit: unknown command 'squeeze'"},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.name);
        // OUT is reset before each case, so a failure that wrote even part of its output would
        // change this content.
        writeFile(path("OUT"), "old content");
        // A null out leaves the second argument off, which gives the one-argument usage error.
        Run run = kit(std::string(c.command) + " " + quoted(c.in) + (c.out ? " " + quoted(c.out) : ""));
        EXPECT_EQ(run.exitCode, c.exitCode);
        std::string message = c.message;
        // Only the first "DIR" is replaced, which is enough because each message names one file.
        if (auto at = message.find("DIR"); at != std::string::npos) message.replace(at, 3, dir_.string());
        EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
        EXPECT_EQ(readFile(path("OUT")), "old content");
        // The listing proves that no temporary or new output file was left behind.
        EXPECT_EQ(files(), (std::vector<std::string>{"CUT.BI_", "FOLDER", "OUT", "PLAIN.TXT"}));
    }
}

}  // namespace

// Reading stops where the header's length ends what the data can be; the output is never a folder,
// and a write that fails fails the command.
TEST_F(KitTool, EndlessInputAndFolderOutputAreRefused) {
    // A header recording a length of 100 bytes; followed by endless zeros, it lets the test check
    // that kit stops reading once the data cannot fit that length.
    const auto header = platform::lz::makeHeader({0, 100});
    writeFile(path("HEADER"), std::string(header.begin(), header.end()));
    writeFile(path("GOOD.BI_"), readFile(kTestData / "binary.bin_"));
    fs::create_directory(path("FOLDER"));
    const std::string kit = "'" + kKit.string() + "'";
    const std::string errors = quoted("ERRORS");
    const struct {
        const char* name;
        std::string command;
        const char* message;
    } cases[] = {
        {"zeros without end", kit + " expand - " + quoted("OUT") + " < /dev/zero", "not in the LZ expand format"},
        {"a header, then zeros without end",
         "cat " + quoted("HEADER") + " /dev/zero | " + kit + " expand - " + quoted("OUT"),
         "goes on past what the recorded length of 100 bytes can take"},
        {"into a folder", kit + " expand " + quoted("GOOD.BI_") + " " + quoted("FOLDER"), "it is a folder"},
        {"into a folder's name with a slash", kit + " expand " + quoted("GOOD.BI_") + " " + quoted("FOLDER") + "/",
         "it is a folder"},
        // The bytes are written behind the expansion; their failure is still the command's.
        {"onto a full device", kit + " expand " + quoted("GOOD.BI_") + " - > /dev/full",
         "cannot write standard output: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run through sh -c under a sixty-second limit, so input that never ends cannot hang the
        // test; a timeout ends with a status other than 1 and fails the check.
        int status = std::system(("timeout 60 sh -c \"" + c.command + "\" 2> " + errors).c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(readFile(path("ERRORS")).find(c.message), std::string::npos) << readFile(path("ERRORS"));
        // Neither an OUT file nor anything inside FOLDER may appear, whichever way the case
        // failed.
        EXPECT_FALSE(fs::exists(path("OUT")));
        EXPECT_TRUE(fs::is_empty(path("FOLDER")));
    }
}

// An output that is no regular file, reached by its name or through a link, is written into and
// stays what it was: a pipe's reader gets the bytes, a device takes them.
TEST_F(KitTool, AnOutputThatIsNoRegularFileIsWrittenIntoAndStays) {
    writeFile(path("A.TXT"), "a text to compress, a text to compress");
    ASSERT_EQ(kit("compress " + quoted("A.TXT") + " " + quoted("A.TX_")).exitCode, 0);
    const std::string packed = readFile(path("A.TX_"));
    ASSERT_EQ(mkfifo(path("PIPE").c_str(), 0600), 0);
    fs::create_symlink(path("PIPE"), path("TO-PIPE"));
    // Making a character device can fail for lack of privilege; the device checks below run only
    // when it worked.
    const bool device = mknod(path("NULL").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    writeFile(path("FILE"), "old");
    fs::create_symlink(path("FILE"), path("TO-FILE"));

    // The pipe is reached both by its own name and through a symbolic link to it.
    for (const char* out : {"PIPE", "TO-PIPE"}) {
        SCOPED_TRACE(out);
        for (const auto& [command, in, expected] :
             {std::tuple{"compress", "A.TXT", packed}, std::tuple{"expand", "A.TX_", readFile(path("A.TXT"))}}) {
            // The reader is there before the writer: the bytes wait in the pipe.
            int reader = open(path("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
            // A non-blocking open for reading succeeds with no writer yet, so kit's later open for
            // writing finds a reader and does not block.
            ASSERT_GE(reader, 0);
            Run run = kit(std::string("") + command + " " + quoted(in) + " " + quoted(out));
            EXPECT_EQ(run.exitCode, 0) << run.errors;
            // The expected outputs are small, so one read of up to 4096 bytes takes all of them; a
            // failed or empty read compares as an empty string.
            std::string got(4096, '\0');
            ssize_t n = read(reader, got.data(), got.size());
            close(reader);
            EXPECT_EQ(got.substr(0, n > 0 ? static_cast<std::size_t>(n) : 0), expected) << command;
            // kit must not have replaced the pipe with a regular file through a rename.
            EXPECT_TRUE(fs::is_fifo(path("PIPE")));
        }
    }
    EXPECT_TRUE(fs::is_symlink(path("TO-PIPE")));
    if (device) {
        EXPECT_EQ(kit("compress " + quoted("A.TXT") + " " + quoted("NULL")).exitCode, 0);
        EXPECT_EQ(kit("expand " + quoted("A.TX_") + " " + quoted("NULL")).exitCode, 0);
        EXPECT_TRUE(fs::is_character_file(path("NULL")));
    }
    // A link to a file stays a link; the file it points to gets the new content.
    ASSERT_EQ(kit("expand " + quoted("A.TX_") + " " + quoted("TO-FILE")).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(path("TO-FILE")));
    EXPECT_EQ(readFile(path("FILE")), readFile(path("A.TXT")));
    std::vector<std::string> expected = {"A.TXT", "A.TX_", "FILE", "PIPE", "TO-FILE", "TO-PIPE"};
    // Inserted at index 3 so that the list stays in the same sorted order that files() returns.
    if (device) expected.insert(expected.begin() + 3, "NULL");
    EXPECT_EQ(files(), expected);
}

// SIGINT and SIGTERM end kit compress with nothing left of its temporary; what SIGKILL left is
// removed by the next run into the same place. The input is a pipe that the test holds open, so
// the command is caught while it writes.
TEST_F(KitTool, AnInterruptedCompressLeavesNoTemporary) {
    ASSERT_EQ(mkfifo(path("PIPE").c_str(), 0600), 0);
    for (int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        // Opening the pipe for reading and writing returns at once, and since the test keeps a
        // writer open, kit never reaches the end of its input and is still running when the signal
        // arrives.
        int pipe = open(path("PIPE").c_str(), O_RDWR);
        ASSERT_GE(pipe, 0);
        ASSERT_EQ(write(pipe, "some bytes", 10), 10);
        kit_testing::InterruptedRun run({kKit.string(), "compress", path("PIPE").string(), path("OUT").string()}, dir_);
        // Waits until kit has created its temporary beside OUT, the moment the signal is meant to
        // catch.
        std::string temporary = run.awaitCreated("OUT.~");
        ASSERT_NE(temporary, "");
        int status = run.interrupt(signal);
        close(pipe);
        // kit must end by the signal itself, not exit with a status of its own.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        if (signal == SIGKILL) {
            // SIGKILL cannot be handled, so its temporary is still there; the next compress into
            // OUT must remove it and leave only IN, OUT and the pipe.
            EXPECT_EQ(files(), (std::vector<std::string>{temporary, "PIPE"}));
            writeFile(path("IN"), "in");
            ASSERT_EQ(kit("compress " + quoted("IN") + " " + quoted("OUT")).exitCode, 0);
            EXPECT_EQ(files(), (std::vector<std::string>{"IN", "OUT", "PIPE"}));
        } else {
            EXPECT_EQ(files(), std::vector<std::string>{"PIPE"});
        }
    }
}
