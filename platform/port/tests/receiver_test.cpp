// The receiver card's port: the virtual card's reads, its shared queue, the settings that
// choose the source, and a real card's refusal when the host does not grant port input.
#include "kernel/testing/test_pc.h"
#include "port/hardware_ports.h"
#include "port/port_input.h"
#include "port/receiver_queue.h"
#include "win/conio.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace platform::port;
using platform::testing::TestPc;
using platform::testing::writeHostFile;

ReceiverQueue queueOf(const TestPc& pc) { return ReceiverQueue(receiverQueueFile(pc.root() / "run")); }

void setReceiver(const TestPc& pc, const std::string& lines) {
    writeHostFile(pc.root() / "pc.ini", "[pc]\nscreen=640x480\n" + lines);
    platform::Pc::current().reloadSettings();
}

TEST(VirtualReceiver, PresentsEachPressForItsReadsAtItsPortOnly) {
    TestPc pc;
    std::unique_ptr<PortInput> card = openPortInput(platform::Pc::current());
    EXPECT_EQ(card->read(0x240), kIdleCode) << "a fresh card with no key held";
    const Press presses[] = {{0x4A, 3}, {0x19, 1}, {0xC9, 2}};
    queueOf(pc).press(presses);
    // Reads of the other ports see an empty bus and take nothing from the held keys.
    for (std::uint16_t port = kFirstCardPort; port <= kLastCardPort; port += 0x10)
        if (port != 0x240) {
            EXPECT_EQ(card->read(port), kEmptyBus) << std::hex << port;
        }
    const int expected[] = {0x4A, 0x4A, 0x4A, 0x19, 0xC9, 0xC9, kIdleCode, kIdleCode};
    for (int code : expected) EXPECT_EQ(card->read(0x240), code);
}

TEST(VirtualReceiver, SitsAtTheJumperedPortOfThePcSettings) {
    TestPc pc;
    setReceiver(pc, "receiver=virtual\nreceiverport=0x2A0\n");
    std::unique_ptr<PortInput> card = openPortInput(platform::Pc::current());
    const Press press[] = {{0x41, 1}};
    queueOf(pc).press(press);
    EXPECT_EQ(card->read(0x240), kEmptyBus);
    EXPECT_EQ(card->read(0x2A0), 0x41);
    EXPECT_EQ(card->read(0x2A0), kIdleCode);
}

TEST(VirtualReceiver, TheProgramsPortInputReadsTheCard) {
    TestPc pc;
    const Press press[] = {{0x5F, 2}};
    queueOf(pc).press(press);
    EXPECT_EQ(_inp(0x250), 0xFF);
    EXPECT_EQ(_inp(0x240), 0x5F);
    EXPECT_EQ(_inp(0x240), 0x5F);
    EXPECT_EQ(_inp(0x240), 0);
}

TEST(ReceiverQueue, PressesThatDoNotFitAreRefusedWhole) {
    TestPc pc;
    ReceiverQueue queue = queueOf(pc);
    std::vector<Press> many(ReceiverQueue::kCapacity - 1, Press{0x47, 1});
    queue.press(many);
    const Press two[] = {{0x48, 1}, {0x49, 1}};
    EXPECT_THROW(queue.press(two), std::runtime_error);
    EXPECT_EQ(queue.waiting(), ReceiverQueue::kCapacity - 1);
    const Press none[] = {{0x48, 0}};
    EXPECT_THROW(queue.press(none), std::runtime_error);
    // Once read, the room is there again, and the ring wraps around.
    for (std::uint32_t i = 0; i + 1 < ReceiverQueue::kCapacity; ++i) ASSERT_EQ(queue.take(), 0x47);
    queue.press(two);
    EXPECT_EQ(queue.take(), 0x48);
    EXPECT_EQ(queue.take(), 0x49);
    EXPECT_EQ(queue.take(), std::nullopt);
}

// Two readers of one card (two mappings, as two processes have) while presses arrive: every
// read of every press is seen exactly once.
TEST(ReceiverQueue, ConcurrentReadersShareEveryReadExactlyOnce) {
    TestPc pc;
    ReceiverQueue writer = queueOf(pc);
    constexpr int kPresses = 3000;
    constexpr std::uint32_t kReads = 3;
    std::atomic<bool> written{false};
    std::vector<std::map<int, int>> seen(2);
    auto reader = [&](std::map<int, int>& counts) {
        ReceiverQueue card = queueOf(pc);
        for (;;) {
            std::optional<std::uint8_t> code = card.take();
            if (code) ++counts[*code];
            else if (written && card.waiting() == 0) return;
        }
    };
    std::thread a(reader, std::ref(seen[0])), b(reader, std::ref(seen[1]));
    for (int i = 0; i < kPresses; ++i) {
        const Press p[] = {{static_cast<std::uint8_t>(i % 200), kReads}};
        writer.press(p);
    }
    written = true;
    a.join();
    b.join();
    std::map<int, int> total;
    for (const auto& counts : seen)
        for (auto [code, n] : counts) total[code] += n;
    ASSERT_EQ(total.size(), 200u);
    for (auto [code, n] : total) EXPECT_EQ(n, kPresses / 200 * static_cast<int>(kReads)) << "code " << code;
}

// A host process that damages the card under a program reading it: the program reads an idle card
// and never dies; the card is renewed (with a line in the PC's event log) or made again in its
// place, and the next presses reach the program.
TEST(ReceiverQueue, ADamagedOrDeletedCardReadsIdleAndIsRenewed) {
    TestPc pc;
    const std::filesystem::path file = receiverQueueFile(pc.root() / "run");
    struct Case {
        const char* damage;
        std::function<void()> apply;
        const char* logged;  // nullptr: nothing is said
    } cases[] = {
        {"cut short", [&] { std::filesystem::resize_file(file, 10); }, "it holds 10 bytes instead of"},
        {"cut to nothing", [&] { std::filesystem::resize_file(file, 0); }, nullptr},
        {"grown", [&] { std::filesystem::resize_file(file, std::filesystem::file_size(file) + 4096); }, "bytes instead of"},
        {"junk", [&] { writeHostFile(file, std::string(std::filesystem::file_size(file), '\xA7')); }, "its header is not a card's"},
        {"a junk count", [&] {
             std::string text = platform::testing::readHostFile(file);
             text.replace(16, 8, "\x31\x31\x31\x31\x31\x31\x31\x34");
             writeHostFile(file, text);
         }, "presses wait, more than it holds"},
        {"deleted", [&] { std::filesystem::remove(file); }, "it was deleted while programs read it"},
        {"replaced", [&] { std::filesystem::remove(file); writeHostFile(file, "new"); }, "it holds 3 bytes instead of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        std::filesystem::remove(file);
        std::filesystem::remove(pc.root() / "events.log");
        std::unique_ptr<PortInput> agent = openPortInput(platform::Pc::current());
        const Press held[] = {{0x4A, 5}};
        queueOf(pc).press(held);
        EXPECT_EQ(agent->read(0x240), 0x4A);
        c.apply();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(agent->read(0x240), kIdleCode);
        const Press next[] = {{0x19, 1}};
        queueOf(pc).press(next);
        EXPECT_EQ(agent->read(0x240), 0x19);
        EXPECT_EQ(agent->read(0x240), kIdleCode);
        const std::string log = std::filesystem::exists(pc.root() / "events.log")
                                    ? platform::testing::readHostFile(pc.root() / "events.log")
                                    : std::string();
        if (c.logged) {
            EXPECT_NE(log.find("receiver card " + file.string() + ": "), std::string::npos) << log;
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

TEST(ReceiverSettings, BadSettingsAreNamedWithTheirFile) {
    TestPc pc;
    struct Case {
        const char* lines;
        const char* message;
    } cases[] = {
        {"receiver=serial\n", "receiver=serial is neither virtual nor hardware"},
        {"receiverport=0x245\n", "receiverport=0x245 is not a port of the card"},
        {"receiverport=0x300\n", "receiverport=0x300 is not a port of the card"},
        {"receiverport=0x1F0\n", "receiverport=0x1F0 is not a port of the card"},
        {"receiverport=card\n", "receiverport=card is not a port of the card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        writeHostFile(pc.root() / "pc.ini", std::string("[pc]\n") + c.lines);
        try {
            platform::readPcSettings(pc.root() / "pc.ini");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("pc.ini: " + std::string(c.message)), std::string::npos) << e.what();
        }
    }
    // A file of an older PC names no source: the virtual card at its factory port.
    writeHostFile(pc.root() / "pc.ini", "[pc]\nreceiver=\n");
    platform::PcSettings old = platform::readPcSettings(pc.root() / "pc.ini");
    EXPECT_EQ(old.receiverSource, "virtual");
    EXPECT_EQ(old.receiverPort, 0x240);
}

// A process without the capability for port input, as an ordinary user's program is.
bool dropRawIo() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    data[CAP_SYS_RAWIO / 32].effective &= ~(1u << (CAP_SYS_RAWIO % 32));
    data[CAP_SYS_RAWIO / 32].permitted &= ~(1u << (CAP_SYS_RAWIO % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

TEST(HardwarePorts, ARefusedPortSaysWhatToGrantAndNeverReads) {
    TestPc pc;
    setReceiver(pc, "receiver=hardware\nreceiverport=0x250\n");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string said = "not refused";
        if (!dropRawIo()) said = "cannot drop CAP_SYS_RAWIO";
        else try {
                openPortInput(platform::Pc::current());
            } catch (const PortAccessError& e) {
                said = e.what();
            }
        (void)!::write(pipeFds[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_NE(said.find("port 0x250 cannot be read"), std::string::npos) << said;
    // What to grant, or, on a host whose kernel gives no port access, that none would help.
    EXPECT_TRUE(said.find("CAP_SYS_RAWIO") != std::string::npos || said.find("no port access at all") != std::string::npos)
        << said;
}

TEST(HardwarePorts, TheReasonOfARefusalIsTheHostsOwn) {
    struct Case {
        int error;
        const char* says;
        const char* never;
    } cases[] = {
        {EPERM, "run the program as root or grant its image the capability CAP_SYS_RAWIO", "no port access at all"},
        {EACCES, "CAP_SYS_RAWIO", "no port access at all"},
        {ENOSYS, "this host gives no port access at all, not even to root", "CAP_SYS_RAWIO"},
    };
    for (const Case& c : cases) {
        std::string said = portRefusal(0x240, c.error);
        EXPECT_NE(said.find("port 0x240 cannot be read"), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(said.find(c.never), std::string::npos) << said;
        EXPECT_NE(said.find("receiver=virtual"), std::string::npos) << said;
    }
}

// A program whose port input is refused ends with the reason in its output.
TEST(HardwarePorts, TheProgramsPortInputEndsARefusedProgram) {
    // A fresh image, so that no earlier test of this process has opened the port input.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestPc pc;
    setReceiver(pc, "receiver=hardware\nreceiverport=0x240\n");
    EXPECT_EXIT(
        {
            if (!dropRawIo()) std::_Exit(3);
            _inp(0x240);
        },
        ::testing::ExitedWithCode(1), "port input refused: the receiver card's port 0x240 cannot be read");
}

}  // namespace
