// What tvpc diff reports for each kind of change of a PC since a snapshot.
#include "diff/diff_report.h"
#include "diff/pc_difference.h"

#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using platform::testing::readHostFile;

namespace {

// Makes the parent folders first, so a case can put a file in a folder the PC does not have yet,
// as NEW/A.TXT.
void put(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    platform::testing::writeHostFile(file, content);
}

class Difference : public ::testing::Test {
protected:
    platform::testing::TestPc pc_;
    // Maps a C: path to its host file, e.g. WINDOWS/WIN.INI to <root>/c/WINDOWS/WIN.INI.
    fs::path c(const std::string& path) const { return pc_.root() / "c" / path; }

    // A new store each time reads the snapshot from the PC folder, and the live PC is read fresh,
    // so each call sees what the case just did.
    tvpc::PcDifference since(const std::string& snapshot) {
        tvpc::SnapshotStore store(pc_.root());
        auto before = tvpc::snapshotPc(store, snapshot);
        auto now = tvpc::livePc(store);
        return tvpc::comparePcs(*before, *now, 949);
    }
};

// Each case makes one change on top of the same snapshot, checks the whole report, then restores
// and checks that nothing is left, so no case sees another's change.
TEST_F(Difference, EachKindOfChangeIsShownAsAPersonReadsIt) {
    put(c("WINDOWS/OLD.DRV"), std::string("\x01\x02\x00", 3));
    put(c("TVPLAYER/README.TXT"), "one\r\ntwo\r\n");
    put(c("DATA.BIN"), std::string("\x00\x01", 2));
    // The group file and the PROGMAN.INI that lists it are in the snapshot, so the group case
    // below has an item to compare.
    put(c("WINDOWS/TV.GRP"), "[Group]\r\nName=\"TV\"\r\nCount=1\r\n[Item0]\r\nName=\"Old\"\r\nCommand=\"OLD.EXE\"\r\n");
    put(c("WINDOWS/PROGMAN.INI"), "[Groups]\r\nGroup1=C:\\WINDOWS\\TV.GRP\r\n");
    tvpc::SnapshotStore(pc_.root()).take("before");
    const std::string registry = readHostFile(pc_.root() / "registry.reg");
    struct Case {
        const char* change;
        std::function<void()> make;
        const char* shown;  // what the report says, all of it
    } cases[] = {
        {"a line added to a system file", [&] { put(c("CONFIG.SYS"), readHostFile(c("CONFIG.SYS")) + "DEVICE=C:\\MPEG.VXD\r\n"); },
         "files\n  changed C:\\CONFIG.SYS (text)\n      +4 DEVICE=C:\\MPEG.VXD^M$\n"},
        {"a line end that lost its CR", [&] { put(c("TVPLAYER/README.TXT"), "one\ntwo\r\n"); },
         "files\n  changed C:\\TVPLAYER\\README.TXT (text)\n      -1 one^M$\n      +1 one$\n"},
        {"a last line without its line end", [&] { put(c("TVPLAYER/README.TXT"), "one\r\ntwo"); },
         "files\n  changed C:\\TVPLAYER\\README.TXT (text)\n      -2 two^M$\n      +2 two\n"},
        {"an INI key set and a section added", [&] {
             // The test PC's WIN.INI holds load= with no value, as the expected 'load:  ->' with
             // nothing before the arrow shows; the new value is put right after it.
             std::string win = readHostFile(c("WINDOWS/WIN.INI"));
             win.replace(win.find("load="), 5, "load=C:\\TV\\RCAGENT.EXE");
             put(c("WINDOWS/WIN.INI"), win + "[TV]\r\nPort=2A0\r\n");
         },
         "files\n  changed C:\\WINDOWS\\WIN.INI (ini)\n      [windows] load:  -> C:\\TV\\RCAGENT.EXE\n"
         "      [TV] added\n      [TV] Port: (none) -> 2A0\n"},
        {"a binary file changed", [&] { put(c("DATA.BIN"), std::string("\x00\x02\x03", 3)); },
         "files\n  changed C:\\DATA.BIN (binary, 2 bytes, SHA-256 b413f47d13ee2fe6 -> 3 bytes, SHA-256 e9969bdc67747c37)\n"},
        {"files and a folder added and removed", [&] {
             // A new folder is reported as added before the file in it.
             fs::remove(c("WINDOWS/OLD.DRV"));
             put(c("NEW/A.TXT"), "a");
         },
         "files\n  added C:\\NEW (folder)\n  added C:\\NEW\\A.TXT (file, 1 bytes, SHA-256 ca978112ca1bbdca)\n"
         "  removed C:\\WINDOWS\\OLD.DRV (file, 3 bytes, SHA-256 d7b3d4012540102c)\n"},
        {"a file made read-only", [&] { chmod(c("DATA.BIN").c_str(), 0444); },
         "files\n  changed C:\\DATA.BIN (file)\n      attributes: none -> read-only\n"},
        {"registry values and a key", [&] {
             // A key whose parent is new brings the parent in as added too; Count is reported
             // before Port though it is written after it.
             put(pc_.root() / "registry.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavel]\r\n\"Port\"=\"2A0\"\r\n"
                                              "\"Count\"=dword:0000000a\r\n");
         },
         "registry\n  added HKEY_LOCAL_MACHINE\\SOFTWARE\n  added HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavel\n"
         "  added HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavel Count: (none) -> dword:0000000a\n"
         "  added HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavel Port: (none) -> \"2A0\"\n"},
        {"a Program Manager item changed and one added", [&] {
             put(c("WINDOWS/TV.GRP"), "[Group]\r\nName=\"TV\"\r\nCount=2\r\n[Item0]\r\nName=\"Old\"\r\nCommand=\"NEW.EXE\"\r\n"
                                      "[Item1]\r\nName=\"Read Me\"\r\nCommand=\"NOTEPAD.EXE README.TXT\"\r\n");
         },
         nullptr},
        {"the logs", [&] { put(pc_.root() / "events.log", "start 1 X\n"); }, "no difference\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        k.make();
        const tvpc::PcDifference difference = since("before");
        // A case with no text checks the group change instead: two group entries, the first the
        // changed Command of item Old.
        if (k.shown) {
            // Text lines show CR as ^M and the line end as $, so a lost CR and a missing last line
            // end are each a changed line; a change to events.log gives no difference.
            EXPECT_EQ(tvpc::differenceText(difference), k.shown);
        } else {
            ASSERT_EQ(difference.groups.size(), 2u);
            EXPECT_EQ(difference.groups[0].item, "Old");
            EXPECT_EQ(difference.groups[0].fields, std::vector<std::string>{"Command: OLD.EXE -> NEW.EXE"});
        }
        // The restore goes through a new store, and the report after it must be empty, so a
        // restore gives back all that the comparison sees.
        tvpc::SnapshotStore(pc_.root()).restore("before");
        EXPECT_EQ(tvpc::differenceText(since("before")), "no difference\n");
    }
}

// The JSON form carries what the text does, for a program to read.
TEST_F(Difference, JsonNamesEveryChange) {
    tvpc::SnapshotStore(pc_.root()).take("before");
    put(c("CONFIG.SYS"), readHostFile(c("CONFIG.SYS")) + "FILES=40\r\n");
    // A registry holding only a new key under HKEY_CURRENT_USER gives one registry entry whose
    // value is null.
    put(pc_.root() / "registry.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n");
    const nlohmann::json json = nlohmann::json::parse(tvpc::differenceJson(since("before")));
    ASSERT_EQ(json["files"].size(), 1u);
    EXPECT_EQ(json["files"][0]["path"], "C:\\CONFIG.SYS");
    // The JSON text keeps the ^M$ marks of the text report.
    EXPECT_EQ(json["files"][0]["lines"][0]["text"], "FILES=40^M$");
    EXPECT_EQ(json["files"][0]["lines"][0]["change"], "added");
    ASSERT_EQ(json["registry"].size(), 1u);
    EXPECT_EQ(json["registry"][0]["key"], "HKEY_CURRENT_USER\\Software");
    EXPECT_TRUE(json["registry"][0]["value"].is_null());
    EXPECT_TRUE(json["groups"].empty());
}

}  // namespace
