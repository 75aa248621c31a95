// The desktop service against raw clients: a broken client is dropped, the others go on; a
// program's last words are heard before its end; the desktop is its own user's alone.
#include "desktop/connection.h"
#include "desktop/places.h"
#include "desktop/wire.h"
#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace platform::desktop {
namespace {

int rawClient() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath(Pc::current().runFolder()).c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

TEST(DesktopService, AClientSendingABrokenFrameIsDroppedWithItsWindows) {
    platform::testing::TestPc pc;
    Connection& mine = Connection::get();
    int broken = rawClient();
    WindowRecord rec;
    rec.className = "Broken";
    Writer create;
    rec.write(create);
    std::string frames = Writer().i64(1).u8(0).text("").text("").frame(Kind::hello, 1) +
                         create.frame(Kind::createWindow, 2);
    ASSERT_EQ(::write(broken, frames.data(), frames.size()), static_cast<ssize_t>(frames.size()));
    // Wait for both answers: the window exists now.
    std::string buffer;
    int answers = 0;
    while (answers < 2) {
        char chunk[256];
        ssize_t got = ::read(broken, chunk, sizeof chunk);
        ASSERT_GT(got, 0);
        buffer.append(chunk, static_cast<std::size_t>(got));
        while (takeFrame(buffer)) ++answers;
    }
    Writer find;
    find.u8(1).text("Broken").u8(0).text("");
    EXPECT_NE(mine.call(Kind::findWindow, find).u64(), 0u);

    const char garbage[] = "\xff\xff\xff\xff" "rest";  // a length beyond any frame
    ASSERT_EQ(::write(broken, garbage, sizeof garbage - 1), static_cast<ssize_t>(sizeof garbage - 1));
    char byte;
    EXPECT_EQ(::read(broken, &byte, 1), 0);  // the service closed it
    ::close(broken);
    EXPECT_EQ(mine.call(Kind::findWindow, find).u64(), 0u);
    EXPECT_TRUE(mine.alive());
}

TEST(DesktopService, AFrameLongerThanAFrameMayBeIsRefusedAsSuchAndTheDesktopGoesOn) {
    platform::testing::TestPc pc;
    Connection& mine = Connection::get();
    Writer tooLong;
    tooLong.u8(1).text(std::string(kMaxFrame, 'x')).u8(0).text("");
    try {
        mine.call(Kind::findWindow, tooLong);
        ADD_FAILURE() << "a call longer than a frame was sent";
    } catch (const WireError& e) {
        EXPECT_EQ(std::string(e.what()), "a desktop frame of " + std::to_string(1 + 8 + tooLong.size()) +
                                             " bytes is more than the 1048576 a frame may hold");
    }
    Writer fits;
    fits.u8(1).text("Nothing").u8(0).text("");
    EXPECT_EQ(mine.call(Kind::findWindow, fits).u64(), 0u) << "the desktop is still there for this program";
}

TEST(DesktopWire, AFrameOfABadLengthIsNamedByItsLength) {
    struct Case {
        std::uint32_t length;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {8, "a desktop frame of 8 bytes, too short to hold its kind and id"},
             {kMaxFrame + 1, "a desktop frame of 1048577 bytes, more than the 1048576 a frame may hold"},
         }) {
        std::string buffer = Writer().u32(c.length).frame(Kind::reply, 0).substr(13);
        try {
            takeFrame(buffer);
            ADD_FAILURE() << "length " << c.length << " taken";
        } catch (const WireError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST(DesktopService, AProgramThatSaysItsExitCodeAndClosesAtOnceIsLoggedAsEnded) {
    platform::testing::TestPc pc;
    Connection& mine = Connection::get();
    // The exit code and the close reach the service together only when it is slower than the
    // program; many programs at once make sure that some do.
    const std::int64_t firstPid = 700000;
    const int programs = 40;
    std::vector<int> clients;
    for (int i = 0; i < programs; ++i) {
        clients.push_back(rawClient());
        std::string hello = Writer().i64(firstPid + i).u8(1).text("").text("").frame(Kind::hello, 1);
        ASSERT_EQ(::write(clients[i], hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
        std::string answer;
        while (!takeFrame(answer)) {
            char chunk[256];
            ssize_t got = ::read(clients[i], chunk, sizeof chunk);
            ASSERT_GT(got, 0);
            answer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    for (int client : clients) {
        std::string end = Writer().i64(0).frame(Kind::programEnd, 0);
        ASSERT_EQ(::write(client, end.data(), end.size()), static_cast<ssize_t>(end.size()));
        ::close(client);
    }
    mine.call(Kind::awaitNoPrograms, Writer());

    std::string events = platform::testing::readHostFile(Pc::current().eventLog());
    for (int i = 0; i < programs; ++i)
        EXPECT_NE(events.find("end " + std::to_string(firstPid + i) + " exit 0\n"), std::string::npos) << events;
    EXPECT_EQ(events.find("killed"), std::string::npos) << events;
}

mode_t modeOf(const std::filesystem::path& file) {
    struct stat st {};
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

// Restores the umask of the test process.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }

private:
    mode_t saved_;
};

// Whatever the umask, and whatever mode an earlier desktop left its folder in, another user of
// the host can neither enter the run folder nor reach the socket.
TEST(DesktopService, TheRunFolderAndTheSocketAreTheUsersAloneUnderAnyUmask) {
    struct Case {
        const char* name;
        mode_t umask;
        mode_t folderBefore;  // 0: no run folder yet
    } cases[] = {
        {"umask 000, new folder", 0, 0},
        {"umask 022, new folder", 022, 0},
        {"umask 000, folder left open to all", 0, 0777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Umask mask(c.umask);
        platform::testing::TestPc pc;
        const std::filesystem::path run = Pc::current().runFolder();
        if (c.folderBefore) {
            std::filesystem::create_directory(run);
            ::chmod(run.c_str(), c.folderBefore);
        }
        Connection::get();  // the service starts, as a child of this process with its umask
        EXPECT_EQ(modeOf(run), 0700u);
        EXPECT_EQ(modeOf(socketPath(run)), 0600u);
        EXPECT_EQ(modeOf(lockPath(run)), 0600u);
        EXPECT_EQ(modeOf(sharedMemoryFolder(run)), 0700u);
    }
}

// A peer of another user is refused even where the folder and the socket were opened to all, and
// the refusal is logged; the user's own programs go on.
TEST(DesktopService, APeerOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can connect as another user";
    platform::testing::TestPc pc;
    Connection& mine = Connection::get();
    const std::filesystem::path run = Pc::current().runFolder();
    ASSERT_EQ(::chmod(Pc::current().root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(run.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(socketPath(run).c_str(), 0666), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath(run).c_str());
    const std::string hello = Writer().i64(1).u8(1).text("").text("").frame(Kind::hello, 1);
    const uid_t nobody = 65534;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls safe after fork; the alarm ends a child that would wait for ever.
        ::alarm(20);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(10);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(11);
        (void)!::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);  // it may be closed already
        char answer[64];
        ::_exit(::read(fd, answer, sizeof answer) > 0 ? 12 : 0);  // an answer: it was let in
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was stopped by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no switch of user, 11: no connection, 12: it was answered";
    EXPECT_EQ(mine.call(Kind::atomName, Writer().u16(0xC123)).u8(), 0);  // the service goes on
    std::string events = platform::testing::readHostFile(Pc::current().eventLog());
    EXPECT_NE(events.find("refused a connection from user 65534 (pid " + std::to_string(child) +
                          "): the desktop serves only its own user\n"),
              std::string::npos)
        << events;
}

// The screen's generation now, after a paint notice that starts one of its own.
std::uint64_t generationAfterAPaint(Connection& desktop) {
    desktop.notify(Kind::painted, Writer().u64(0));
    return desktop.call(Kind::awaitChange, Writer().u64(0)).u64();
}

// A viewer of the screen composes it anew at each generation: a key starts one only when the
// task switcher shows it, and every other key leaves the screen to what its program paints.
TEST(DesktopService, AKeyChangesTheScreenOnlyWhereTheTaskSwitcherShowsIt) {
    platform::testing::TestPc pc;
    Connection& mine = Connection::get();
    for (const char* title : {"first", "second"}) {
        WindowRecord rec;
        rec.className = "Task";
        rec.title = title;
        rec.style = WS_CAPTION;
        rec.right = rec.bottom = 100;
        rec.visible = true;
        Writer create;
        rec.write(create);
        mine.call(Kind::createWindow, create);
    }
    struct Press {
        std::uint8_t key;
        std::uint32_t flags;
    };
    const struct {
        const char* what;
        std::vector<Press> presses;
        bool changes;
    } cases[] = {
        {"a key for the program", {{VK_DOWN, 0}, {VK_DOWN, KEYEVENTF_KEYUP}}, false},
        {"Alt pressed and let go", {{VK_MENU, 0}, {VK_MENU, KEYEVENTF_KEYUP}}, false},
        {"Alt+Tab opens the switcher", {{VK_MENU, 0}, {VK_TAB, 0}}, true},
        {"Tab let go, the switcher stays as it is", {{VK_TAB, KEYEVENTF_KEYUP}}, false},
        {"Tab again moves the switcher on", {{VK_TAB, 0}, {VK_TAB, KEYEVENTF_KEYUP}}, true},
        {"Alt let go closes it and brings its choice in front", {{VK_MENU, KEYEVENTF_KEYUP}}, true},
    };
    for (const auto& c : cases) {
        std::uint64_t before = generationAfterAPaint(mine);
        for (const Press& p : c.presses)
            mine.call(Kind::keyInput, Writer().u32(0).u8(p.key).u8(0).u32(p.flags).u64(0));
        std::uint64_t after = generationAfterAPaint(mine);
        EXPECT_EQ(after - before > 1, c.changes) << c.what;
    }
}

TEST(DesktopService, AnUnknownAtomHasNoName) {
    platform::testing::TestPc pc;
    Reader r = Connection::get().call(Kind::atomName, Writer().u16(0xC123));
    EXPECT_EQ(r.u8(), 0);
}

}  // namespace
}  // namespace platform::desktop
