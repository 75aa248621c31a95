// Snapshots of a PC: what a restore gives back, what it refuses, and what a snapshot costs.
#include "snapshot/snapshot_store.h"

#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace fs = std::filesystem;
using platform::testing::readHostFile;

namespace {

// Makes the parent folders before writing, so cases can add a file in a folder that does not exist
// yet.
void writeHostFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    platform::testing::writeHostFile(file, content);
}

// Everything of the PC folder but its snapshots, as bytes: contents, modes, attributes, file times.
std::map<std::string, std::string> picture(const fs::path& root) {
    // Keyed by the path below the root, so two pictures compare entry by entry; every entry has
    // its mode and its first attribute byte, or -1 without the attribute, and a regular file adds
    // its modification time to the nanosecond and its content.
    std::map<std::string, std::string> all;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = fs::relative(it->path(), root).string();
        // The snapshot folder is skipped with all below it, so taking or writing snapshots never
        // makes two pictures differ.
        if (path == tvpc::kSnapshotFolder) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st {};
        lstat(it->path().c_str(), &st);
        char attributes[4] = {};
        const ssize_t stored = lgetxattr(it->path().c_str(), "user.dos.attributes", attributes, sizeof attributes);
        std::string entry = std::to_string(st.st_mode) + " " + std::to_string(stored > 0 ? attributes[0] : -1);
        if (S_ISREG(st.st_mode))
            entry += " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                     readHostFile(it->path());
        all[path] = entry;
    }
    return all;
}

std::size_t keptContents(const fs::path& root) {
    // Each kept content is one entry of objects; while objects does not exist yet the count is 0.
    const fs::path objects = root / tvpc::kSnapshotFolder / "objects";
    return fs::exists(objects) ? static_cast<std::size_t>(std::distance(fs::directory_iterator(objects), {})) : 0;
}

class Snapshots : public ::testing::Test {
protected:
    platform::testing::TestPc pc_;
    fs::path c(const std::string& path) const { return pc_.root() / "c" / path; }
};

// Every kind of change since the snapshot, each alone, comes back byte for byte; the run folder
// is never touched.
TEST_F(Snapshots, RestoreUndoesEveryKindOfChange) {
    // The starting PC has a read-only file, an empty file with an attribute byte set, and an empty
    // folder, so each of them can be changed or lost below.
    writeHostFile(c("TVPLAYER/PLAYER.INI"), "[Player]\r\nPort=2A0\r\n");
    writeHostFile(c("KEEP/README.TXT"), "read me");
    writeHostFile(c("EMPTY.TXT"), "");
    fs::create_directories(c("EMPTYDIR"));
    chmod(c("KEEP/README.TXT").c_str(), 0444);
    const char hidden = 0x02;
    ASSERT_EQ(setxattr(c("EMPTY.TXT").c_str(), "user.dos.attributes", &hidden, 1, 0), 0);
    struct Case {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"a file's content, same size and time", [&] {
             // 2A0 to 2B0 keeps the size, and both times are put back after the write, so only the
             // change time, which the write moved, can tell the store that the file is not as it
             // was read.
             struct stat st {};
             stat(c("TVPLAYER/PLAYER.INI").c_str(), &st);
             writeHostFile(c("TVPLAYER/PLAYER.INI"), "[Player]\r\nPort=2B0\r\n");
             const timespec times[2] = {st.st_atim, st.st_mtim};
             utimensat(AT_FDCWD, c("TVPLAYER/PLAYER.INI").c_str(), times, 0);
         }},
        {"a file added", [&] { writeHostFile(c("WINDOWS/NEW.DRV"), "new"); }},
        {"a folder with files added", [&] { writeHostFile(c("NEW/SUB/DEEP.TXT"), "deep"); }},
        {"a file removed", [&] { fs::remove(c("KEEP/README.TXT")); }},
        {"a folder removed", [&] { fs::remove_all(c("TVPLAYER")); }},
        {"an empty folder removed", [&] { fs::remove(c("EMPTYDIR")); }},
        {"a file made a folder", [&] {
             fs::remove(c("EMPTY.TXT"));
             writeHostFile(c("EMPTY.TXT/INSIDE"), "x");
         }},
        {"a folder made a file", [&] {
             fs::remove_all(c("KEEP"));
             writeHostFile(c("KEEP"), "file now");
         }},
        {"read-only taken off", [&] { chmod(c("KEEP/README.TXT").c_str(), 0644); }},
        {"the hidden attribute taken off", [&] { removexattr(c("EMPTY.TXT").c_str(), "user.dos.attributes"); }},
        {"a file's time", [&] { fs::last_write_time(c("KEEP/README.TXT"), fs::file_time_type::clock::now() - std::chrono::hours(5)); }},
        {"the registry and the settings", [&] {
             writeHostFile(pc_.root() / "registry.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n");
             writeHostFile(pc_.root() / "pc.ini", "[screen]\r\nwidth=800\r\n");
         }},
    };
    // The run folder is made after the snapshot, so it is not in it, yet it is in the picture:
    // every restore must leave it as it is.
    tvpc::SnapshotStore store(pc_.root());
    store.take("before");
    fs::create_directories(pc_.root() / "run");
    writeHostFile(pc_.root() / "run/state", "running");
    const std::map<std::string, std::string> before = picture(pc_.root());
    // Cases run in order, each on a PC the last restore put back; ASSERT_NE proves the change
    // shows in the picture, so the equal picture after the restore means something.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        k.make();
        ASSERT_NE(picture(pc_.root()), before);
        // A new store for each restore, so nothing carried in a store object between calls helps
        // it.
        tvpc::SnapshotStore(pc_.root()).restore("before");
        EXPECT_EQ(picture(pc_.root()), before);
    }
    EXPECT_EQ(readHostFile(pc_.root() / "run/state"), "running");
}

// A second snapshot of a PC that has not changed keeps no new content; one that changed keeps
// only what changed; deleting a snapshot lets go of what only it held.
TEST_F(Snapshots, ContentsAreKeptOnce) {
    // One large content is kept once however many snapshots hold it.
    writeHostFile(c("BIG.BIN"), std::string(100000, 'x'));
    tvpc::SnapshotStore store(pc_.root());
    store.take("one");
    const std::size_t kept = keptContents(pc_.root());
    store.take("two");
    EXPECT_EQ(keptContents(pc_.root()), kept);
    writeHostFile(c("NOTE.TXT"), "changed");
    store.take("three");
    EXPECT_EQ(keptContents(pc_.root()), kept + 1);

    // Listed by name, so three comes between one and two, and it holds one file more than one:
    // NOTE.TXT.
    std::vector<tvpc::SnapshotSummary> all = store.list();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "one");  // by name
    EXPECT_EQ(all[1].name, "three");
    EXPECT_EQ(all[1].files, all[0].files + 1);

    // Removing three lets go of NOTE.TXT's content, held by no other; removing one then lets go of
    // nothing, since two holds every content one did.
    store.remove("three");
    EXPECT_EQ(keptContents(pc_.root()), kept);
    store.remove("one");
    EXPECT_EQ(keptContents(pc_.root()), kept);  // "two" holds them all
    // Restoring two after one and three are gone removes NOTE.TXT and gives BIG.BIN back from the
    // kept content.
    store.restore("two");
    EXPECT_FALSE(fs::exists(c("NOTE.TXT")));
    EXPECT_EQ(readHostFile(c("BIG.BIN")), std::string(100000, 'x'));
}

// A link or a pipe in the PC is refused by its name, before anything is kept or changed.
TEST_F(Snapshots, LinksAndPipesAreRefusedByName) {
    // ADDED.TXT comes after the clean snapshot, so a restore that went ahead would remove it; it
    // still being there shows the refusal came first.
    tvpc::SnapshotStore store(pc_.root());
    store.take("clean");
    writeHostFile(c("ADDED.TXT"), "added");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"c/WINDOWS/LINK.INI", [](const fs::path& p) { fs::create_symlink("/etc/passwd", p); }},
        {"c/LINKDIR", [](const fs::path& p) { fs::create_directory_symlink("/etc", p); }},
        {"c/PIPE", [](const fs::path& p) { mkfifo(p.c_str(), 0600); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const fs::path place = pc_.root() / k.name;
        k.make(place);
        // Both a snapshot and a restore must throw with the path below the PC in the message, e.g.
        // c/PIPE; the + turns each lambda into a function pointer so both fit one list.
        for (auto action : {+[](tvpc::SnapshotStore& s) { s.take("other"); }, +[](tvpc::SnapshotStore& s) { s.restore("clean"); }}) {
            try {
                action(store);
                ADD_FAILURE() << "not refused";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(k.name), std::string::npos) << e.what();
            }
        }
        EXPECT_TRUE(fs::exists(c("ADDED.TXT")));
        // Each thing is removed before the next case, so only one is in the PC at a time.
        fs::remove(place);
    }
    // The refused snapshots kept nothing: only clean is listed.
    EXPECT_EQ(store.list().size(), 1u);
    // A link in place of the snapshot folder is refused too.
    fs::rename(pc_.root() / tvpc::kSnapshotFolder, pc_.root() / "kept");
    // The folder's content is kept under another name, so only the link in its place is the reason
    // the restore throws.
    fs::create_directory_symlink(pc_.root() / "kept", pc_.root() / tvpc::kSnapshotFolder);
    EXPECT_THROW(tvpc::SnapshotStore(pc_.root()).restore("clean"), std::runtime_error);
}

TEST_F(Snapshots, NamesAndDamagedSnapshotsAreRefusedClearly) {
    tvpc::SnapshotStore store(pc_.root());
    // Empty, dot-led, slashed, parent and spaced names are each refused.
    for (const char* bad : {"", ".hidden", "a/b", "../up", "with space", "index"}) {
        SCOPED_TRACE(bad);
        if (std::string(bad) == "index") {
            store.take(bad);  // a plain name, even that of the store's own file, is kept apart
            continue;
        }
        EXPECT_THROW(store.take(bad), std::runtime_error);
    }
    EXPECT_THROW(store.take("index"), std::runtime_error);  // taken already
    // A restore of a name with no snapshot file throws.
    EXPECT_THROW(store.restore("missing"), std::runtime_error);

    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"something else\n", "damaged.snapshot:1: not a snapshot of tvpc"},
        {"tvpc-snapshot 1 5\nx 755 -1 c\n", "damaged.snapshot:2: an entry should be"},
        {"tvpc-snapshot 1 5\nf 644 -1 3 0 abc c/A\n", "damaged.snapshot:2: 'abc' is not a SHA-256 digest"},
        {"tvpc-snapshot 1 5\nd 755 -1 c/../..\n", "damaged.snapshot:2: the path is missing or not one below the PC"},
        {"tvpc-snapshot 1 5\nd 755 -1 /etc\n", "damaged.snapshot:2: the path is missing or not one below the PC"},
        {"tvpc-snapshot 1 5\nd 755 -1 c/SUB\n", "damaged.snapshot:2: c/SUB comes before its folder"},
        {"tvpc-snapshot 1 5\nd 755 -1 c\nd 755 -1 c\n", "damaged.snapshot:3: c is listed twice"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        writeHostFile(pc_.root() / tvpc::kSnapshotFolder / "damaged.snapshot", k.text);
        const std::map<std::string, std::string> before = picture(pc_.root());
        try {
            tvpc::SnapshotStore(pc_.root()).restore("damaged");
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
        // A refused restore leaves the PC as it was, with nothing removed or written.
        EXPECT_EQ(picture(pc_.root()), before);
    }
}

}  // namespace

namespace {

// The index spares reading a file only while nothing that a write moves has moved, and never for
// a file read so soon after its change that a later change could share its time stamps.
TEST(SnapshotIndex, ADigestIsTrustedOnlyWhenNothingMoved) {
    // Times are in nanoseconds, so one second is 10^9.
    const std::int64_t second = 1'000'000'000;
    tvpc::Index index;
    // The fifth time is 300 s for A.TXT, 100 s after its change time, but for RACY.TXT only 1 ns
    // after it, and RACY.TXT is then never trusted though the live file matches every other value.
    index["c/A.TXT"] = {7, 10, 100 * second, 200 * second, 300 * second, std::string(64, 'a')};
    index["c/RACY.TXT"] = {8, 10, 100 * second, 300 * second, 300 * second + 1, std::string(64, 'b')};
    struct Case {
        const char* what;
        const char* path;
        ino_t inode;
        std::uint64_t size;
        std::int64_t modified, changed;
        bool trusted;
    } cases[] = {
        {"all the same", "c/A.TXT", 7, 10, 100 * second, 200 * second, true},
        {"another inode (replaced by a rename)", "c/A.TXT", 9, 10, 100 * second, 200 * second, false},
        {"another size", "c/A.TXT", 7, 11, 100 * second, 200 * second, false},
        {"another modification time", "c/A.TXT", 7, 10, 100 * second + 1, 200 * second, false},
        {"another change time (a write that put the time back)", "c/A.TXT", 7, 10, 100 * second, 250 * second, false},
        {"read within the grain of its change", "c/RACY.TXT", 8, 10, 100 * second, 300 * second, false},
        {"not in the index", "c/B.TXT", 7, 10, 100 * second, 200 * second, false},
    };
    // Each case sets only the inode, the size and the two times on the live entry and asks whether
    // the digest in the index holds.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        tvpc::TreeEntry e;
        e.inode = k.inode;
        e.size = k.size;
        e.modifiedNs = k.modified;
        e.changedNs = k.changed;
        // knownDigest answers with an empty digest where the file must be read again.
        EXPECT_EQ(!tvpc::knownDigest(index, k.path, e).empty(), k.trusted);
    }
    // Writing the index as text and parsing it back keeps both entries.
    EXPECT_EQ(tvpc::parseIndex(tvpc::indexText(index)).size(), 2u);
}

}  // namespace
