// The whole journey with real processes: a disk built by kit from the sample kit goes into a fresh
// PC's drive A:, A:\INSTALL.EXE is started as the user starts it, the setup dialogs are answered,
// and once every program has ended the staging is gone and the installation is as the script says.
#include "lz/expand.h"
#include "testing/background_tool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kKit = fs::path(KIT_BINARY_DIR) / "tools/kit/kit";
const fs::path kTvpc = fs::path(KIT_BINARY_DIR) / "tools/tvpc/tvpc";
const fs::path kSampleKit = fs::path(KIT_SOURCE_DIR) / "samples/kit";

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string expanded(const fs::path& file) {
    std::string packed = readFile(file);
    std::vector<std::uint8_t> data = platform::lz::expand(std::vector<std::uint8_t>(packed.begin(), packed.end()));
    return {data.begin(), data.end()};
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class Journey : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kit-journey-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        pc_ = dir_ / "pc";
    }
    void TearDown() override {
        // Whatever still runs on the PC is ended with the test.
        std::system(("timeout 60 " + quoted(kTvpc) + " wait " + quoted(pc_) + " --timeout 30 >/dev/null 2>&1").c_str());
        fs::remove_all(dir_);
    }

    // Runs COMMAND under a time limit; its output goes to the test's log.
    static int run(const std::string& command, int seconds = 120) {
        int status = std::system(("timeout " + std::to_string(seconds) + " " + command).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int tvpc(const std::string& arguments, int seconds = 120) {
        return run(quoted(kTvpc) + " " + arguments, seconds);
    }
    // What tvpc prints for ARGUMENTS.
    std::string tvpcOutput(const std::string& arguments) {
        const fs::path out = dir_ / "out";
        EXPECT_EQ(tvpc(arguments + " > " + quoted(out)), 0) << arguments;
        return readFile(out);
    }
    // Each group opened README.TXT in Notepad as it began; the user closes them, then waits.
    void closeNotepadsAndWait() {
        for (int i = 0; i < 4 && tvpc("close " + quoted(pc_) + " NOTEPAD --timeout 2 2>/dev/null") == 0; ++i) {
        }
        ASSERT_EQ(tvpc("wait " + quoted(pc_) + " --timeout 100"), 0);
    }
    // A fresh PC with the sample kit's disk in drive A:, kept as the snapshot "before".
    void sampleDiskInAFreshPc() {
        ASSERT_EQ(run(quoted(kKit) + " disk " + quoted(kSampleKit / "_SETUP.INI") + " " + quoted(dir_ / "disk") +
                      " >/dev/null", 500), 0);
        ASSERT_EQ(tvpc("init " + quoted(pc_) + " >/dev/null"), 0);
        ASSERT_EQ(tvpc("disk " + quoted(pc_) + " " + quoted(dir_ / "disk")), 0);
        ASSERT_EQ(tvpc("snapshot " + quoted(pc_) + " before >/dev/null"), 0);
    }
    fs::path c(const std::string& path) const { return pc_ / "c" / path; }

    fs::path dir_, pc_;
};

TEST_F(Journey, FromTheDiskToTheInstalledKit) {
    ASSERT_EQ(run(quoted(kKit) + " disk " + quoted(kSampleKit / "_SETUP.INI") + " " + quoted(dir_ / "disk") +
                  " >/dev/null", 500), 0);
    // The disk carries the bootstrap as it is, setup and uninstall compressed.
    EXPECT_EQ(readFile(dir_ / "disk/INSTALL.EXE"), readFile(KIT_INSTALL_IMAGE));
    EXPECT_EQ(expanded(dir_ / "disk/_SETUP.EX_"), readFile(KIT_SETUP_IMAGE));
    EXPECT_EQ(expanded(dir_ / "disk/_UNSETUP.EX_"), readFile(KIT_UNSETUP_IMAGE));

    ASSERT_EQ(tvpc("init " + quoted(pc_) + " >/dev/null"), 0);
    ASSERT_EQ(tvpc("disk " + quoted(pc_) + " " + quoted(dir_ / "disk")), 0);

    ASSERT_EQ(tvpc("run " + quoted(pc_) + " 'A:\\INSTALL.EXE' >/dev/null"), 0);
    ASSERT_EQ(tvpc("click " + quoted(pc_) + " EXECPATH 1 --timeout 100"), 0);
    ASSERT_EQ(tvpc("click " + quoted(pc_) + " REBOOTDLG 2 --timeout 100"), 0);
    closeNotepadsAndWait();

    // The staging is gone: the script and the command script by setup, setup itself by the cleaner.
    EXPECT_FALSE(fs::exists(c("_SETUP.EXE")));
    EXPECT_FALSE(fs::exists(c("_SETUP.INI")));
    EXPECT_FALSE(fs::exists(c("WININST.INF")));
    EXPECT_EQ(readFile(c("WINDOWS/_UNSETUP.EXE")), readFile(KIT_UNSETUP_IMAGE));

    // The installation as the script says.
    EXPECT_EQ(readFile(c("TVPLAYER/PLAYER.EXE")), readFile(kSampleKit / "PLAYER.EXE"));
    EXPECT_EQ(readFile(c("TVPLAYER/README.TXT")), readFile(kSampleKit / "README.TXT"));
    EXPECT_EQ(readFile(c("TVPLAYER/PLAYER.INI")), readFile(kSampleKit / "PLAYER.INI") + "Home=C:\\TVPLAYER\r\n");
    EXPECT_EQ(readFile(c("WINDOWS/PLAYER.DRV")), readFile(kSampleKit / "PLAYER.DRV"));
    EXPECT_EQ(readFile(c("WINDOWS/SYSTEM/MPEG.VXD")), readFile(kSampleKit / "MPEG.VXD"));
    std::string record = readFile(c("TVPLAYER/_UNSETUP.INI"));
    EXPECT_NE(record.find("NAME=TV Player"), std::string::npos) << record;
    EXPECT_NE(readFile(c("WINDOWS/WIN.INI")).find("C:\\TVPLAYER\\PLAYER.EXE"), std::string::npos);
    EXPECT_NE(readFile(pc_ / "registry.reg").find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavel\\TV Player]"), std::string::npos);
}

// An installation done by hand while tvpc record runs, replayed by tvpc play on the PC as it was
// before, gives the same PC: its answer (a path other than the script's) and every file, key and
// group alike.
TEST_F(Journey, ARecordedInstallReplaysToTheSamePc) {
    sampleDiskInAFreshPc();
    if (HasFatalFailure()) return;
    {
        tools::testing::BackgroundTool recorder(kTvpc, {"record", pc_.string(), (dir_ / "answers.txt").string()});
        ASSERT_NE(recorder.firstLine().find("recording"), std::string::npos) << recorder.firstLine();
        ASSERT_EQ(tvpc("run " + quoted(pc_) + " 'A:\\INSTALL.EXE' >/dev/null"), 0);
        ASSERT_EQ(tvpc("type " + quoted(pc_) + " EXECPATH 111 'C:\\TVKIT' --timeout 100"), 0);
        ASSERT_EQ(tvpc("click " + quoted(pc_) + " EXECPATH 1 --timeout 100"), 0);
        ASSERT_EQ(tvpc("click " + quoted(pc_) + " REBOOTDLG 2 --timeout 100"), 0);
        closeNotepadsAndWait();
        ASSERT_EQ(recorder.interrupt(), 0);
    }
    ASSERT_TRUE(fs::exists(c("TVKIT/_UNSETUP.INI")));
    ASSERT_EQ(tvpc("snapshot " + quoted(pc_) + " by-hand >/dev/null"), 0);

    ASSERT_EQ(tvpc("restore " + quoted(pc_) + " before >/dev/null"), 0);
    ASSERT_FALSE(fs::exists(c("TVKIT")));
    ASSERT_EQ(tvpc("play " + quoted(pc_) + " " + quoted(dir_ / "answers.txt") + " --timeout 100 >/dev/null", 500), 0);
    EXPECT_EQ(tvpcOutput("diff " + quoted(pc_) + " by-hand"), "no difference\n");
}

// The kits that the README shows, taken from its text: each indented block that begins with
// [SETUP] is a script.
std::vector<std::string> readmeKits() {
    std::istringstream readme(readFile(fs::path(KIT_SOURCE_DIR) / "README.md"));
    std::vector<std::string> kits;
    std::string line;
    bool inKit = false;
    while (std::getline(readme, line)) {
        if (line == "    [SETUP]") {
            kits.emplace_back();
            inKit = true;
        } else if (inKit && !line.empty() && !line.starts_with("    ")) {
            inKit = false;
        }
        if (inKit) kits.back() += (line.empty() ? "" : line.substr(4)) + "\r\n";
    }
    return kits;
}

// KEY=value lines of SECTION in SCRIPT.
std::map<std::string, std::string> section(const std::string& script, const std::string& name) {
    std::istringstream in(script);
    std::map<std::string, std::string> values;
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("[")) current = line.substr(1, line.find(']') - 1);
        else if (current == name && line.find('=') != std::string::npos)
            values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    return values;
}

class ReadmeKit : public Journey, public ::testing::WithParamInterface<std::size_t> {};

// Each kit passes the check, builds, installs as the README says, and is removed again by its
// "Remove" item.
TEST_P(ReadmeKit, BuildsInstallsAndIsRemovedAgain) {
    const std::vector<std::string> kits = readmeKits();
    ASSERT_LT(GetParam(), kits.size());
    const std::string& script = kits[GetParam()];
    const fs::path kit = dir_ / "kit";
    fs::create_directories(kit);
    std::ofstream(kit / "_SETUP.INI", std::ios::binary) << script;
    // The files its items name, each with its own content; a compressed one from the file whose
    // name has the installed name's last letter.
    struct Installed {
        fs::path where;
        std::string content;
    };
    std::vector<Installed> installed;
    const std::string path = section(script, "GROUP")["PATH"], group = section(script, "GROUP")["NAME"];
    const std::map<char, std::string> bases = {{'C', path.substr(3)}, {'W', "WINDOWS"}, {'S', "WINDOWS/SYSTEM"}};
    for (int g = 0; g < std::stoi(section(script, "GROUP")["COUNT"]); ++g) {
        std::map<std::string, std::string> entries = section(script, "GROUP" + std::to_string(g));
        for (int j = 0; j < std::stoi(entries["COUNT"]); ++j) {
            std::string item = entries["ITEM" + std::to_string(j)];
            std::string location = item.substr(0, 2), rest = item.substr(3);
            std::string onDisk = rest.substr(0, rest.find(',')), name = rest.substr(rest.find(',') + 1);
            std::string source = onDisk.back() == '_' ? onDisk.substr(0, onDisk.size() - 1) + name.back() : onDisk;
            std::ofstream(kit / source, std::ios::binary) << "the file " << name << "\r\n";
            installed.push_back({fs::path(bases.at(location[1])) / name, "the file " + name + "\r\n"});
        }
    }

    ASSERT_EQ(run(quoted(kKit) + " disk --check " + quoted(kit / "_SETUP.INI")), 0);
    ASSERT_EQ(run(quoted(kKit) + " disk " + quoted(kit / "_SETUP.INI") + " " + quoted(dir_ / "disk") + " >/dev/null", 500),
              0);
    ASSERT_EQ(tvpc("init " + quoted(pc_) + " >/dev/null"), 0);
    ASSERT_EQ(tvpc("disk " + quoted(pc_) + " " + quoted(dir_ / "disk")), 0);
    ASSERT_EQ(tvpc("run " + quoted(pc_) + " 'A:\\INSTALL.EXE' >/dev/null"), 0);
    ASSERT_EQ(tvpc("click " + quoted(pc_) + " EXECPATH 1 --timeout 100"), 0);
    ASSERT_EQ(tvpc("wait " + quoted(pc_) + " --timeout 100"), 0);
    for (const Installed& file : installed) EXPECT_EQ(readFile(c(file.where.string())), file.content) << file.where;
    ASSERT_TRUE(fs::exists(c(fs::path(path.substr(3)) / "_UNSETUP.INI")));

    ASSERT_EQ(tvpc("start " + quoted(pc_) + " '" + group + "' 'Remove " + group + "' >/dev/null"), 0);
    ASSERT_EQ(tvpc("click " + quoted(pc_) + " EXECPATH 1 --timeout 100"), 0);
    // An UNEXEC program started at the end of the removal is closed as the user closes it.
    if (!section(script, "GROUP" + section(script, "GROUP")["COUNT"])["UNEXEC"].empty()) {
        EXPECT_EQ(tvpc("close " + quoted(pc_) + " NOTEPAD --timeout 100"), 0);
    }
    ASSERT_EQ(tvpc("wait " + quoted(pc_) + " --timeout 100"), 0);
    for (const Installed& file : installed) EXPECT_FALSE(fs::exists(c(file.where.string()))) << file.where;
    EXPECT_FALSE(fs::exists(c(path.substr(3))));
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeKit, ::testing::Range(std::size_t{0}, readmeKits().size()));

// The minimal kit and the one that uses every section: a README that lost them would test nothing.
TEST(Readme, ShowsItsKits) { EXPECT_EQ(readmeKits().size(), 2u); }

// Installed and removed again, the kit leaves only what its removal is described to leave: the
// backups and working copies of the system files, the blank line and [COMMON] header it put into
// CONFIG.SYS, AUTOEXEC.BAT's blank line, WIN.INI's emptied section, the emptied Program Manager
// list, the uninstall program, and the registry keys above the removed ones. The snapshot taken
// before the installation then gives back the PC with no difference at all.
TEST_F(Journey, RemovalLeavesOnlyWhatItIsDescribedToLeave) {
    sampleDiskInAFreshPc();
    if (HasFatalFailure()) return;

    // Installed unattended, from the sample kit's recorded answers.
    ASSERT_EQ(tvpc("play " + quoted(pc_) + " " + quoted(kSampleKit / "answers.txt") + " --timeout 100 >/dev/null", 500), 0);
    ASSERT_TRUE(fs::exists(c("TVPLAYER/_UNSETUP.INI")));
    ASSERT_EQ(tvpc("start " + quoted(pc_) + " 'TV Player' 'Remove TV Player' >/dev/null"), 0);
    ASSERT_EQ(tvpc("click " + quoted(pc_) + " EXECPATH 1 --timeout 100"), 0);
    ASSERT_EQ(tvpc("click " + quoted(pc_) + " EXITDLG 2 --timeout 100"), 0);
    closeNotepadsAndWait();

    const nlohmann::json left = nlohmann::json::parse(tvpcOutput("diff " + quoted(pc_) + " before --json"));
    std::vector<std::string> files, keys;
    for (const nlohmann::json& f : left["files"]) files.push_back(f["change"].get<std::string>() + " " + f["path"].get<std::string>());
    for (const nlohmann::json& r : left["registry"]) {
        EXPECT_TRUE(r["value"].is_null()) << r.dump();
        keys.push_back(r["change"].get<std::string>() + " " + r["key"].get<std::string>());
    }
    EXPECT_EQ(files, (std::vector<std::string>{
                         "added C:\\AUTOEXEC.B--", "changed C:\\AUTOEXEC.BAT", "added C:\\AUTOEXEC.TMP",
                         "added C:\\CONFIG.S--", "changed C:\\CONFIG.SYS", "added C:\\CONFIG.TMP",
                         "added C:\\WINDOWS\\PROGMAN.INI", "changed C:\\WINDOWS\\SYSTEM.INI",
                         "changed C:\\WINDOWS\\WIN.INI", "added C:\\WINDOWS\\_UNSETUP.EXE",
                         "added C:\\WINDOWS\\system.TMP"}));
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "added HKEY_CURRENT_USER\\Software", "added HKEY_CURRENT_USER\\Software\\Tavel",
                        "added HKEY_CURRENT_USER\\Software\\Tavel\\TV Player", "added HKEY_LOCAL_MACHINE\\SOFTWARE",
                        "added HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavel"}));
    EXPECT_TRUE(left["groups"].empty());
    for (const nlohmann::json& f : left["files"]) {
        if (f["path"] == "C:\\CONFIG.SYS") {
            ASSERT_EQ(f["lines"].size(), 2u) << f.dump();
            EXPECT_EQ(f["lines"][0]["text"], "^M$");
            EXPECT_EQ(f["lines"][1]["text"], "[COMMON]^M$");
        }
        if (f["path"] == "C:\\WINDOWS\\WIN.INI") {
            EXPECT_EQ(f["keys"][0]["section"], "TV Player") << f.dump();
        }
    }

    ASSERT_EQ(tvpc("restore " + quoted(pc_) + " before >/dev/null"), 0);
    EXPECT_EQ(tvpcOutput("diff " + quoted(pc_) + " before"), "no difference\n");
}

}  // namespace
