// The agent whose normal icon cannot be loaded tells the user and ends without a window.
#include "agent_test.h"

#include "automation/automation.h"
#include "win/dialog.h"

namespace {

using namespace agent_testing;
namespace automation = platform::automation;

TEST_F(AgentTest, MissingIconIsReportedAndTheAgentEnds) {
    std::string caption;
    std::string text;
    whenLooping([&](HWND) {
        automation::Window box = automation::findWindow("\xEC\x97\x90\xEB\x9F\xAC", 0);  // "에러"
        caption = automation::title(box);
        text = automation::text(box, 0xFFFF);
        automation::click(box, IDOK);
    });
    EXPECT_EQ(startAgentWindow(programInstance()), nullptr);
    EXPECT_EQ(caption, "에러");
    EXPECT_EQ(text, "아이콘을 찾을 수 없습니다.");
    EXPECT_FALSE(FindWindowA("GLENTA", nullptr));
    EXPECT_TRUE(automation::trayIcons().empty());
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the agent's loop would end at once";
}

}  // namespace
