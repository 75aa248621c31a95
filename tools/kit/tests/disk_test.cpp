// kit disk: a distribution disk from a script and its folder, refused whole when a file is
// missing; kit disk --check: the entries that setup would skip, cut or misread.
#include "lz/expand.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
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

const fs::path kKit = fs::path(KIT_BINARY_DIR) / "tools/kit/kit";
const fs::path kSampleKit = fs::path(KIT_SOURCE_DIR) / "samples/kit";

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::string expanded(const fs::path& file) {
    std::string packed = readFile(file);
    std::vector<std::uint8_t> data = platform::lz::expand(std::vector<std::uint8_t>(packed.begin(), packed.end()));
    return {data.begin(), data.end()};
}

class KitDisk : public ::testing::Test {
protected:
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
    Run kit(const std::string& arguments) {
        fs::path output = dir_ / "stdout", errors = dir_ / "stderr";
        std::string command = "'" + kKit.string() + "' " + arguments + " > '" + output.string() + "' 2> '" +
                              errors.string() + "'";
        int status = std::system(command.c_str());
        Run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(output), readFile(errors)};
        fs::remove(output);
        fs::remove(errors);
        return run;
    }
    static std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

    fs::path dir_;
};

// The programs that every disk carries are looked at in the journey from a disk to the installation.
TEST_F(KitDisk, BuildsTheSampleDiskWithTheScriptAndTheFilesItNames) {
    const fs::path disk = dir_ / "disk";
    Run run = kit("disk --without-programs " + quoted(kSampleKit / "_SETUP.INI") + " " + quoted(disk));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("PLAYER.EX_"), std::string::npos) << run.output;

    EXPECT_FALSE(fs::exists(disk / "INSTALL.EXE"));
    EXPECT_EQ(expanded(disk / "_SETUP.IN_"), readFile(kSampleKit / "_SETUP.INI"));
    // Compressed where the disk name ends in "_", copied as it is otherwise.
    EXPECT_EQ(expanded(disk / "PLAYER.EX_"), readFile(kSampleKit / "PLAYER.EXE"));
    EXPECT_EQ(expanded(disk / "MPEG.VX_"), readFile(kSampleKit / "MPEG.VXD"));
    EXPECT_EQ(readFile(disk / "README.TXT"), readFile(kSampleKit / "README.TXT"));
    EXPECT_EQ(readFile(disk / "PLAYER.INI"), readFile(kSampleKit / "PLAYER.INI"));
    EXPECT_FALSE(fs::exists(disk / "PLAYER.EXE"));
}

TEST_F(KitDisk, ScriptNamingAMissingFileIsRefusedAndNoDiskIsLeft) {
    writeFile(dir_ / "kit/_SETUP.INI",
              "[GROUP]\r\nCOUNT=1\r\n[GROUP0]\r\nCOUNT=2\r\nITEM0=@C,A.TXT,A.TXT\r\nITEM1=@W,DRIVER.DR_,DRIVER.DRV\r\n");
    writeFile(dir_ / "kit/A.TXT", "a");
    writeFile(dir_ / "disk/INSTALL.EXE", "the disk made before");

    Run run = kit("disk " + quoted(dir_ / "kit/_SETUP.INI") + " " + quoted(dir_ / "disk"));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("[GROUP0] ITEM1: 'DRIVER.DR_' is not in"), std::string::npos) << run.errors;
    // The disk made before stays as it was, and nothing half-built lies beside it.
    EXPECT_EQ(readFile(dir_ / "disk/INSTALL.EXE"), "the disk made before");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"disk", "kit"}));
}

TEST_F(KitDisk, AnItemCannotTakeThePlaceOfTheDisksOwnFiles) {
    writeFile(dir_ / "kit/_SETUP.INI", "[GROUP]\r\nCOUNT=1\r\n[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,install.exe,INSTALL.EXE\r\n");
    writeFile(dir_ / "kit/INSTALL.EXE", "another program");
    Run run = kit("disk " + quoted(dir_ / "kit/_SETUP.INI") + " " + quoted(dir_ / "disk"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("[GROUP0] ITEM0: 'install.exe' is the name of a file the disk carries itself"),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(fs::exists(dir_ / "disk"));
}

TEST_F(KitDisk, AFolderThatIsNoDiskIsNotReplaced) {
    writeFile(dir_ / "kit/_SETUP.INI", "[SETUP]\r\nTITLE=Player\r\n");
    writeFile(dir_ / "home/notes.txt", "keep me");
    Run run = kit("disk " + quoted(dir_ / "kit/_SETUP.INI") + " " + quoted(dir_ / "home"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFile(dir_ / "home/notes.txt"), "keep me");
}

TEST_F(KitDisk, CheckFindsNothingInTheSampleKit) {
    Run run = kit("disk --check " + quoted(kSampleKit / "_SETUP.INI"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
}

struct Faulty {
    const char* name;
    std::string script;
    std::vector<std::string> findings;  // "[SECTION] KEY: reason" as printed after the file name
};

void PrintTo(const Faulty& f, std::ostream* out) { *out << f.name; }

class CheckFindings : public KitDisk, public ::testing::WithParamInterface<Faulty> {};

TEST_P(CheckFindings, ReportsEachEntryWithSectionKeyAndReason) {
    const Faulty& f = GetParam();
    writeFile(dir_ / "kit/_SETUP.INI", f.script);
    writeFile(dir_ / "kit/A.TXT", "a");

    Run run = kit("disk --check " + quoted(dir_ / "kit/_SETUP.INI"));

    std::string expected;
    for (std::string finding : f.findings) {
        if (std::size_t at = finding.find("{kit}"); at != std::string::npos) finding.replace(at, 5, (dir_ / "kit").string());
        expected += (dir_ / "kit/_SETUP.INI").string() + ": " + finding + "\n";
    }
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.exitCode, f.findings.empty() ? 0 : 1);
}

const std::string kGroup = "[GROUP]\r\nCOUNT=1\r\n[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,A.TXT,A.TXT\r\n";

INSTANTIATE_TEST_SUITE_P(
    Scripts, CheckFindings,
    ::testing::Values(
        Faulty{"Clean", kGroup, {}},
        Faulty{"MissingCount",
               "[GROUP]\r\nCOUNT=1\r\n[GROUP0]\r\nITEM0=@C,A.TXT,A.TXT\r\n",
               {"[GROUP0] COUNT: missing: the entries ITEM0 ... are never read"}},
        Faulty{"MissingGroupCount",
               "[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,A.TXT,A.TXT\r\n",
               {"[GROUP] COUNT: missing: the entries GROUP0 ... are never read"}},
        Faulty{"GapAndEntryBeyondTheCount",
               "[DELETE]\r\nCOUNT=2\r\nDELETE0=@C,OLD.TXT\r\nDELETE2=@W,OLD.DRV\r\n",
               {"[DELETE] DELETE2: beyond COUNT=2: never read",
                "[DELETE] DELETE1: missing below COUNT=2: read as empty"}},
        Faulty{"UnknownLocationPrefixes",
               kGroup + "EXEC=@Q,SETUP.EXE\r\n[DELETE]\r\nCOUNT=1\r\nDELETE0=C,OLD.TXT\r\n",
               {"[GROUP0] EXEC: location '@Q' is none of @X, @C, @W, @S: nothing is started",
                "[DELETE] DELETE0: location 'C' is none of @C, @W, @S: nothing is deleted"}},
        Faulty{"ItemWithTheSourceLocation",
               "[GROUP]\r\nCOUNT=1\r\n[GROUP0]\r\nCOUNT=1\r\nITEM0=@X,A.TXT,A.TXT\r\n",
               {"[GROUP0] ITEM0: location '@X' is none of @C, @W, @S: the copy fails"}},
        Faulty{"UnknownRegistryRoot",
               "[REGISTRY]\r\nCOUNT=2\r\nREGISTRY0=HKLM,Software\\Tavel,Version,2\r\n"
               "REGISTRY1=hkey_current_user,Software\\Tavel,Channel,5\r\n",
               {"[REGISTRY] REGISTRY0: unknown registry root 'HKLM': the entry is skipped"}},
        Faulty{"LowerCaseProfileLetter",
               "[PROFILE]\r\nCOUNT=2\r\nPROFILE0=WIN.INI,windows,load,@c\\PLAYER.EXE\r\n"
               "PROFILE1=CONFIG.SYS,DEVICE=@D\\TV.SYS\r\n",
               {"[PROFILE] PROFILE0: lower-case location letter in '@c\\PLAYER.EXE': the profile changes end here, "
                "this entry and the later ones are not made"}},
        Faulty{"DriveLetterOutsideTheStartUpFiles",
               "[PROFILE]\r\nCOUNT=1\r\nPROFILE0=@D\\PLAYER.INI,Player,Home,C:\\\r\n",
               {"[PROFILE] PROFILE0: '@D' is no location for this entry: the profile changes end here, "
                "this entry and the later ones are not made"}},
        Faulty{"EntriesLongerThanTheirBuffers",
               "[SETUP]\r\nTITLE=" + std::string(130, 'T') + "\r\n[GROUP]\r\nCOUNT=1\r\n[GROUP0]\r\nCOUNT=1\r\n"
               "ITEM0=@C,A.TXT," + std::string(120, 'D') + "\r\n",
               {"[SETUP] TITLE: 130 characters, longer than the 127 that setup reads: the rest is cut off",
                "[GROUP0] ITEM0: 129 characters, longer than the 127 that setup reads: the rest is cut off"}},
        Faulty{"FieldsSplitAtACommaOrMovedByAnEmptyOne",
               "[REGISTRY]\r\nCOUNT=1\r\nREGISTRY0=HKEY_CURRENT_USER,Software\\Tavel,Path,C:\\TV,PLAYER\r\n"
               "[PROFILE]\r\nCOUNT=2\r\nPROFILE0=@C\\PLAYER.INI,Player,Title,TV,Player\r\n"
               "PROFILE1=WIN.INI,,LOAD,PLAYER.EXE\r\n",
               {"[REGISTRY] REGISTRY0: value name 'PLAYER' has no text: it is ignored (a comma in a value splits it)",
                "[PROFILE] PROFILE0: field 5 'Player' is ignored: a comma splits a field and no field can hold one",
                "[PROFILE] PROFILE1: empty field between commas: it is skipped and the fields after it move forward"}},
        Faulty{"FileNotOnTheDisk",
               "[GROUP]\r\nCOUNT=1\r\n[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,PLAYER.EX_,PLAYER.EXE\r\n",
               {"[GROUP0] ITEM0: not on the disk: 'PLAYER.EX_' is not in {kit} (looked for PLAYER.EX?)"}},
        // Counts beyond reason are walked only as far as setup walks them: no further than the last
        // entry present, 16 bits of the count for the registry and profile entries, and up to the
        // first missing item, whose copy ends setup.
        Faulty{"AbsurdCountsAreWalkedOnlyAsFarAsSetupWalksThem",
               "[GROUP]\r\nCOUNT=2147483647\r\n[GROUP0]\r\nCOUNT=99999999999\r\nITEM0=@C,A.TXT,A.TXT\r\n"
               "[DELETE]\r\nCOUNT=2147483647\r\nDELETE0=@C,OLD.TXT\r\n"
               "[REGISTER]\r\nCOUNT=2147483647\r\nREGISTER0=Player,@C,PLAYER.EXE\r\n"
               "[REGISTRY]\r\nCOUNT=65537\r\nREGISTRY0=HKEY_CURRENT_USER,Software\\Tavel,Channel,5\r\n"
               "[PROFILE]\r\nCOUNT=65537\r\nPROFILE0=WIN.INI,windows,load,@C\\PLAYER.EXE\r\n",
               {"[GROUP0] ITEM1: missing below COUNT=2147483647: the copy fails"}},
        Faulty{"RegisterLocationsOnlyCAndW",
               "[REGISTER]\r\nCOUNT=2\r\nREGISTER0=Driver,@S,MPEG.VXD\r\nREGISTER1=Player\r\n",
               {"[REGISTER] REGISTER0: '@S' is no location here (only @C and @W): the field is taken as the file name",
                "[REGISTER] REGISTER1: no file after the item name: the item is not added"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
