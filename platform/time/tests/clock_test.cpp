/*
 * Tests the clock's three modes through its own calls and through the Win32 Sleep and
 * GetTickCount, which these tests expect to follow whichever clock is chosen. Each test picks a
 * mode with setMode, and the fixture puts the clock back to real time afterwards so that later
 * tests wait in real time.
 */
#include "time/clock.h"
#include "win/time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace platform::clock {
namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { setMode(Mode::real); }
};

TEST_F(ClockTest, FastClockJumpsToTheDueTimeInsteadOfWaiting) {
    setMode(Mode::fast);
    DWORD start = GetTickCount();
    Sleep(60000);
    // sleep asks for due = now() + 60000, and in fast mode jumpTo sets the virtual clock to
    // exactly that due time, so the difference is exactly 60000 with no real waiting.
    EXPECT_EQ(GetTickCount() - start, 60000u);
}

TEST_F(ClockTest, ManualClockMovesOnlyWhenAdvanced) {
    setMode(Mode::manual);
    Tick start = now();
    EXPECT_EQ(now(), start);
    advance(250);
    EXPECT_EQ(now(), start + 250);
}

TEST_F(ClockTest, ManualSleepEndsOnlyOnceAnotherThreadHasAdvancedPastItsDueTime) {
    setMode(Mode::manual);
    std::atomic<bool> done = false;
    Tick slept = 0;
    std::thread sleeper([&] {
        Tick start = now();
        Sleep(100);
        slept = now() - start;
        done = true;
    });
    // Each advance(1) wakes the sleeper's registered wait so it can test its due time again; the
    // loop runs until the sleeper reports that it has finished.
    while (!done) {
        advance(1);
        std::this_thread::yield();
    }
    sleeper.join();
    // The wait ends only once now() has reached its due time, so at least 100 ms have passed;
    // further advances may add more.
    EXPECT_GE(slept, 100u);
}

// A wait that ends must not leave advance() waking its mutex and condition after they are gone.
TEST_F(ClockTest, ManyShortManualSleepsEndWhileAnotherThreadKeepsAdvancing) {
    setMode(Mode::manual);
    std::atomic<bool> done = false;
    std::thread sleeper([&] {
        // Each Sleep registers and unregisters a manual wait while advance() keeps taking that
        // wait's lock.
        for (int i = 0; i < 3000; ++i) Sleep(1);
        done = true;
    });
    while (!done) advance(1);
    sleeper.join();
}

TEST_F(ClockTest, WaitEndsEarlyWhenReady) {
    setMode(Mode::manual);
    std::mutex lock;
    std::condition_variable condition;
    bool ready = false;
    std::thread other([&] {
        std::lock_guard guard(lock);
        ready = true;
        condition.notify_all();
    });
    std::unique_lock held(lock);
    // The manual clock is never advanced, so the due time is never reached; the wait can end only
    // through ready, which is set under the same lock and followed by a notify.
    EXPECT_TRUE(waitUntil(held, condition, now() + 1000, [&] { return ready; }));
    held.unlock();
    other.join();
}

TEST_F(ClockTest, SettingsParseAndInherit) {
    EXPECT_EQ(parseMode("fast"), Mode::fast);
    EXPECT_EQ(parseMode("real"), Mode::real);
    // An unknown name yields no mode, while an empty name counts as real.
    EXPECT_EQ(parseMode("slow"), std::nullopt);
    setMode(Mode::manual);
    // A manual clock hands its children the fast setting, so their waits jump forward instead of
    // waiting for advances they can never receive.
    EXPECT_EQ(inheritedSetting(), "fast");
    setMode(Mode::real);
    EXPECT_EQ(inheritedSetting(), "real");
}

}  // namespace
}  // namespace platform::clock
