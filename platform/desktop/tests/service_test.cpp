// The desktop service against raw clients: a broken client is dropped, the others go on; a
// program's last words are heard before its end.
#include "desktop/connection.h"
#include "desktop/places.h"
#include "desktop/wire.h"
#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

TEST(DesktopService, AnUnknownAtomHasNoName) {
    platform::testing::TestPc pc;
    Reader r = Connection::get().call(Kind::atomName, Writer().u16(0xC123));
    EXPECT_EQ(r.u8(), 0);
}

}  // namespace
}  // namespace platform::desktop
