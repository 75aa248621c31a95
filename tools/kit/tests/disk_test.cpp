// kit disk: a distribution disk from a script and its folder, built only when the script passes
// the check, only from the kit's own files and only into a folder that holds nothing but an earlier
// disk; kit disk --check: the entries that setup would skip, cut or misread, with their lines.
#include "lz/expand.h"
#include "interrupted_run.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// KIT_BINARY_DIR and KIT_SOURCE_DIR are macros supplied by the build, so the tests run the kit
// that was just built against the repository's sample kit.
const fs::path kKit = fs::path(KIT_BINARY_DIR) / "tools/kit/kit";
const fs::path kSampleKit = fs::path(KIT_SOURCE_DIR) / "samples/kit";

// A file that cannot be opened reads as an empty string, because the stream iterators then compare
// equal at once.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parent folders are created first, so a test can write "kit/_SETUP.INI" into a fresh temporary
// folder; the content may hold NUL bytes because its length is taken from the string.
void writeFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// A clean kit's script: the group and its path and name, one file, one Program Manager item.
const std::string kHead = "[GROUP]\r\nCOUNT=1\r\nPATH=C:\\HELLO\r\nNAME=Hello\r\n";  // lines 1-4
const std::string kGroup0 = "[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,A.TXT,A.TXT\r\n";            // lines 5-7
const std::string kRegister = "[REGISTER]\r\nCOUNT=1\r\nREGISTER0=Notes,A.TXT\r\n";      // 3 lines
const std::string kClean = kHead + kGroup0 + kRegister;                                    // lines 1-10

// Undoes the compression that kit disk applies to disk names ending in "_", so the tests can
// compare packed files byte for byte with their sources.
std::string expanded(const fs::path& file) {
    std::string packed = readFile(file);
    std::vector<std::uint8_t> data = platform::lz::expand(std::vector<std::uint8_t>(packed.begin(), packed.end()));
    return {data.begin(), data.end()};
}

class KitDisk : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place and returns null on failure, so each test gets its own
    // empty folder under the system's temporary directory.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kit-disk-test-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Run {
        int exitCode;
        std::string output;
        std::string errors;
    };
    // Runs kit with ARGUMENTS under a time limit, in the folder AT (the test's folder by default).
    Run kit(const std::string& arguments, const fs::path& at = {}) {
        // stdout and stderr are caught in files inside the test's folder and removed before
        // returning, so checks that list that folder never see them.
        fs::path output = dir_ / "stdout", errors = dir_ / "stderr";
        // timeout ends a run that hangs after 120 seconds, and the status comes back to the shell;
        // every path is put in single quotes.
        std::string command = "cd " + quoted(at.empty() ? dir_ : at) + " && timeout 120 '" + kKit.string() + "' " +
                              arguments + " > '" + output.string() + "' 2> '" + errors.string() + "'";
        int status = std::system(command.c_str());
        // A shell killed by a signal has no exit status, which this records as -1.
        Run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(output), readFile(errors)};
        fs::remove(output);
        fs::remove(errors);
        return run;
    }
    static std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }
    // The entries of FOLDER, sorted.
    static std::vector<std::string> names(const fs::path& folder) {
        std::vector<std::string> found;
        // Only the top level is listed, and sorting makes the result comparable with a fixed
        // vector.
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Every file below FOLDER with its content, links as "-> target".
    static std::map<std::string, std::string> contents(const fs::path& folder) {
        std::map<std::string, std::string> found;
        // recursive_directory_iterator does not follow links to folders by default, so a link
        // shows up once as "-> target" and its target's files appear under their own path.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            // Keys are paths relative to FOLDER, so two snapshots of the same folder compare equal
            // only when every path and every byte match.
            std::string name = entry.path().lexically_relative(folder).string();
            if (entry.is_symlink()) found[name] = "-> " + fs::read_symlink(entry.path()).string();
            else if (entry.is_regular_file()) found[name] = readFile(entry.path());
            else found[name] = "(folder)";
        }
        return found;
    }

    fs::path dir_;
};

// The programs that every disk carries are looked at in the journey from a disk to the installation.
TEST_F(KitDisk, BuildsTheSampleDiskWithTheScriptAndTheFilesItNames) {
    const fs::path disk = dir_ / "disk";
    // --without-programs leaves out the programs every disk carries, which is why INSTALL.EXE must
    // be absent below.
    Run run = kit("disk --without-programs " + quoted(kSampleKit / "_SETUP.INI") + " " + quoted(disk));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("PLAYER.EX_"), std::string::npos) << run.output;

    EXPECT_FALSE(fs::exists(disk / "INSTALL.EXE"));
    EXPECT_EQ(expanded(disk / "_SETUP.IN_"), readFile(kSampleKit / "_SETUP.INI"));
    // Compressed where the disk name ends in "_", copied as it is otherwise.
    EXPECT_EQ(expanded(disk / "PLAYER.EX_"), readFile(kSampleKit / "PLAYER.EXE"));
    EXPECT_EQ(expanded(disk / "MPEG.VX_"), readFile(kSampleKit / "MPEG.VXD"));
    EXPECT_EQ(readFile(disk / "README.TXT"), readFile(kSampleKit / "README.TXT"));
    EXPECT_EQ(readFile(disk / "PLAYER.INI"), readFile(kSampleKit / "PLAYER.INI"));
    EXPECT_FALSE(fs::exists(disk / "PLAYER.EXE"));
    // The mark lists what kit disk made, so that the next build may replace exactly that.
    EXPECT_EQ(readFile(disk / ".kitdisk"), "kit disk: the files of this distribution disk\n_SETUP.IN_\nPLAYER.EX_\n"
                                           "README.TXT\nPLAYER.DR_\nMPEG.VX_\nPLAYER.INI\n");
    // A second build replaces the first.
    EXPECT_EQ(kit("disk --without-programs " + quoted(kSampleKit / "_SETUP.INI") + " " + quoted(disk)).exitCode, 0);
    // Run in the same place twice, the build leaves the test folder holding "disk" alone: nothing
    // temporary or saved aside stays beside it.
    EXPECT_EQ(names(dir_), std::vector<std::string>{"disk"});
}

TEST_F(KitDisk, ScriptNamingAMissingFileIsRefusedAndNoDiskIsLeft) {
    writeFile(dir_ / "kit/_SETUP.INI", kHead + "[GROUP0]\r\nCOUNT=2\r\nITEM0=@C,A.TXT,A.TXT\r\nITEM1=@W,DRIVER.DR_,DRIVER.DRV\r\n" +
                                           kRegister);
    writeFile(dir_ / "kit/A.TXT", "a");

    Run run = kit("disk " + quoted(dir_ / "kit/_SETUP.INI") + " " + quoted(dir_ / "disk"));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("_SETUP.INI:8: [GROUP0] ITEM1: not on the disk: 'DRIVER.DR_' is not in"), std::string::npos)
        << run.errors;
    // The refused build leaves neither the disk folder nor a temporary one, only the kit.
    EXPECT_EQ(names(dir_), (std::vector<std::string>{"kit"}));
}

TEST_F(KitDisk, AnItemCannotTakeThePlaceOfTheDisksOwnFiles) {
    // Only the case differs from INSTALL.EXE, and the refusal still names the lower-case spelling
    // as the script wrote it; this run does not pass --without-programs, so the disk does carry
    // INSTALL.EXE.
    writeFile(dir_ / "kit/_SETUP.INI", kHead + "[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,install.exe,INSTALL.EXE\r\n" + kRegister);
    writeFile(dir_ / "kit/INSTALL.EXE", "another program");
    Run run = kit("disk " + quoted(dir_ / "kit/_SETUP.INI") + " " + quoted(dir_ / "disk"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("[GROUP0] ITEM0: 'install.exe' is the name of a file the disk carries itself"),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(fs::exists(dir_ / "disk"));
}

// Only what kit disk made is ever replaced: the kit's own folder, a folder that holds it, a folder
// with other files (an INSTALL.EXE among them or not), a link and a disk with a file added since are
// refused by name, and every byte in and around them stays.
struct Outdir {
    const char* name;
    // Passed to kit as written, so spellings such as "kit/." and ".." reach the refusal checks
    // unchanged.
    std::string outdir;                         // relative to the test's folder
    std::map<std::string, std::string> before;  // files put there first; "-> X" makes a link to X
    const char* refusal;                        // part of the message; nullptr when the disk is built
};

// gtest prints a parameter through this function, so a failure names the case instead of dumping
// its bytes.
void PrintTo(const Outdir& o, std::ostream* out) { *out << o.name; }

class DiskFolder : public KitDisk, public ::testing::WithParamInterface<Outdir> {};

TEST_P(DiskFolder, OnlyAnEmptyFolderOrAnEarlierDiskIsReplaced) {
    const Outdir& o = GetParam();
    writeFile(dir_ / "kit/_SETUP.INI", kClean);
    writeFile(dir_ / "kit/A.TXT", "a");
    // The kit's folder holds files the script never names, and an INSTALL.EXE too, so building
    // into it is refused even though it looks like it holds a disk.
    writeFile(dir_ / "kit/NOTES.md", "the author's notes");
    writeFile(dir_ / "kit/INSTALL.EXE", "a disk built into the kit earlier");
    for (const auto& [name, content] : o.before) {
        // Links are made with absolute targets under the test folder, and a key of "(folder)"
        // makes an empty folder.
        if (content.starts_with("-> ")) {
            fs::create_directories((dir_ / name).parent_path());
            fs::create_directory_symlink(dir_ / content.substr(3), dir_ / name);
        } else if (content == "(folder)") {
            fs::create_directories(dir_ / name);
        } else {
            writeFile(dir_ / name, content);
        }
    }
    // Snapshot of every file, link and folder before the run; on a refusal it must come out
    // unchanged, which is possible because kit() deletes its output files before returning.
    std::map<std::string, std::string> was = contents(dir_);

    Run run = kit("disk --without-programs kit/_SETUP.INI " + quoted(o.outdir));

    if (!o.refusal) {
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        // A.TXT does not end in "_", so it is copied as it is and can be read without expanding.
        EXPECT_EQ(readFile(dir_ / o.outdir / "A.TXT"), "a");
        return;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(o.refusal), std::string::npos) << run.errors;
    EXPECT_EQ(contents(dir_), was);
}

// The "kit/." and ".." cases check that a different spelling of the kit's folder, or of a folder
// above it, is still recognised; test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(
    Outdirs, DiskFolder,
    ::testing::Values(
        Outdir{"New", "out", {}, nullptr},
        Outdir{"Empty", "out", {{"out", "(folder)"}}, nullptr},
        Outdir{"TheKitsOwnFolder", "kit", {}, "'kit' is the kit's own folder"},
        Outdir{"TheKitsOwnFolderByAnotherName", "kit/.", {}, "is the kit's own folder"},
        Outdir{"TheKitsParent", ".", {}, "holds the kit's folder"},
        Outdir{"AFolderAboveTheKit", "..", {}, "holds the kit's folder"},
        Outdir{"OtherFilesBesideAnInstallExe", "o", {{"o/INSTALL.EXE", "old"}, {"o/thesis.doc", "chapter 1"}},
               "'o' holds files and is no disk that kit disk made"},
        Outdir{"ALink", "l", {{"elsewhere/INSTALL.EXE", "old"}, {"l", "-> elsewhere"}}, "'l' is a link"},
        Outdir{"AnEarlierDiskWithAFileAddedSince", "d",
               {{"d/.kitdisk", "kit disk: the files of this distribution disk\nINSTALL.EXE\n_SETUP.IN_\n"},
                {"d/INSTALL.EXE", "old"}, {"d/_SETUP.IN_", "old"}, {"d/thesis.doc", "chapter 1"}},
               "'d' holds 'thesis.doc', which is no file of the disk kit disk made there"},
        Outdir{"AnEarlierDisk", "d",
               {{"d/.kitdisk", "kit disk: the files of this distribution disk\nINSTALL.EXE\nSUB/B.TXT\n"},
                {"d/INSTALL.EXE", "old"}, {"d/SUB/B.TXT", "old"}},
               nullptr}),
    [](const auto& info) { return info.param.name; });

// A link in the kit's folder would bring whatever it points to onto a disk that is handed out.
TEST_F(KitDisk, ALinkInTheKitIsRefusedByName) {
    // The target is a file outside the kit that must never end up on a disk.
    writeFile(dir_ / "secret/passwd", "root:x:0:0");
    struct Case {
        const char* item;      // the ITEM entry's fields
        const char* link;      // made in the kit's folder, to the secret folder or file
        const char* target;
        const char* named;     // the link as the message names it
    };
    // The first case links the named file itself, the second names it under its compressed disk
    // name ending in "_", and the third links a folder on the item's path, so the message has to
    // name SUB.
    for (const Case& c : {Case{"@C,NOTES.TXT,NOTES.TXT", "NOTES.TXT", "secret/passwd", "NOTES.TXT"},
                          Case{"@C,NOTES.TX_,NOTES.TXT", "NOTES.TXT", "secret/passwd", "NOTES.TXT"},
                          Case{"@C,SUB\\PASSWD,PASSWD", "SUB", "secret", "SUB"}}) {
        SCOPED_TRACE(c.item);
        // The kit is rebuilt on each pass so that the previous case's link does not stay behind;
        // remove_all removes a link without following it.
        fs::remove_all(dir_ / "kit");
        writeFile(dir_ / "kit/_SETUP.INI", kHead + "[GROUP0]\r\nCOUNT=1\r\nITEM0=" + c.item + "\r\n" + kRegister);
        fs::path link = dir_ / "kit" / c.link;
        if (fs::is_directory(dir_ / c.target)) fs::create_directory_symlink(dir_ / c.target, link);
        else fs::create_symlink(dir_ / c.target, link);

        Run run = kit("disk --without-programs kit/_SETUP.INI out");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find("kit/" + std::string(c.named) + "' is a link"), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(dir_ / "out"));
        // --force builds nothing from a link either.
        run = kit("disk --force --without-programs kit/_SETUP.INI out");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
    // The script itself.
    fs::remove_all(dir_ / "kit");
    writeFile(dir_ / "real/_SETUP.INI", kClean);
    // A.TXT is in place, so the link to the script is the only reason left for the refusal, which
    // comes from SetupScript::load's lstat check.
    writeFile(dir_ / "kit/A.TXT", "a");
    fs::create_symlink(dir_ / "real/_SETUP.INI", dir_ / "kit/_SETUP.INI");
    Run run = kit("disk --without-programs kit/_SETUP.INI out");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("'kit/_SETUP.INI' is a link"), std::string::npos) << run.errors;
}

TEST_F(KitDisk, TheDiskFolderHasTheUmasksMode) {
    writeFile(dir_ / "kit/_SETUP.INI", kClean);
    writeFile(dir_ / "kit/A.TXT", "a");
    ASSERT_EQ(kit("disk --without-programs kit/_SETUP.INI out", dir_).exitCode, 0);
    // The umask can only be read by setting it, so it is set and then restored at once; the child
    // process had inherited the same mask.
    mode_t mask = umask(022);
    umask(mask);
    // With a mask of 022 the folder must have mode 0755: 0777 & ~022.
    EXPECT_EQ(static_cast<mode_t>(fs::status(dir_ / "out").permissions()) & 0777, 0777 & ~mask);
}

// A bare name is in the current folder, and "-" reads the script from standard input with the
// current folder, or --from's, as the kit's folder.
TEST_F(KitDisk, ABareNameOrStandardInputTakesTheCurrentFolder) {
    writeFile(dir_ / "kit/_SETUP.INI", kHead + "[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,A.EX_,A.EXE\r\n" + kRegister);
    writeFile(dir_ / "kit/A.EXE", "a program");
    const fs::path kit_ = dir_ / "kit";

    // Run inside the kit with a bare name, the check finds nothing: no output and exit code 0.
    Run check = kit("disk --check _SETUP.INI", kit_);
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output, "");
    ASSERT_EQ(kit("disk --without-programs _SETUP.INI ../bare", kit_).exitCode, 0);
    EXPECT_EQ(expanded(dir_ / "bare/A.EX_"), "a program");

    // The script comes through the shell's redirect, and the kit's folder is the current one,
    // kit_, so A.EXE is found there.
    ASSERT_EQ(kit("disk --without-programs - ../piped < _SETUP.INI", kit_).exitCode, 0);
    EXPECT_EQ(expanded(dir_ / "piped/_SETUP.IN_"), readFile(kit_ / "_SETUP.INI"));
    EXPECT_EQ(expanded(dir_ / "piped/A.EX_"), "a program");

    // Run from the test's folder, --from names the kit's folder for a script read from standard
    // input.
    ASSERT_EQ(kit("disk --without-programs --from kit - from < kit/_SETUP.INI").exitCode, 0);
    EXPECT_EQ(expanded(dir_ / "from/A.EX_"), "a program");
    // Findings of a script from standard input name it so.
    Run piped = kit("disk --check - < kit/_SETUP.INI");
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_NE(piped.output.find("<stdin>:7: [GROUP0] ITEM0: not on the disk"), std::string::npos) << piped.output;
}

// SIGINT and SIGTERM end kit disk with nothing left of the disk it was building; what SIGKILL left
// is removed by the next build into the same place. A large file keeps the build busy long after
// its folder is made.
TEST_F(KitDisk, AnInterruptedBuildLeavesNoTemporary) {
    writeFile(dir_ / "kit/_SETUP.INI", kHead + "[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,BIG.BI_,BIG.BIN\r\n" + kRegister);
    // 32 << 20 is 32 MiB, which keeps the build busy long enough for the signal to arrive while it
    // is still running.
    std::string big(32 << 20, '\0');
    std::uint32_t state = 1;
    // Each byte is the top byte of a linear congruential step, so the content is varied rather
    // than all zeros.
    for (char& c : big) c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
    writeFile(dir_ / "kit/BIG.BIN", big);
    for (int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        kit_testing::InterruptedRun run(
            {kKit.string(), "disk", "--without-programs", (dir_ / "kit/_SETUP.INI").string(), (dir_ / "out").string()},
            dir_);
        // The name of the temporary folder that kit disk creates for "out"; an empty name means
        // none appeared, and the test stops there.
        std::string building = run.awaitCreated("out.~");
        ASSERT_NE(building, "");
        int status = run.interrupt(signal);
        // The child must die from the signal itself, not exit on its own after handling it.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        if (signal != SIGKILL) {
            // After SIGINT or SIGTERM, nothing is left but the kit: no temporary folder and no
            // "out".
            EXPECT_EQ(names(dir_), std::vector<std::string>{"kit"});
            continue;
        }
        // SIGKILL cannot be caught, so the temporary folder stays until the next build into "out"
        // clears it.
        EXPECT_EQ(names(dir_), (std::vector<std::string>{"kit", building}));
        ASSERT_EQ(kit("disk --without-programs kit/_SETUP.INI out").exitCode, 0);
        EXPECT_EQ(names(dir_), (std::vector<std::string>{"kit", "out"}));
    }
}

// The broken kits that made setup fail on the PC, or install what nothing removes: refused until
// --force, which builds them as they are.
struct Broken {
    const char* name;
    std::string script;
    // Searched for as a substring, so a case quotes only the part of the message it is about.
    const char* finding;  // one of the findings printed
};

void PrintTo(const Broken& b, std::ostream* out) { *out << b.name; }

class BrokenKit : public KitDisk, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenKit, IsRefusedWithItsFindingsUnlessForced) {
    // Each script is written into a fresh kit together with A.TXT, the one file the clean parts
    // name.
    writeFile(dir_ / "kit/_SETUP.INI", GetParam().script);
    writeFile(dir_ / "kit/A.TXT", "a");

    Run refused = kit("disk --without-programs kit/_SETUP.INI out");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errors.find(GetParam().finding), std::string::npos) << refused.errors;
    // Without --force, the failing findings stop the build and leave no folder beside the kit.
    EXPECT_NE(refused.errors.find("no disk is built (--force builds it all the same)"), std::string::npos);
    EXPECT_EQ(names(dir_), std::vector<std::string>{"kit"});

    Run forced = kit("disk --force --without-programs kit/_SETUP.INI out");
    EXPECT_EQ(forced.exitCode, 0) << forced.errors;
    // Forced, the build succeeds but still prints the findings to stderr, and packs the script
    // exactly as written.
    EXPECT_NE(forced.errors.find(GetParam().finding), std::string::npos) << forced.errors;
    EXPECT_EQ(expanded(dir_ / "out/_SETUP.IN_"), GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(
    Kits, BrokenKit,
    ::testing::Values(
        Broken{"ANulInTheInstalledName",
               kHead + "[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,A.TXT,MI" + std::string(1, '\0') + "NE.EXE\r\n" + kRegister,
               "_SETUP.INI:7: [GROUP0] ITEM0: control byte 0x00 at character 12"},
        Broken{"Empty", "", "_SETUP.INI: [GROUP] COUNT: nothing to install"},
        Broken{"ACountThatIsNoNumber", "[GROUP]\r\nCOUNT=abc\r\nPATH=C:\\HELLO\r\nNAME=Hello\r\n" + kGroup0 + kRegister,
               "_SETUP.INI:2: [GROUP] COUNT: 'abc' is not a number: setup reads it as 0"},
        Broken{"NoInstallPath", "[GROUP]\r\nCOUNT=1\r\nNAME=Hello\r\n" + kGroup0 + kRegister,
               "_SETUP.INI:1: [GROUP] PATH: missing: setup offers the install path 'C:\\TAVEL'"},
        Broken{"AnUnknownLocation", kClean + "[DELETE]\r\nCOUNT=1\r\nDELETE0=@Q,OLD.TXT\r\n",
               "_SETUP.INI:13: [DELETE] DELETE0: location '@Q' is none of @C, @W, @S"},
        // Counts far beyond the entries cost nothing: setup walks no further than the script holds.
        Broken{"AbsurdCounts",
               "[GROUP]\r\nCOUNT=2147483647\r\nPATH=C:\\HELLO\r\nNAME=Hello\r\n[GROUP0]\r\nCOUNT=2147483647\r\n"
               "ITEM0=@C,A.TXT,A.TXT\r\n" + kRegister,
               "_SETUP.INI:5: [GROUP0] ITEM1: missing below COUNT=2147483647: the copy fails"},
        Broken{"AnOverLongEntry", kClean + "[PROFILE]\r\nCOUNT=1\r\nPROFILE0=WIN.INI,Hello," + std::string(260, 'K') + ",1\r\n",
               "_SETUP.INI:13: [PROFILE] PROFILE0: 276 characters, longer than the 255 that setup reads"}),
    [](const auto& info) { return info.param.name; });

TEST_F(KitDisk, CheckFindsNothingInTheSampleKit) {
    // The sample kit must pass the check with no output at all, not even warnings.
    Run run = kit("disk --check " + quoted(kSampleKit / "_SETUP.INI"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
}

TEST_F(KitDisk, HelpScriptPrintsTheReference) {
    Run run = kit("help script");
    EXPECT_EQ(run.exitCode, 0);
    // The printed reference must match the markdown file in the source tree byte for byte.
    EXPECT_EQ(run.output, readFile(fs::path(KIT_SOURCE_DIR) / "tools/kit/script_reference.md"));
    EXPECT_NE(kit("help").output.find("script"), std::string::npos);
}

struct Faulty {
    const char* name;
    std::string script;
    // What follows the script's name on each line printed: ":LINE: [SECTION] KEY: reason", or
    // ": [SECTION] KEY: reason" when neither the entry nor its section is in the script.
    std::vector<std::string> findings;
    // 1 when any finding is not a warning, which is also when kit disk would refuse to build.
    int exitCode;  // 0 when every finding is a warning
};

void PrintTo(const Faulty& f, std::ostream* out) { *out << f.name; }

class CheckFindings : public KitDisk, public ::testing::WithParamInterface<Faulty> {};

TEST_P(CheckFindings, ReportsEachEntryWithLineSectionKeyAndReason) {
    const Faulty& f = GetParam();
    writeFile(dir_ / "kit/_SETUP.INI", f.script);
    writeFile(dir_ / "kit/A.TXT", "a");

    // The check only reads and builds nothing, so its findings go to stdout, one line each, in the
    // order compared here.
    Run run = kit("disk --check " + quoted(dir_ / "kit/_SETUP.INI"));

    std::string expected;
    for (std::string finding : f.findings) {
        // Only the first "{kit}" in a finding is replaced, with the kit's absolute folder as the
        // message prints it.
        if (std::size_t at = finding.find("{kit}"); at != std::string::npos) finding.replace(at, 5, (dir_ / "kit").string());
        // The script was named by its absolute path, and that path starts each printed line.
        expected += (dir_ / "kit/_SETUP.INI").string() + finding + "\n";
    }
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.exitCode, f.exitCode);
}

// The suffix shared by every finding on [GROUP] PATH that setup's copy step would not accept.
const std::string kNotAPath = ": the copy step refuses it and asks for another path";

INSTANTIATE_TEST_SUITE_P(
    Scripts, CheckFindings,
    ::testing::Values(
        Faulty{"Clean", kClean, {}, 0},
        Faulty{"MissingCount",
               kHead + "[GROUP0]\r\nITEM0=@C,A.TXT,A.TXT\r\n" + kRegister,
               {":5: [GROUP0] COUNT: missing: the entries ITEM0 ... are never read",
                ":2: [GROUP] COUNT: nothing to install: setup would write only an uninstall record"},
               1},
        Faulty{"MissingGroupCount",
               "[GROUP]\r\nPATH=C:\\HELLO\r\nNAME=Hello\r\n[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,A.TXT,A.TXT\r\n" + kRegister,
               {":1: [GROUP] COUNT: missing: the entries GROUP0 ... are never read",
                ":1: [GROUP] COUNT: nothing to install: setup would write only an uninstall record"},
               1},
        Faulty{"ACountThatIsNoNumber",
               "[SETUP]\r\nBOOT=3x\r\n" + kHead + kGroup0 + kRegister + "[DELETE]\r\nCOUNT=two\r\nDELETE0=@C,OLD.TXT\r\n",
               {":2: [SETUP] BOOT: '3x' is not a number: setup reads it as 3",
                ":14: [DELETE] COUNT: 'two' is not a number: setup reads it as 0"},
               1},
        Faulty{"GapAndEntryBeyondTheCount",
               kClean + "[DELETE]\r\nCOUNT=2\r\nDELETE0=@C,OLD.TXT\r\nDELETE2=@W,OLD.DRV\r\n",
               {":14: [DELETE] DELETE2: beyond COUNT=2: never read",
                ":11: warning: [DELETE] DELETE1: missing below COUNT=2: read as empty, nothing done"},
               1},
        Faulty{"OnlyWarnings",
               kClean + "[DELETE]\r\nCOUNT=3\r\nDELETE0=@C,OLD.TXT\r\n",
               {":12: warning: [DELETE] COUNT: COUNT=3 goes beyond the last entry, DELETE0: setup reads no further"},
               0},
        Faulty{"UnknownLocationPrefixes",
               kHead + kGroup0 + "EXEC=@Q,SETUP.EXE\r\n" + kRegister + "[DELETE]\r\nCOUNT=1\r\nDELETE0=C,OLD.TXT\r\n",
               {":8: [GROUP0] EXEC: location '@Q' is none of @X, @C, @W, @S: nothing is started",
                ":14: [DELETE] DELETE0: location 'C' is none of @C, @W, @S: nothing is deleted"},
               1},
        Faulty{"ItemWithTheSourceLocation",
               kHead + "[GROUP0]\r\nCOUNT=1\r\nITEM0=@X,A.TXT,A.TXT\r\n" + kRegister,
               {":7: [GROUP0] ITEM0: location '@X' is none of @C, @W, @S: the copy fails"},
               1},
        Faulty{"UnknownRegistryRoot",
               kClean + "[REGISTRY]\r\nCOUNT=2\r\nREGISTRY0=HKLM,Software\\Tavel,Version,2\r\n"
                        "REGISTRY1=hkey_current_user,Software\\Tavel,Channel,5\r\n",
               {":13: [REGISTRY] REGISTRY0: unknown registry root 'HKLM': the entry is skipped"},
               1},
        Faulty{"RegistryRootOrAKeyDirectlyBelowOne",
               kClean + "[REGISTRY]\r\nCOUNT=3\r\nREGISTRY0=HKEY_LOCAL_MACHINE,SOFTWARE\\,Version,2\r\n"
                        "REGISTRY1=HKEY_CURRENT_USER,Software\\Tavel,Channel,5\r\nREGISTRY2=HKEY_CLASSES_ROOT\r\n",
               {":13: [REGISTRY] REGISTRY0: 'HKEY_LOCAL_MACHINE\\SOFTWARE\\' is a root or a key directly below one, "
                "which its removal would delete with everything below it: setup refuses the entry",
                ":15: [REGISTRY] REGISTRY2: 'HKEY_CLASSES_ROOT' is a root or a key directly below one, which its removal "
                "would delete with everything below it: setup refuses the entry"},
               1},
        Faulty{"LowerCaseProfileLetter",
               kClean + "[PROFILE]\r\nCOUNT=2\r\nPROFILE0=WIN.INI,windows,load,@c\\PLAYER.EXE\r\n"
                        "PROFILE1=CONFIG.SYS,DEVICE=@D\\TV.SYS\r\n",
               {":13: [PROFILE] PROFILE0: lower-case location letter in '@c\\PLAYER.EXE': the profile changes end here, "
                "this entry and the later ones are not made"},
               1},
        Faulty{"DriveLetterOutsideTheStartUpFiles",
               kClean + "[PROFILE]\r\nCOUNT=1\r\nPROFILE0=@D\\PLAYER.INI,Player,Home,C:\\\r\n",
               {":13: [PROFILE] PROFILE0: '@D' is no location for this entry: the profile changes end here, "
                "this entry and the later ones are not made"},
               1},
        Faulty{"EntriesLongerThanTheirBuffers",
               "[SETUP]\r\nTITLE=" + std::string(130, 'T') + "\r\n" + kHead + "[GROUP0]\r\nCOUNT=1\r\n"
               "ITEM0=@C,A.TXT," + std::string(120, 'D') + "\r\n" + kRegister,
               {":2: [SETUP] TITLE: 130 characters, longer than the 127 that setup reads: the rest is cut off",
                ":9: [GROUP0] ITEM0: 129 characters, longer than the 127 that setup reads: the rest is cut off"},
               1},
        Faulty{"FieldsSplitAtACommaOrMovedByAnEmptyOne",
               kClean + "[REGISTRY]\r\nCOUNT=1\r\nREGISTRY0=HKEY_CURRENT_USER,Software\\Tavel,Path,C:\\TV,PLAYER\r\n"
                        "[PROFILE]\r\nCOUNT=2\r\nPROFILE0=@C\\PLAYER.INI,Player,Title,TV,Player\r\n"
                        "PROFILE1=WIN.INI,,LOAD,PLAYER.EXE\r\n",
               {":13: [REGISTRY] REGISTRY0: value name 'PLAYER' has no text: it is ignored (a comma in a value splits it)",
                ":16: [PROFILE] PROFILE0: field 5 'Player' is ignored: a comma splits a field and no field can hold one",
                ":17: [PROFILE] PROFILE1: empty field between commas: it is skipped and the fields after it move forward"},
               1},
        Faulty{"FileNotOnTheDisk",
               kHead + "[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,PLAYER.EX_,PLAYER.EXE\r\n" + kRegister,
               {":7: [GROUP0] ITEM0: not on the disk: 'PLAYER.EX_' is not in {kit} (looked for PLAYER.EX?)"},
               1},
        Faulty{"ControlBytesInNamesAndPaths",
               "[GROUP]\r\nCOUNT=1\r\nPATH=C:\\HE\tLLO\r\nNAME=Hel\x01lo\r\n[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,A.TXT,MI" +
                   std::string(1, '\0') + "NE.EXE\r\n" + kRegister,
               {":3: [GROUP] PATH: control byte 0x09 at character 6: the names, paths and texts of a setup script hold none",
                ":4: [GROUP] NAME: control byte 0x01 at character 4: the names, paths and texts of a setup script hold none",
                ":7: [GROUP0] ITEM0: control byte 0x00 at character 12: the names, paths and texts of a setup script hold "
                "none, and setup reads the value only up to it"},
               1},
        Faulty{"EmptyScript",
               "",
               {": [GROUP] PATH: missing: setup offers the install path 'C:\\TAVEL'",
                ": [GROUP] NAME: missing: setup offers the group name 'Tavel Application'",
                ": [GROUP] COUNT: nothing to install: setup would write only an uninstall record"},
               1},
        Faulty{"NoRegisterItemsSoNoRemoveItem",
               kHead + kGroup0,
               {": [REGISTER] COUNT: no items: setup makes no program group, so no 'Remove' item removes the "
                "installation again"},
               1},
        Faulty{"NoRecordNeedsNoRemoveItem", "[SETUP]\r\nUNSETUP=0\r\n" + kHead + kGroup0, {}, 0},
        Faulty{"PathWithoutADrive", "[GROUP]\r\nCOUNT=1\r\nPATH=HELLO\r\nNAME=Hello\r\n" + kGroup0 + kRegister,
               {":3: [GROUP] PATH: 'HELLO' is no full path (drive letter, ':', '\\')" + kNotAPath}, 1},
        Faulty{"PathEndingInABackslash", "[GROUP]\r\nCOUNT=1\r\nPATH=C:\\HELLO\\\r\nNAME=Hello\r\n" + kGroup0 + kRegister,
               {":3: [GROUP] PATH: 'C:\\HELLO\\' ends in '\\'" + kNotAPath}, 1},
        Faulty{"PathLongerThanSetupTests",
               "[GROUP]\r\nCOUNT=1\r\nPATH=C:\\" + std::string(125, 'P') + "\r\nNAME=Hello\r\n" + kGroup0 + kRegister,
               {":3: [GROUP] PATH: 128 characters, longer than the 127 that setup tests" + kNotAPath}, 1},
        Faulty{"PathAndGroupTooLongForTheRemoveItem",
               "[GROUP]\r\nCOUNT=1\r\nPATH=C:\\" + std::string(100, 'P') + "\r\nNAME=" + std::string(70, 'N') + "\r\n" +
                   kGroup0 + kRegister,
               {":3: [GROUP] PATH: with the group name, too long for the 'Remove' item's line of 255 characters" +
                kNotAPath},
               1},
        Faulty{"QuoteInTheGroupName", "[GROUP]\r\nCOUNT=1\r\nPATH=C:\\HELLO\r\nNAME=He\"llo\r\n" + kGroup0 + kRegister,
               {":4: [GROUP] NAME: 'He\"llo' holds '\"', which ends a name in Program Manager's commands: setup refuses it"},
               1},
        // Setup begins the group after the last file: one with only its programs is no finding.
        Faulty{"TheGroupAfterTheLastWithOnlyItsPrograms",
               kHead + kGroup0 + "[GROUP1]\r\nUNEXEC=@X,README.TXT\r\nEXEC=@Q,README.TXT\r\n" + kRegister,
               {":10: [GROUP1] EXEC: location '@Q' is none of @X, @C, @W, @S: nothing is started"},
               1},
        Faulty{"TheGroupAfterTheLastWithFiles",
               kHead + kGroup0 + "[GROUP1]\r\nCOUNT=1\r\nITEM0=@C,A.TXT,B.TXT\r\n" + kRegister,
               {":8: [GROUP1]: beyond COUNT=1: never read"},
               1},
        // Counts beyond reason are walked only as far as setup walks them: no further than the last
        // entry present, 16 bits of the count for the registry and profile entries, and up to the
        // first missing item, whose copy ends setup.
        Faulty{"AbsurdCountsAreWalkedOnlyAsFarAsSetupWalksThem",
               "[GROUP]\r\nCOUNT=2147483647\r\nPATH=C:\\HELLO\r\nNAME=Hello\r\n"
               "[GROUP0]\r\nCOUNT=99999999999\r\nITEM0=@C,A.TXT,A.TXT\r\n"
               "[DELETE]\r\nCOUNT=2147483647\r\nDELETE0=@C,OLD.TXT\r\n"
               "[REGISTER]\r\nCOUNT=2147483647\r\nREGISTER0=Player,@C,PLAYER.EXE\r\n"
               "[REGISTRY]\r\nCOUNT=65537\r\nREGISTRY0=HKEY_CURRENT_USER,Software\\Tavel,Channel,5\r\n"
               "[PROFILE]\r\nCOUNT=2147483647\r\nPROFILE0=WIN.INI,windows,load,@C\\PLAYER.EXE\r\n",
               {":2: warning: [GROUP] COUNT: COUNT=2147483647 goes beyond the last entry, GROUP0: setup reads no further",
                ":5: [GROUP0] ITEM1: missing below COUNT=2147483647: the copy fails",
                ":9: warning: [DELETE] COUNT: COUNT=2147483647 goes beyond the last entry, DELETE0: setup reads no further",
                ":12: warning: [REGISTER] COUNT: COUNT=2147483647 goes beyond the last entry, REGISTER0: setup reads no "
                "further",
                ":17: warning: [PROFILE] PROFILE1: PROFILE1 ... PROFILE65534 missing below COUNT=65535: read as empty, "
                "nothing done"},
               1},
        Faulty{"RegisterLocationsOnlyCAndW",
               kHead + kGroup0 + "[REGISTER]\r\nCOUNT=2\r\nREGISTER0=Driver,@S,MPEG.VXD\r\nREGISTER1=Player\r\n",
               {":10: [REGISTER] REGISTER0: '@S' is no location here (only @C and @W): the field is taken as the file name",
                ":11: [REGISTER] REGISTER1: no file after the item name: the item is not added"},
               1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
