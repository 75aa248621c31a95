// What changed between two screens, and how it is sent.
#include "screen_updates.h"

#include <gtest/gtest.h>

namespace console {
namespace {

using platform::gdi::Framebuffer;

// Formats a rectangle as "left,top-right,bottom" with right and bottom exclusive, so one pixel at
// (5,7) reads "5,7-6,8".
std::string areaText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Changed rows close together merge into one band spanning the union of their columns: rows 0 and
// 10 join, while rows 0 and 100 stay two areas.
TEST(ChangedAreas, OneAreaPerBandOfChangedRows) {
    struct Case {
        const char* name;
        std::vector<RECT> painted;
        std::vector<std::string> areas;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one pixel", {{5, 7, 6, 8}}, {"5,7-6,8"}},
        {"a bar", {{10, 20, 110, 30}}, {"10,20-110,30"}},
        {"two spots in one band join", {{10, 20, 12, 22}, {50, 25, 60, 30}}, {"10,20-60,30"}},
        {"rows a few apart join", {{0, 0, 4, 1}, {0, 10, 4, 11}}, {"0,0-4,11"}},
        {"rows far apart stay apart", {{0, 0, 4, 1}, {0, 100, 4, 101}}, {"0,0-4,1", "0,100-4,101"}},
        {"the last column", {{199, 0, 200, 1}}, {"199,0-200,1"}},
    };
    for (const Case& c : cases) {
        Framebuffer before(200, 150, RGB(0, 128, 128));
        // The copy starts equal to before, so only the painted rectangles can differ.
        Framebuffer after = before;
        for (const RECT& r : c.painted) after.fill(r, RGB(255, 0, 0));
        std::vector<std::string> got;
        for (const RECT& r : changedAreas(before, after)) got.push_back(areaText(r));
        EXPECT_EQ(got, c.areas) << c.name;
    }
}

// Frames of different sizes are not compared pixel by pixel; the whole new frame, 20 by 10, is the
// one area.
TEST(ChangedAreas, ASizeChangeIsTheWholeScreen) {
    std::vector<RECT> areas = changedAreas(Framebuffer(10, 10), Framebuffer(20, 10));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areaText(areas[0]), "0,0-20,10");
}

// An unchanged frame gives an empty string. A 20 by 16 change gives one small PNG patch at its
// top-left corner.
TEST(ScreenUpdate, NothingForNoChangeOnePatchForASmallOneAWholeFrameForALargeOne) {
    Framebuffer before(640, 480, RGB(0, 128, 128));
    EXPECT_EQ(screenUpdate(&before, before), "");

    Framebuffer step = before;
    step.fill(RECT{100, 200, 120, 216}, RGB(0, 0, 128));
    std::string small = screenUpdate(&before, step);
    EXPECT_EQ(small.rfind("{\"width\":640,\"height\":480,\"patches\":[{\"x\":100,\"y\":200,\"png\":\"iVBORw0KGgo", 0), 0u)
        << small.substr(0, 120);
    EXPECT_LT(small.size(), 1000u);

    Framebuffer most = before;
    most.fill(RECT{0, 0, 600, 400}, RGB(255, 255, 255));
    // A 600 by 400 change on a 640 by 480 frame is sent as a patch from 0,0.
    EXPECT_NE(screenUpdate(&before, most).find("\"x\":0,\"y\":0,"), std::string::npos);
    // With no earlier frame (nullptr), the update is one patch; no second "x" key follows the
    // first.
    std::string first = screenUpdate(nullptr, before);
    EXPECT_EQ(first.find("\"x\"", first.find("\"x\"") + 1), std::string::npos) << "one whole frame";
}

TEST(Base64, MatchesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    // The cases check padding: 1 leftover byte ends in "==", 2 in "=", 3 in none. "\xff\xfe"
    // checks that bytes of 128 and above are encoded correctly.
    for (auto [plain, coded] : cases) EXPECT_EQ(base64(plain), coded) << plain;
}

}  // namespace
}  // namespace console
