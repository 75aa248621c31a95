// Mouse mode as the user feels it: the pointer pad's acceleration, the step shared by both axes,
// the wrap at each edge of the screen, and the clicks with the Alt tap after every second right
// click.
#include "agent_test.h"

#include "automation/automation.h"
#include "win/input.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace agent_testing;

constexpr std::uint8_t kDown = 0xC9, kRight = 0xCA, kUp = 0xCB, kLeft = 0xCC;

// The image of the agent's notification icon.
std::string iconImage() {
    for (const platform::automation::TrayIcon& icon : platform::automation::trayIcons())
        if (icon.owner == reinterpret_cast<std::uint64_t>(agent.window) && icon.id == 1) return icon.image;
    return "no icon";
}

POINT pointer() {
    POINT p{};
    GetCursorPos(&p);
    return p;
}

class MouseModeTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        ASSERT_TRUE(startAgent());
    }
    // The distance of each tick while KEY is held for TICKS ticks.
    std::vector<int> distances(std::uint8_t key, int ticks) {
        std::vector<int> moved;
        press(key, static_cast<std::uint32_t>(ticks));
        for (int i = 0; i < ticks; ++i) {
            POINT before = pointer();
            tick();
            POINT after = pointer();
            moved.push_back(std::abs(after.x - before.x) + std::abs(after.y - before.y));
        }
        return moved;
    }
};

TEST_F(MouseModeTest, HeldPadKeyAcceleratesAndTheStepIsSharedByBothAxes) {
    SetCursorPos(100, 100);
    EXPECT_EQ(distances(kDown, 6), (std::vector<int>{2, 4, 6, 8, 10, 10}));
    EXPECT_EQ(agent.mouseMode, 1);
    EXPECT_EQ(pointer().x, 100);
    EXPECT_EQ(pointer().y, 100 + 40);

    tick(3);  // three idle ticks after a move reset the step
    EXPECT_EQ(agent.moveStep, 1);
    EXPECT_EQ(distances(kRight, 8), (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 14}));
    // Straight on to the vertical: the horizontal step stands and does not grow or shrink.
    EXPECT_EQ(distances(kUp, 2), (std::vector<int>{14, 14}));
    EXPECT_EQ(agent.moveStep, 7);
    tick(2);
    EXPECT_EQ(agent.moveStep, 7) << "two idle ticks are not enough";
    tick();
    EXPECT_EQ(agent.moveStep, 1);
}

TEST_F(MouseModeTest, PointerWrapsAtEachEdge) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const char* what;
        std::uint8_t key;
        POINT from;
        POINT stored;  // pointerPos after the move
    };
    const Case cases[] = {
        {"down past the bottom row to the top", kDown, {50, height - 2}, {50, 0}},
        {"down to just above the edge stays", kDown, {50, height - 5}, {50, height - 3}},
        {"up to the top row to the bottom", kUp, {50, 1}, {50, height}},
        {"right past the last column to the left", kRight, {width - 2, 60}, {0, 60}},
        {"left to the first column to the right", kLeft, {1, 60}, {width, 60}},
        {"left to column 1 stays", kLeft, {3, 60}, {1, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        agent.moveStep = 1;
        SetCursorPos(c.from.x, c.from.y);
        press(c.key);
        tick();
        EXPECT_EQ(agent.pointerPos.x, c.stored.x);
        EXPECT_EQ(agent.pointerPos.y, c.stored.y);
        // The screen keeps the pointer on it: the far edges are one pixel short of the size.
        EXPECT_EQ(pointer().x, std::min<int>(c.stored.x, width - 1));
        EXPECT_EQ(pointer().y, std::min<int>(c.stored.y, height - 1));
        tick(3);
    }
}

TEST_F(MouseModeTest, ClicksAndTheAltTapAfterEverySecondRightClick) {
    press(0x80);  // any bit-7 code enters mouse mode
    tick();
    ASSERT_EQ(agent.mouseMode, 1);
    newInput();
    auto clicks = [&](std::uint8_t code) {
        press(code);
        tick();
        std::vector<std::string> lines = newInput();
        for (std::string& line : lines)
            if (std::size_t arrow = line.find(" -> "); arrow != std::string::npos) line.erase(arrow);
        return lines;
    };
    const std::string right = "mouse  flags 0x0018 dx 0 dy 0 data 0 extra 0";
    const std::vector<std::string> rightThenAlt = {right, "key    down vk 0x12 scan 0x11 flags 0xE0 extra 0",
                                                   "key    up   vk 0x12 scan 0x11 flags 0x2 extra 0"};
    EXPECT_EQ(clicks(77), std::vector<std::string>{right});
    EXPECT_EQ(clicks(79), std::vector<std::string>{"mouse  flags 0x0006 dx 0 dy 0 data 0 extra 0"});
    EXPECT_EQ(clicks(77), rightThenAlt);
    EXPECT_EQ(clicks(77), std::vector<std::string>{right});

    // The armed Alt tap outlives leaving and entering the mode.
    press(67);
    tick();
    EXPECT_EQ(agent.mouseMode, 0);
    press(67);
    tick();
    EXPECT_EQ(agent.mouseMode, 1);
    EXPECT_EQ(clicks(77), rightThenAlt);
    EXPECT_EQ(agent.moveStep, 1) << "clicks leave the step alone";
}

TEST_F(MouseModeTest, IconShowsTheModeAndAMovingPointer) {
    struct Step {
        std::uint8_t code;
        const char* image;
    };
    const Step steps[] = {
        {0, "RCV707"},          // idle
        {67, "RCV7071"},        // the mode key
        {kRight, "RCV70711"},   // a move
        {0, "RCV70711"},        // stays while idle
        {79, "RCV70711"},       // and through a click
        {0xFF, "RCV7071"},      // a bit-7 code without a row
        {kUp, "RCV70711"},
        {75, "RCV707"},         // an arrow leaves the mode
        {0xCA, "RCV70711"},     // a pad key enters it and moves at once
        {67, "RCV707"},         // the mode key leaves it
    };
    for (const Step& step : steps) {
        press(step.code);
        tick();
        EXPECT_EQ(iconImage(), step.image) << "after code " << int(step.code);
    }
}

}  // namespace
