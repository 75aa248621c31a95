// The tvpc tool as a user runs it: making a PC, changing its disk, reading its registry.
#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "port/port_input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::testing::readHostFile;
using platform::testing::writeHostFile;

namespace {

// The tvpc program in the build tree, which every test runs through a shell.
const fs::path kPc = fs::path(KIT_BINARY_DIR) / "tools/tvpc/tvpc";

// Each test gets a folder of its own under the system's temporary folder; tests make their PC as
// dir_/PC, and pc() runs tvpc from dir_, so the relative name PC resolves there.
class PcTool : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pc-tool-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
    }
    // Only a folder holding PC/pc.ini was made by a successful init; for it, Notepad is closed and
    // the PC's programs are waited for before the folder is removed under them.
    void TearDown() override {
        // A program that a failed test left running ends before its PC goes.
        if (fs::exists(dir_ / "PC/pc.ini")) {
            // With --timeout 0 the close does not wait for a Notepad window that the test never
            // opened.
            pc("close PC NOTEPAD --timeout 0");
            pc("wait PC --timeout 20");
        }
        fs::remove_all(dir_);
    }

    struct Run {
        int exitCode;
        std::string out;
        std::string errors;
    };
    // ARGUMENTS go through the shell as written, so a test quotes words holding spaces or
    // backslashes with single quotes; output and errors land in the files stdout and stderr of
    // dir_, are read back and removed, and a tvpc ended by a signal gives exitCode -1.
    Run pc(const std::string& arguments) {
        const fs::path out = dir_ / "stdout", errors = dir_ / "stderr";
        std::string command = "cd '" + dir_.string() + "' && '" + kPc.string() + "' " + arguments + " > '" +
                              out.string() + "' 2> '" + errors.string() + "'";
        int status = std::system(command.c_str());
        Run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readHostFile(out), readHostFile(errors)};
        fs::remove(out);
        fs::remove(errors);
        return run;
    }
    fs::path dir_;
};

TEST_F(PcTool, InitMakesAPcAndRefusesToOverwriteIt) {
    Run r = pc("init PC --screen 1024x768 --korean");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(platform::Pc::isPcFolder(dir_ / "PC"));
    platform::PcSettings s = platform::readPcSettings(dir_ / "PC/pc.ini");
    EXPECT_EQ(s.screenWidth, 1024);
    EXPECT_NE(readHostFile(dir_ / "PC/c/WINDOWS/WIN.INI").find("sLanguage=kor"), std::string::npos);

    // Exit 1 is for the PC that exists already, exit 2 for every option, value or word init does
    // not take.
    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;  // part of what stderr says
    } cases[] = {
        {"init PC", 1, "use --force"},
        {"init OTHER --screen 1280x1024", 2, "--screen wants 640x480, 800x600 or 1024x768, not '1280x1024'"},
        {"init OTHER --codepage 437", 2, "--codepage wants 949 or 1252, not 437"},
        {"init OTHER --codepage abc", 2, "--codepage wants a whole number, not 'abc'"},
        {"init OTHER --codepage 1252x", 2, "--codepage wants a whole number, not '1252x'"},
        {"init OTHER --bogus", 2, "unknown option --bogus"},
        {"init", 2, "usage: tvpc init DIR"},
        {"init A B", 2, "'B' is one too many"},
        {"frobnicate", 2, "unknown command 'frobnicate'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Run f = pc(c.arguments);
        EXPECT_EQ(f.exitCode, c.exitCode);
        EXPECT_NE(f.errors.find(c.message), std::string::npos) << f.errors;
    }
    // Every refused init of OTHER stopped before making its folder; --force then remakes the
    // existing PC.
    EXPECT_FALSE(fs::exists(dir_ / "OTHER"));
    EXPECT_EQ(pc("init PC --force").exitCode, 0);
}

// tvpc disk replaces all of drive A: with a copy of the folder, subfolders included, and says how
// many files the new disk holds.
TEST_F(PcTool, DiskReplacesDriveA) {
    ASSERT_EQ(pc("init PC").exitCode, 0);
    fs::create_directories(dir_ / "disk1/SUB");
    writeHostFile(dir_ / "disk1/SETUP.EX_", "one");
    writeHostFile(dir_ / "disk1/SUB/DATA.BIN", "data");
    fs::create_directories(dir_ / "disk2");
    writeHostFile(dir_ / "disk2/DISK2.TXT", "two");

    ASSERT_EQ(pc("disk PC disk1").exitCode, 0);
    EXPECT_EQ(readHostFile(dir_ / "PC/a/SUB/DATA.BIN"), "data");
    Run one = pc("disk PC disk2");
    ASSERT_EQ(one.exitCode, 0);
    // disk2 holds one file, so the count reads 1 file, and nothing of disk1, SETUP.EX_ among it,
    // is left on A:.
    EXPECT_EQ(one.out, "1 file on drive A: of PC\n");
    EXPECT_FALSE(fs::exists(dir_ / "PC/a/SETUP.EX_"));
    EXPECT_TRUE(fs::exists(dir_ / "PC/a/DISK2.TXT"));

    // A folder with a link is refused and the disk in the drive stays.
    fs::create_directories(dir_ / "bad");
    // The link points at a host file outside the folder; the copy is refused and the disk already
    // in the drive stays as it was.
    fs::create_symlink("/etc/passwd", dir_ / "bad/PASSWD");
    Run r = pc("disk PC bad");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.errors.find("is a link"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "PC/a/DISK2.TXT"));
    // A name that is no PC folder gives exit 1.
    EXPECT_EQ(pc("disk NOPC disk1").exitCode, 1);
}

// What would bring a file of this computer from outside the disk folder onto drive A:, or copy the
// PC into itself, is refused; the old disk stays and nothing is left beside it.
TEST_F(PcTool, DiskRefusesLinksAndThePcItself) {
    // OLD.TXT is the disk in the drive, which each refusal below must leave as it is.
    ASSERT_EQ(pc("init PC").exitCode, 0);
    fs::create_directories(dir_ / "good");
    writeHostFile(dir_ / "good/OLD.TXT", "old");
    ASSERT_EQ(pc("disk PC good").exitCode, 0);
    writeHostFile(dir_ / "secret", "secret");
    fs::create_directories(dir_ / "linkfile/SUB");
    fs::create_symlink(dir_ / "secret", dir_ / "linkfile/SUB/SETUP.INI");
    fs::create_directories(dir_ / "linkfolder");
    fs::create_directory_symlink(dir_ / "good", dir_ / "linkfolder/SUB");
    fs::create_directories(dir_ / "pipe");
    ASSERT_EQ(mkfifo((dir_ / "pipe/FIFO").c_str(), 0600), 0);
    // A folder that a killed tvpc disk was filling goes with the next one.
    fs::create_directories(dir_ / "PC/a.~999999999-1/SUB");

    // Links to a file and to a folder, a named pipe, the PC folder, a folder holding it and
    // folders inside it are each refused with the message given; a missing folder as well.
    struct Case {
        const char* folder;
        const char* message;
    } cases[] = {
        {"linkfile", "linkfile/SUB/SETUP.INI is a link"},
        {"linkfolder", "linkfolder/SUB is a link"},
        {"pipe", "pipe/FIFO: not a file or folder"},
        {"PC", "PC: is the PC folder itself"},
        {".", "holds the PC folder PC"},
        {"PC/c/WINDOWS", "lies inside the PC folder PC"},
        {"PC/a", "lies inside the PC folder PC"},
        {"missing", "missing is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        Run r = pc(std::string("disk PC ") + c.folder);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        // After each refusal the old disk is still there, and no entry of PC has a. in its name:
        // neither a half-made copy nor the stale a.~999999999-1 folder planted above, which the
        // first refused run has to remove.
        EXPECT_EQ(readHostFile(dir_ / "PC/a/OLD.TXT"), "old");
        for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "PC"))
            EXPECT_EQ(e.path().filename().string().find("a."), std::string::npos) << e.path();
    }
}

// A disk file that keeps turning into a link to a secret outside and back: each copy either takes
// the file or refuses the link, and never brings the secret onto the disk.
TEST_F(PcTool, DiskNeverCopiesAFileThatTurnsIntoALink) {
    // The flipped name always holds either a plain file with plain or a link to the secret; the
    // copy must get the one or refuse the other, never read through the link.
    ASSERT_EQ(pc("init PC").exitCode, 0);
    writeHostFile(dir_ / "secret", "secret");
    fs::create_directories(dir_ / "flip");
    writeHostFile(dir_ / "real", "plain");
    const fs::path name = dir_ / "flip/SETUP.INI";
    std::atomic<bool> stop{false};
    // Each version is made under another name and renamed onto SETUP.INI, so the name is replaced
    // at once and never missing while tvpc disk looks at it.
    std::thread flipper([&] {
        const fs::path asFile = dir_ / "asFile", asLink = dir_ / "asLink";
        while (!stop) {
            fs::copy_file(dir_ / "real", asFile, fs::copy_options::overwrite_existing);
            fs::rename(asFile, name);
            fs::create_symlink(dir_ / "secret", asLink);
            fs::rename(asLink, name);
        }
    });
    // Forty copies give the flips many chances to fall between tvpc's look at the entry and its
    // read of it; either outcome passes, but a copied file must hold plain.
    for (int i = 0; i < 40; ++i) {
        Run r = pc("disk PC flip");
        if (r.exitCode == 0) {
            EXPECT_EQ(readHostFile(dir_ / "PC/a/SETUP.INI"), "plain");
        } else {
            EXPECT_NE(r.errors.find("is a link"), std::string::npos) << r.errors;
        }
    }
    // The flipper stops and is joined before TearDown removes the files it works on.
    stop = true;
    flipper.join();
}

// tvpc reg prints the registry file; a key given selects its sections, matched without regard to
// case and with HKLM for HKEY_LOCAL_MACHINE, and a key above Maker brings in Maker.
TEST_F(PcTool, RegPrintsTheRegistry) {
    ASSERT_EQ(pc("init PC").exitCode, 0);
    // The registry is written as a REGEDIT4 file with CRLF line ends and two sections under
    // different roots.
    writeHostFile(dir_ / "PC/registry.reg",
                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Maker]\r\n\"Path\"=\"C:\\\\TVCARD\"\r\n\r\n"
                  "[HKEY_CURRENT_USER\\Other]\r\n\"X\"=\"1\"\r\n\r\n");
    Run all = pc("reg PC");
    ASSERT_EQ(all.exitCode, 0) << all.errors;
    EXPECT_NE(all.out.find("REGEDIT4"), std::string::npos);
    EXPECT_NE(all.out.find("\"Path\"=\"C:\\\\TVCARD\""), std::string::npos);
    EXPECT_NE(all.out.find("[HKEY_CURRENT_USER\\Other]"), std::string::npos);
    for (const char* key : {"hkey_local_machine\\software", "HKLM\\SOFTWARE", "hklm\\Software\\MAKER"}) {
        SCOPED_TRACE(key);
        // Each key is single-quoted for the shell so that its backslashes reach tvpc.
        Run one = pc(std::string("reg PC '") + key + "'");
        ASSERT_EQ(one.exitCode, 0) << one.errors;
        EXPECT_NE(one.out.find("[HKEY_LOCAL_MACHINE\\Software\\Maker]"), std::string::npos);
        EXPECT_EQ(one.out.find("Other"), std::string::npos);
    }
    // A root that is neither a full root name nor a short one is a usage error, exit 2; a
    // well-formed key that the file lacks gives exit 1.
    Run wrong = pc("reg PC 'HKXX\\Software'");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.errors.find("does not begin with a root key such as HKEY_LOCAL_MACHINE or HKLM"), std::string::npos)
        << wrong.errors;
    EXPECT_EQ(pc("reg PC 'HKCU\\Nowhere'").exitCode, 1);
}

// Failures say what went wrong in words, with the exit code of their kind; nothing is done.
TEST_F(PcTool, FailuresAreNamedInWords) {
    // README.TXT is a file on A: that is no program, and SUB an empty folder, for the run cases
    // below.
    ASSERT_EQ(pc("init PC").exitCode, 0);
    writeHostFile(dir_ / "PC/a/README.TXT", "not a program");
    fs::create_directories(dir_ / "PC/a/SUB");
    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;  // part of what stderr says
    } cases[] = {
        // Before anything ran the PC has no desktop, so no window can come: said at once, without
        // waiting out the time. (The start failures below leave a desktop running for a while, so
        // what a wait for a window meets after them depends on how long it lingers.)
        {"click PC NOSUCHWINDOW 1 --timeout 100", 1, "is not running: no program of the PC runs"},
        {"text PC NOTEPAD", 1, "is not running: no program of the PC runs"},
        {"run PC 'A:\\INSTALL.EXE'", 1, "the file was not found: A:\\INSTALL.EXE"},
        {"run PC 'A:\\NOWHERE\\SETUP.EXE'", 1, "the path was not found: A:\\NOWHERE\\SETUP.EXE"},
        {"run PC 'A:\\README.TXT /x'", 1, "the file is not a program of the PC: A:\\README.TXT"},
        {"run NOPC 'A:\\X.EXE'", 1, "NOPC is not a PC folder"},
        {"click PC NOSUCHWINDOW x", 2, "the control identifier wants a whole number, not 'x'"},
        {"click PC W 1 --timeout soon", 2, "--timeout wants a number of seconds (such as 10 or 0.5), not 'soon'"},
        {"key PC Tab NoSuchKey", 2, "\"NoSuchKey\" is not a key; keys are Enter, Return, Escape"},
        {"key PC Foo", 2, "\"Foo\" is not a key"},
        {"tray PC GLENTA 1 triple-click", 2, "'triple-click' is not click, double-click or right-click"},
        {"shot PC /nonexistdir/x.png", 1, "/nonexistdir/x.png: cannot be created: No such file or directory"},
        {"wait PC --timeout 1x", 2, "--timeout wants a number of seconds"},
    };
    // Each case is only searched for in stderr, so the message can be part of a longer sentence,
    // such as the list of keys.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Run r = pc(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    }
}

// help help prints the usage line of help itself first and points to COMMAND --help; an unknown
// command is a usage error, exit 2.
TEST_F(PcTool, HelpTellsOfEveryCommandAndOfItself) {
    Run help = pc("help help");
    EXPECT_EQ(help.exitCode, 0) << help.errors;
    EXPECT_EQ(help.out.rfind("usage: tvpc help [COMMAND]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("tvpc COMMAND --help"), std::string::npos) << help.out;
    Run unknown = pc("help nosuch");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.errors.find("unknown command 'nosuch'"), std::string::npos) << unknown.errors;
}

// The PC's event log and registry are read only as its own files: a link to a file outside is
// refused by name, and nothing of the outside file is shown.
TEST_F(PcTool, LinksInPlaceOfThePcsOwnFilesAreRefused) {
    // outside.reg holds a registry section named Foreign; put in place of events.log or
    // registry.reg as a link, it must be refused by the file's name and nothing of it printed.
    ASSERT_EQ(pc("init PC").exitCode, 0);
    writeHostFile(dir_ / "outside.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Foreign]\r\n\r\n");
    struct Case {
        const char* file;
        const char* arguments;
    } cases[] = {
        {"events.log", "log PC"},
        {"registry.reg", "reg PC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The PC's own file is removed first so the link can take its name.
        fs::remove(dir_ / "PC" / c.file);
        fs::create_symlink(dir_ / "outside.reg", dir_ / "PC" / c.file);
        Run r = pc(c.arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.errors.find(std::string(c.file) + " is a link or not a plain file"), std::string::npos) << r.errors;
        EXPECT_EQ(r.out.find("Foreign"), std::string::npos) << r.out;
    }
}

// The desktop's own files are never reached through links: a PC whose run folder, settings or
// event log is a link to somewhere else (a hard link among them) starts nothing and says which, and
// nothing outside is made, changed or removed.
TEST_F(PcTool, LinksInPlaceOfTheDesktopsFilesAreRefused) {
    // Each case replaces the run folder, pc.ini, events.log or input.log of a new PC with a link
    // to the outside folder or a file in it, then runs a command that needs it.
    struct Case {
        const char* file;
        const char* arguments;
        const char* says;
        bool hard = false;  // a second name of the outside file instead of a symbolic link
    } cases[] = {
        {"run", "run PC NOTEPAD.EXE", "PC/run is a link or not a folder"},
        {"run", "windows PC", "PC/run is a link or not a folder"},
        {"run", "remote PC TV", "PC/run/receiver.card: a link or not a folder is in its way"},
        {"pc.ini", "windows PC", "PC/pc.ini is a link or not a plain file"},
        {"events.log", "run PC NOTEPAD.EXE", "PC/events.log is a link or not a plain file"},
        {"input.log", "input PC", "PC/input.log is a link or not a plain file"},
        {"events.log", "run PC NOTEPAD.EXE", "PC/events.log is a link or not a plain file", true},
        {"events.log", "log PC", "PC/events.log is a link or not a plain file", true},
        {"input.log", "input PC", "PC/input.log is a link or not a plain file", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.hard ? " (hard link)" : "") + " for " + c.arguments);
        // Every case starts from a new PC and a new outside folder, so what one case did cannot
        // carry into the next.
        fs::remove_all(dir_ / "PC");
        fs::remove_all(dir_ / "outside");
        ASSERT_EQ(pc("init PC").exitCode, 0);
        fs::create_directories(dir_ / "outside");
        writeHostFile(dir_ / "outside/keep.txt", "keep");
        // desktop.sock outside is a plain file with that name, there to be met if the run folder
        // were followed through its link; the copy of pc.ini makes the outside settings readable
        // ones.
        writeHostFile(dir_ / "outside/desktop.sock", "not a socket");
        fs::copy_file(dir_ / "PC/pc.ini", dir_ / "outside/pc.ini");
        fs::remove_all(dir_ / "PC" / c.file);
        const std::string file = c.file;
        // The run folder is pointed at the outside folder, pc.ini at its outside copy, and each
        // log at keep.txt.
        const fs::path target = file == "run" ? dir_ / "outside" : file == "pc.ini" ? dir_ / "outside/pc.ini" : dir_ / "outside/keep.txt";
        // A hard link is a second name of keep.txt itself, so by type it is a plain file, unlike a
        // symbolic link.
        if (c.hard)
            fs::create_hard_link(target, dir_ / "PC" / c.file);
        else
            fs::create_symlink(target, dir_ / "PC" / c.file);

        Run r = pc(c.arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
        EXPECT_EQ(r.out.find("keep"), std::string::npos) << r.out;
        // Afterwards the outside folder holds exactly the three files it was given, sorted for the
        // comparison, and both keep their contents.
        std::vector<std::string> outside;
        for (const auto& entry : fs::directory_iterator(dir_ / "outside")) outside.push_back(entry.path().filename());
        std::sort(outside.begin(), outside.end());
        EXPECT_EQ(outside, (std::vector<std::string>{"desktop.sock", "keep.txt", "pc.ini"}));
        EXPECT_EQ(readHostFile(dir_ / "outside/keep.txt"), "keep");
        EXPECT_EQ(readHostFile(dir_ / "outside/desktop.sock"), "not a socket");
        fs::remove(dir_ / "PC" / c.file);  // the PC's programs, if any, end with the test
    }
}

// Whether process PID has ended within LIMIT.
bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH;
    pollfd ended{fd, POLLIN, 0};
    bool done = ::poll(&ended, 1, static_cast<int>(limit.count())) == 1;
    ::close(fd);
    return done;
}

// A killed desktop leaves no program running unseen: the programs end by themselves with a line
// in the log, and tvpc says the desktop is not running instead of showing an empty PC; the next
// program starts a new desktop.
TEST_F(PcTool, AKilledDesktopEndsItsProgramsAndIsReported) {
    // Notepad's pid comes from what tvpc run prints; the desktop service is killed outright, and
    // the wait for it makes sure it is gone before its programs are looked at.
    ASSERT_EQ(pc("init PC").exitCode, 0);
    Run run = pc("run PC NOTEPAD.EXE");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const pid_t notepad = std::atoi(run.out.c_str());
    ASSERT_EQ(pc("text PC NOTEPAD --timeout 20").exitCode, 0);
    const pid_t service = platform::testing::desktopServiceOf(dir_ / "PC");
    ASSERT_GT(service, 0);
    ASSERT_EQ(::kill(service, SIGKILL), 0);
    ASSERT_TRUE(endsWithin(service, std::chrono::seconds(20)));
    EXPECT_TRUE(endsWithin(notepad, std::chrono::seconds(20))) << "the program runs on without its desktop";
    // The log line joins the gone desktop's message with the end of each of its programs, here
    // Notepad by its pid.
    const std::string gone = "the desktop of PC " + (dir_ / "PC").string() + " is not running: its service has gone";
    EXPECT_NE(readHostFile(dir_ / "PC/events.log").find(gone + "; program " + std::to_string(notepad) + " ends\n"),
              std::string::npos)
        << readHostFile(dir_ / "PC/events.log");

    // Each command that needs the desktop exits 1 with the same message and prints nothing to
    // standard output, so no empty listing is shown.
    for (const char* arguments : {"windows PC", "wait PC --timeout 20", "click PC NOTEPAD 1 --timeout 1", "tray PC"}) {
        SCOPED_TRACE(arguments);
        Run r = pc(arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.errors.find(gone), std::string::npos) << r.errors;
        EXPECT_EQ(r.out, "");
    }
    // Running a program again starts a new desktop, which the close and wait then end.
    ASSERT_EQ(pc("run PC NOTEPAD.EXE").exitCode, 0);
    EXPECT_EQ(pc("close PC NOTEPAD --timeout 20").exitCode, 0);
    EXPECT_EQ(pc("wait PC --timeout 20").exitCode, 0);
}

// A PC whose programs run is not made anew under them: init --force says which run and leaves the
// PC as it is; once they have ended, it goes ahead.
TEST_F(PcTool, InitForceRefusesAPcWhoseProgramsRun) {
    // KEEP.TXT marks the PC as it was; a refused init --force must leave it.
    ASSERT_EQ(pc("init PC").exitCode, 0);
    writeHostFile(dir_ / "PC/c/KEEP.TXT", "keep");
    Run run = pc("run PC NOTEPAD.EXE");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const int notepad = std::atoi(run.out.c_str());
    ASSERT_EQ(pc("text PC NOTEPAD --timeout 20").exitCode, 0);

    Run refused = pc("init PC --force");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errors.find("the PC in PC runs programs: "), std::string::npos) << refused.errors;
    // The refusal names each running program by its full path and its pid, which tvpc run printed.
    EXPECT_NE(refused.errors.find("C:\\WINDOWS\\NOTEPAD.EXE (pid " + std::to_string(notepad) + ")"), std::string::npos)
        << refused.errors;
    EXPECT_EQ(readHostFile(dir_ / "PC/c/KEEP.TXT"), "keep");

    EXPECT_EQ(pc("close PC NOTEPAD --timeout 20").exitCode, 0);
    EXPECT_EQ(pc("wait PC --timeout 20").exitCode, 0);
    // The service may be gone already; if not, the test waits for it to end so init --force finds
    // no running program.
    const pid_t service = platform::testing::desktopServiceOf(dir_ / "PC");
    if (service > 0) {
        ASSERT_TRUE(endsWithin(service, std::chrono::seconds(20)));
    }
    Run made = pc("init PC --force");
    EXPECT_EQ(made.exitCode, 0) << made.errors;
    EXPECT_FALSE(fs::exists(dir_ / "PC/c/KEEP.TXT"));
}

// An ending desktop removes the files it made and nothing that took their place meanwhile.
TEST_F(PcTool, AnEndingDesktopRemovesOnlyTheFilesItMade) {
    // windows.table is replaced by a file the desktop did not make while its service runs; once it
    // ends, that file stays and the socket and global are gone.
    ASSERT_EQ(pc("init PC").exitCode, 0);
    ASSERT_EQ(pc("run PC NOTEPAD.EXE").exitCode, 0);
    ASSERT_EQ(pc("text PC NOTEPAD --timeout 20").exitCode, 0);
    const pid_t service = platform::testing::desktopServiceOf(dir_ / "PC");
    ASSERT_GT(service, 0);
    fs::remove(dir_ / "PC/run/windows.table");
    writeHostFile(dir_ / "PC/run/windows.table", "keep");
    EXPECT_EQ(pc("close PC NOTEPAD --timeout 20").exitCode, 0);
    EXPECT_EQ(pc("wait PC --timeout 20").exitCode, 0);
    ASSERT_TRUE(endsWithin(service, std::chrono::seconds(20)));
    EXPECT_EQ(readHostFile(dir_ / "PC/run/windows.table"), "keep");
    // symlink_status is used so that a socket or link left behind at that name also counts as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "PC/run/desktop.sock")));
    EXPECT_FALSE(fs::exists(dir_ / "PC/run/global"));
}

// The name - sends the screenshot to standard output; its first eight bytes are the PNG file
// signature, and no file named - is made.
TEST_F(PcTool, ShotToStandardOutput) {
    ASSERT_EQ(pc("init PC").exitCode, 0);
    Run r = pc("shot PC -");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.out.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_FALSE(fs::exists(dir_ / "-"));
}

// Windows are listed with every name they can be called by, and found by each of them; a name
// that no window has is answered with that list.
TEST_F(PcTool, WindowsAreListedAndFoundByEveryName) {
    // --shown waits until Notepad's window is shown, so the listing sees it visible.
    ASSERT_EQ(pc("init PC").exitCode, 0);
    ASSERT_EQ(pc("run PC NOTEPAD.EXE").exitCode, 0);
    ASSERT_EQ(pc("text PC NOTEPAD --shown --timeout 20").exitCode, 0);

    Run list = pc("windows PC");
    ASSERT_EQ(list.exitCode, 0) << list.errors;
    EXPECT_EQ(list.out.rfind("HANDLE      CLASS   TEMPLATE  OWNER  SHOWN    RECTANGLE", 0), 0u) << list.out;
    std::size_t row = list.out.find("\n0x");
    ASSERT_NE(row, std::string::npos) << list.out;
    // The handle is the first ten characters of the first row, 0x and eight more, and the row also
    // gives its class, template, owner and shown columns.
    const std::string handle = list.out.substr(row + 1, 10);
    EXPECT_NE(list.out.find(handle + "  #32770  NOTEPAD   -      visible"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\"Untitled - Notepad\"\n"), std::string::npos) << list.out;

    // The handle, the title in other case, the template in lower case and the class each find the
    // same window.
    for (const std::string& name : {handle, std::string("untitled - notepad"), std::string("notepad"), std::string("#32770")}) {
        SCOPED_TRACE(name);
        Run found = pc("text PC '" + name + "'");
        EXPECT_EQ(found.exitCode, 0) << found.errors;
        EXPECT_EQ(found.out.rfind("Untitled - Notepad\n", 0), 0u) << found.out;
    }
    // A name no window has gives exit 3 once 0.2 s pass, and the message lists every window with
    // handle, title, class and template.
    Run missing = pc("click PC NOSUCHWINDOW 1 --timeout 0.2");
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.errors.find("no window \"NOSUCHWINDOW\" appeared within 0.2 s; the windows are:\n  " + handle +
                                  ", title \"Untitled - Notepad\", class \"#32770\", template \"NOTEPAD\"\n"),
              std::string::npos)
        << missing.errors;
    // Control 15 of Notepad is a Static, so type refuses it with exit 1.
    Run notEdit = pc("type PC notepad 15 foo");
    EXPECT_EQ(notEdit.exitCode, 1);
    EXPECT_NE(notEdit.errors.find("control 15 of \"notepad\" is a Static, not an edit"), std::string::npos) << notEdit.errors;

    EXPECT_EQ(pc("close PC " + handle).exitCode, 0);
    EXPECT_EQ(pc("wait PC --timeout 20").exitCode, 0);
}

using Json = nlohmann::ordered_json;

// The objects of each line of a --json listing, their members in order.
std::vector<Json> jsonRows(const std::string& out) {
    // Each piece of OUT ended by a newline is parsed as one JSON object; a trailing piece without
    // its newline is not parsed but fails the EXPECT, and empty output gives no rows.
    std::vector<Json> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        rows.push_back(Json::parse(out.substr(start, end - start)));
    EXPECT_EQ(start, out.size()) << "the last line is not ended: " << out;
    return rows;
}

// Whether ROW has exactly these members, in this order.
bool hasMembers(const Json& row, std::vector<std::string> names) {
    // ordered_json keeps members in the order they were parsed, so items() gives them as tvpc
    // printed them.
    std::vector<std::string> found;
    for (const auto& [name, value] : row.items()) found.push_back(name);
    return found == names;
}

// init --agent places RCAGENT.EXE on the PC; the agent and Notepad together give a hidden window,
// a tray icon, a menu and controls to list.
TEST_F(PcTool, ListingsAsJsonOneObjectALine) {
    ASSERT_EQ(pc("init PC --agent").exitCode, 0);
    ASSERT_EQ(pc("run PC 'C:\\WINDOWS\\RCAGENT.EXE'").exitCode, 0);
    ASSERT_EQ(pc("run PC NOTEPAD.EXE").exitCode, 0);
    ASSERT_EQ(pc("text PC NOTEPAD --shown --timeout 20").exitCode, 0);

    Run windows = pc("windows PC --json");
    ASSERT_EQ(windows.exitCode, 0) << windows.errors;
    std::string agent;
    bool notepad = false;
    for (const Json& w : jsonRows(windows.out)) {
        const Json& r = w.at("rectangle");
        EXPECT_TRUE(r.at("left").is_number() && r.at("top").is_number() && r.at("right").is_number() && r.at("bottom").is_number());
        EXPECT_TRUE(w.at("process").is_number()) << w;
        // The agent's window, class GLENTA, is hidden and has no dialog template; its handle is
        // kept to match the tray icon's owner.
        if (w.at("class") == "GLENTA") {
            agent = w.at("handle");
            EXPECT_EQ(w.at("shown"), false) << w;
            EXPECT_TRUE(w.at("template").is_null()) << w;
        }
        if (w.at("template") == "NOTEPAD") {
            notepad = true;
            EXPECT_EQ(w.at("title"), "Untitled - Notepad");
            EXPECT_EQ(w.at("shown"), true);
            EXPECT_TRUE(w.at("owner").is_null()) << w;
        }
    }
    EXPECT_TRUE(notepad) << windows.out;
    ASSERT_EQ(agent.rfind("0x", 0), 0u) << windows.out;

    Run tray = pc("tray PC --json");
    ASSERT_EQ(tray.exitCode, 0) << tray.errors;
    std::vector<Json> icons = jsonRows(tray.out);
    ASSERT_EQ(icons.size(), 1u) << tray.out;
    // The single tray icon is owned by the agent's window, named by the same handle string as in
    // the windows listing.
    EXPECT_EQ(icons[0].at("owner"), agent);
    EXPECT_TRUE(icons[0].at("id").is_number() && icons[0].at("tip").is_string() && icons[0].at("image").is_string());

    // Each item's path is what tvpc menu takes to choose it.
    Run menu = pc("menu PC GLENTA --json");
    ASSERT_EQ(menu.exitCode, 0) << menu.errors;
    std::string port;
    for (const Json& e : jsonRows(menu.out)) {
        // The item with id 300 gives the path that menu takes; rows of other kinds have neither id
        // nor path.
        if (e.at("kind") == "item" && e.at("id") == 300) port = e.at("path");
        if (e.at("kind") != "item") {
            EXPECT_TRUE(e.at("id").is_null() && e.at("path").is_null()) << e;
        }
    }
    // The path is checked byte for byte, then given back to tvpc menu to choose that item.
    EXPECT_EQ(port, "Port \xEC\x85\x8B\xEC\x97\x85/2A0") << menu.out;
    Run chosen = pc("menu PC GLENTA '" + port + "'");
    EXPECT_EQ(chosen.exitCode, 0) << chosen.errors;

    Run controls = pc("text PC NOTEPAD --json");
    ASSERT_EQ(controls.exitCode, 0) << controls.errors;
    std::vector<Json> rows = jsonRows(controls.out);
    ASSERT_FALSE(rows.empty());
    // The last control of Notepad, asked for by its id alone, is printed as exactly the row of the
    // full listing.
    const int id = rows.back().at("id");
    Run one = pc("text PC NOTEPAD " + std::to_string(id) + " --json");
    EXPECT_EQ(one.out, rows.back().dump() + "\n");
    // An id that Notepad has no control of gives exit 1 and names the window and the id.
    Run none = pc("text PC NOTEPAD 4242 --json");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.errors.find("NOTEPAD has no control 4242"), std::string::npos) << none.errors;

    // The members in the order the help lists them.
    struct Case {
        const char* arguments;
        std::vector<std::string> members;
    } cases[] = {
        {"windows PC --json", {"handle", "class", "template", "owner", "shown", "rectangle", "process", "title"}},
        {"tray PC --json", {"owner", "id", "process", "image", "tip", "rectangle"}},
        {"text PC NOTEPAD --json", {"id", "class", "text", "rectangle"}},
        {"menu PC GLENTA --json", {"depth", "kind", "id", "text", "path", "checked", "greyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Run listing = pc(c.arguments);
        std::size_t end = listing.out.find('\n');
        ASSERT_NE(end, std::string::npos) << listing.errors;
        EXPECT_TRUE(hasMembers(Json::parse(listing.out.substr(0, end)), c.members)) << listing.out;
    }
    // Closing the agent's window leaves only Notepad for TearDown to close.
    EXPECT_EQ(pc("close PC GLENTA").exitCode, 0);
}

TEST_F(PcTool, RemotePressesKeysOnTheVirtualCardInOrder) {
    ASSERT_EQ(pc("init PC").exitCode, 0);
    // TV and 1 are pressed for 60 each, then the key of code 0x43 from --code, which comes after
    // the named keys.
    Run r = pc("remote PC TV 1 --hold 60 --code 0x43");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    // The mouse keys by the names of the function keys they are outside mouse mode.
    Run other = pc("remote PC f20 F22 lclick");
    ASSERT_EQ(other.exitCode, 0) << other.errors;
    // The card is opened through the attached PC, so reads see the presses queued by the two
    // commands; detach follows the reads.
    platform::Pc::attach(dir_ / "PC");
    std::unique_ptr<platform::port::PortInput> card = platform::port::openPortInput(platform::Pc::current());
    // Each press for 60 / 20 reads; the remote is let go (idle) between presses.
    const int expected[] = {95, 95, 95, 0, 94, 94, 94, 0, 0x43, 0x43, 0x43, 0, 79, 0, 77, 0, 79, 0, 0};
    for (int code : expected) EXPECT_EQ(card->read(0x240), code);
    platform::Pc::detach();

    // Unknown keys, a hold shorter than one read, a code above 255 and a remote call with no key
    // are usage errors, exit 2; a name that is no PC gives exit 1.
    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {"remote PC play", 2, "the remote has no key 'play'"},
        {"remote PC 1 --hold 10", 2, "--hold 10: a press lasts at least one read"},
        {"remote PC --code 256", 2, "--code 256: a number from 0 to 255"},
        {"remote PC --hold 100", 2, "no key to press"},
        {"remote NOPC 1", 1, "NOPC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Run f = pc(c.arguments);
        EXPECT_EQ(f.exitCode, c.exitCode);
        EXPECT_NE(f.errors.find(c.message), std::string::npos) << f.errors;
    }
}

}  // namespace
