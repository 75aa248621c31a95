// A key of the remote held from the page, as the agent's reads of the receiver card see them:
// one read for a click, a repeat after the repeat delay and then one unbroken hold while the page
// holds the key, nothing soon after the page lets go or falls silent.
#include "remote_hold.h"

#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "port/receiver_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace console {
namespace {

using namespace std::chrono_literals;
using Clock = RemoteHold::Clock;

// Codes 70 ("A", enter) and 71 ("B", space) of the remote.
class RemoteHoldTest : public ::testing::Test {
protected:
    // FOR of the console's time, fed as the console feeds, the agent reading the card every
    // 20 ms (5 ms into each period): what each read saw, "0" for the idle code, "." for nothing.
    std::string run(std::chrono::milliseconds time) {
        std::string seen;
        for (Clock::time_point end = now + time; now < end; now += 5ms) {
            hold.tick(now);
            if ((now - Clock::time_point{}) % 20ms != 5ms) continue;
            std::optional<std::uint8_t> code = card.take();
            seen += !code ? "." : *code == 0 ? "0" : std::string(1, static_cast<char>('A' + *code - 70));
        }
        return seen;
    }

    platform::testing::TestPc pc;
    std::filesystem::path file = platform::port::receiverQueueFile(platform::Pc::current().runFolder());
    RemoteHold hold{file};
    platform::port::ReceiverQueue card{file};
    Clock::time_point now{};
};

TEST_F(RemoteHoldTest, AClickIsOneRead) {
    hold.hold(70, now);
    hold.release(70);
    EXPECT_EQ(run(200ms), "A.........");
}

TEST_F(RemoteHoldTest, AClickIsOnePressHoweverLongTheButtonTookToComeUp) {
    struct Case {
        std::chrono::milliseconds held;
        bool repeats;
    } cases[] = {{0ms, false}, {120ms, false}, {480ms, false}, {600ms, true}};
    for (const Case& c : cases) {
        hold.hold(70, now);
        std::string seen = run(c.held);
        hold.release(70);
        seen += run(300ms);
        auto reads = std::count(seen.begin(), seen.end(), 'A');
        if (c.repeats) EXPECT_GT(reads, 1) << "held " << c.held.count() << " ms: " << seen;
        else EXPECT_EQ(reads, 1) << "held " << c.held.count() << " ms: " << seen;
        EXPECT_EQ(seen[0], 'A') << "the press is read at once";
    }
}

TEST_F(RemoteHoldTest, AKeyHeldRepeatsAfterTheDelayWithoutABreakForAsLongAsItIsHeld) {
    hold.hold(70, now);
    // The press, nothing for the repeat delay (the first read is 5 ms in), then every read.
    const auto quiet = static_cast<std::size_t>((RemoteHold::kRepeatDelay - 5ms) / 20ms);
    EXPECT_EQ(run(800ms), "A" + std::string(quiet, '.') + std::string(40 - 1 - quiet, 'A')) << "held within its lease";
    hold.hold(70, now);  // the page still holds it
    EXPECT_EQ(run(800ms), std::string(40, 'A'));
    hold.release(70);
    std::string after = run(200ms);
    EXPECT_EQ(after.substr(after.find('.')), std::string(10 - after.find('.'), '.')) << after;
    EXPECT_LE(after.find('.'), 1u) << "at most the read due when let go: " << after;
    EXPECT_FALSE(hold.held());
}

TEST_F(RemoteHoldTest, APageThatFallsSilentLetsGoWhenItsLeaseEnds) {
    hold.hold(70, now);
    std::string seen = run(2000ms);  // never renewed
    std::size_t end = seen.find_last_of('A') + 1;
    ASSERT_LT(end, seen.size()) << "the key stayed held without the page";
    auto heldFor = static_cast<int>(end) * 20ms;
    EXPECT_GE(heldFor, RemoteHold::kLease);
    EXPECT_LE(heldFor, RemoteHold::kLease + 40ms) << seen;
    EXPECT_FALSE(hold.held());
}

TEST_F(RemoteHoldTest, TwoHoldsInARowAreTwoPressesAndOnlyTheKeyHeldIsLetGo) {
    hold.hold(70, now);
    EXPECT_EQ(run(40ms), "A.");
    hold.release(71);  // not the key held: nothing changes
    EXPECT_EQ(hold.held(), std::optional<std::uint8_t>(70));
    hold.release(70);
    hold.hold(71, now);
    EXPECT_EQ(run(40ms), "B.");
    // A press made before the one before it was read: an idle read keeps the two apart.
    hold.hold(70, now);
    hold.hold(71, now);
    EXPECT_EQ(run(100ms), "A0B..");
}

TEST_F(RemoteHoldTest, NothingHeapsUpWhileNoProgramReadsTheCard) {
    hold.hold(70, now);
    for (int n = 0; n < 95; ++n) hold.tick(now += 10ms);  // into the repeats
    EXPECT_LE(card.waiting(), 2u);
}

}  // namespace
}  // namespace console
