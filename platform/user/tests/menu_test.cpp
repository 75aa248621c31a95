// Menus: a menu bar loaded from the resources with its Korean texts, check marks, the bar taking
// its place beneath the caption, and items chosen with the mouse and with the keyboard.
#include "fixture.h"
#include "kernel/pc.h"
#include "kernel/text.h"
#include "user/menu_loop.h"
#include "user/menu_record.h"
#include "user/nonclient.h"

namespace platform::user::testing {
namespace {

// A caption and a system menu with a minimise box but no maximise box; the system-menu test counts
// on the missing WS_MAXIMIZEBOX to find the maximise item greyed.
constexpr DWORD kAgentStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// A private message for whenMenuOpen; it only has to stay clear of the messages the tests watch.
constexpr UINT kStep = WM_USER + 5;

// Turns the menu's multibyte bar titles into UTF-8 so they compare with the UTF-8 literals in this
// source.
std::string utf8(const std::string& bytes) { return text::toUtf8(bytes, 949); }

class MenuTest : public WindowTest {
protected:
    // A window of the agent's shape with the agent's menu bar, 200 by 400 at (10, 20).
    HWND makeAgent() {
        // The loaded menu goes in as hMenu, which makes it this top-level window's menu bar.
        agent = CreateWindowExA(0, kClass, "agent", kAgentStyle, 10, 20, 200, 400, nullptr,
                                LoadMenuA(nullptr, "ESCMENU"), nullptr, nullptr);
        // TearDown destroys every agent made here, so a test that stops on a failed assertion
        // leaves no window behind; IsWindow skips those the test already destroyed.
        made_.push_back(agent);
        return agent;
    }
    void TearDown() override {
        for (HWND w : made_)
            if (IsWindow(w)) DestroyWindow(w);
        WindowTest::TearDown();
    }
    // Drains the queue without waiting; it returns once nothing posted, and nothing made while
    // dispatching, is left.
    static void pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // The wParams, in arrival order, of the logged messages of one kind; only kinds listed in
    // `watched` reach the log.
    std::vector<WPARAM> sent(UINT message) const {
        std::vector<WPARAM> values;
        for (const Received& r : log)
            if (r.message == message) values.push_back(r.wParam);
        return values;
    }
    // Runs STEP once the menu loop has the message queue.
    void whenMenuOpen(std::function<void()> step) {
        // STEP is captured by copy, so the answer can still run after this call has returned.
        answers[kStep] = [step](HWND, WPARAM, LPARAM) {
            step();
            return 0;
        };
        // Posted, not sent: it waits in the queue until the modal loop that pressFrame starts
        // pumps it, so STEP runs with the pop-up already open.
        PostMessageA(agent, kStep, 0, 0);
    }
    // The left button pressed and let go on item ITEM of the open pop-up, as the pointer does.
    static void clickPopupItem(int item) {
        // Any pop-up menu window will do, so the tests keep only one open at a time.
        HWND popup = FindWindowA(kPopupMenuClass, nullptr);
        ASSERT_TRUE(popup);
        // The pop-up's window keeps the HMENU it shows in GWL_USERDATA.
        auto menu = reinterpret_cast<HMENU>(GetWindowLongPtrA(popup, GWL_USERDATA));
        // popupLayout's item rectangles are taken as client coordinates of the pop-up, as mouse
        // messages want; at() throws for a position past the last item.
        RECT r = popupLayout(menu).items.at(static_cast<std::size_t>(item));
        // The centre of the item, e.g. (2, 20)-(98, 38) gives (50, 29).
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // The press carries MK_LBUTTON (1); on the release no button is held, so wParam is 0.
        PostMessageA(popup, WM_LBUTTONDOWN, 1, at);
        PostMessageA(popup, WM_LBUTTONUP, 0, at);
    }
    // A press of the left button on the frame at window point X, Y.
    void pressFrame(int x, int y) {
        // Non-client messages take screen points, so the agent's origin (10, 20) is added: (8, 10)
        // becomes (18, 30).
        LPARAM at = MAKELPARAM(10 + x, 20 + y);
        // The hit-test answer goes in as wParam, as the system would pass it, so the default
        // procedure sees HTMENU or HTSYSMENU and runs the menu loop; SendMessageA returns only
        // after that loop ends.
        SendMessageA(agent, WM_NCLBUTTONDOWN, static_cast<WPARAM>(SendMessageA(agent, WM_NCHITTEST, 0, at)), at);
    }

    HWND agent = nullptr;
    std::vector<HWND> made_;
};

TEST_F(MenuTest, LoadedMenuKeepsTextsIdentifiersChecksAndSeparators) {
    // The name is lower case here, so the lookup of menu resources ignores case.
    HMENU bar = LoadMenuA(nullptr, "escmenu");
    ASSERT_TRUE(bar);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    char text[64];
    struct Case {
        int popup, position;
        const char* text;
        UINT id, state;
    } cases[] = {
        {0, 0, "&About", 102, 0},
        {1, 0, "200", 200, MF_CHECKED},
        {1, 1, "", 0, MF_SEPARATOR},
        {1, 3, "2F0", 305, MF_GRAYED},
        {2, 0, "&Internet  Directory", 103, 0},
    };
    for (const Case& c : cases) {
        HMENU popup = GetSubMenu(bar, c.popup);
        ASSERT_TRUE(popup) << c.popup;
        // A separator has no text, so its case expects an empty string with id 0.
        GetMenuStringA(popup, static_cast<UINT>(c.position), text, sizeof text, MF_BYPOSITION);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(GetMenuItemID(popup, c.position), c.id) << c.text;
        EXPECT_EQ(GetMenuState(popup, static_cast<UINT>(c.position), MF_BYPOSITION), c.state) << c.text;
    }
    const char* titles[] = {"(&F)마 우 스", "&Port 셋업", "설 정"};
    for (int i = 0; i < 3; ++i) {
        GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        EXPECT_EQ(utf8(text), titles[i]);
        // Only the MF_POPUP bit is checked, since the state of a pop-up item holds more than that
        // flag.
        EXPECT_EQ(GetMenuState(bar, static_cast<UINT>(i), MF_BYPOSITION) & MF_POPUP, static_cast<UINT>(MF_POPUP));
    }
    EXPECT_EQ(LoadMenuA(nullptr, "NOSUCH"), nullptr);
    EXPECT_TRUE(DestroyMenu(bar));
    // A destroyed menu counts as an invalid handle, for which the item count is -1.
    EXPECT_EQ(GetMenuItemCount(bar), -1);
}

TEST_F(MenuTest, CheckMarkMovesAndTellsItsPreviousState) {
    HMENU bar = LoadMenuA(nullptr, "ESCMENU");
    struct Step {
        UINT id, check;
        DWORD previous;
    } steps[] = {
        {300, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED},
        {200, MF_BYCOMMAND | MF_UNCHECKED, MF_CHECKED},
        {200, MF_BYCOMMAND | MF_UNCHECKED, MF_UNCHECKED},
        {999, MF_BYCOMMAND | MF_CHECKED, static_cast<DWORD>(-1)},
    };
    // MF_BYCOMMAND searches the pop-ups below the bar; unchecking 200 twice reports MF_UNCHECKED
    // the second time, and the unknown id 999 gives -1.
    for (const Step& s : steps) EXPECT_EQ(CheckMenuItem(bar, s.id, s.check), s.previous) << s.id;
    EXPECT_EQ(GetMenuState(bar, 300, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(bar, 200, MF_BYCOMMAND), 0u);
    DestroyMenu(bar);
}

TEST_F(MenuTest, ClassMenuTakesItsPlaceBeneathTheCaption) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "GLENTA";
    // With no menu given to CreateWindowExA, the class's menu name is loaded as the bar.
    wc.lpszMenuName = "ESCMENU";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND w = CreateWindowExA(0, "GLENTA", "x", kAgentStyle, 10, 20, 200, 400, nullptr, nullptr, nullptr, nullptr);
    HMENU bar = GetMenu(w);
    ASSERT_TRUE(bar);
    RECT client;
    GetClientRect(w, &client);
    // 200 less a 3-pixel frame on either side.
    EXPECT_EQ(client.right, 194);
    // 400 - 3 - 18 - 18 - 3 = 358.
    EXPECT_EQ(client.bottom, 400 - 3 - 18 - 18 - 3) << "frame, caption and menu bar above the client area";
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // 20 + 3 + 18 + 18 = 59.
    EXPECT_EQ(origin.y, 20 + 3 + 18 + 18);
    // Window point (20, 30): 30 lies past the frame and caption (3 + 18 = 21) and before the
    // client area (39), so inside the bar.
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(10 + 20, 20 + 30)), HTMENU);
    std::string error;
    // The desktop's record of this window's menu, read from the run folder by handle; `error` says
    // why when it is missing.
    auto record = readMenuRecord(Pc::current().runFolder(), reinterpret_cast<std::uintptr_t>(w), error);
    ASSERT_TRUE(record) << error;
    ASSERT_EQ(record->size(), 9u);
    EXPECT_EQ((*record)[3].text, "200");
    EXPECT_EQ((*record)[3].flags, static_cast<UINT>(MF_CHECKED));
    CheckMenuItem(bar, 200, MF_UNCHECKED);
    CheckMenuItem(bar, 300, MF_CHECKED);
    record = readMenuRecord(Pc::current().runFolder(), reinterpret_cast<std::uintptr_t>(w), error);
    // Read again after the check moved, so the record is rewritten when a check mark changes.
    EXPECT_EQ((*record)[3].flags, 0u) << "the record follows the check mark";
    EXPECT_EQ((*record)[5].flags, static_cast<UINT>(MF_CHECKED));
    DestroyWindow(w);
    // Once the window is gone no record is found for its handle.
    EXPECT_FALSE(readMenuRecord(Pc::current().runFolder(), reinterpret_cast<std::uintptr_t>(w), error));
    EXPECT_FALSE(IsMenu(bar)) << "the menu goes with its window";
    UnregisterClassA("GLENTA", nullptr);
}

TEST_F(MenuTest, ItemsChosenWithTheMouse) {
    watched = {WM_COMMAND, WM_INITMENU};
    struct Case {
        int popup;  // clicked on the bar
        int item;
        std::vector<WPARAM> commands;
    } cases[] = {
        {0, 0, {102}},
        {1, 2, {300}},
        {1, 1, {}},  // the separator
        {1, 3, {}},  // greyed
        {2, 0, {103}},
    };
    for (const Case& c : cases) {
        log.clear();
        makeAgent();
        // Capturing by reference holds, since pump() below runs the step before this iteration
        // ends.
        whenMenuOpen([&] {
            clickPopupItem(c.item);
            // An item that cannot be chosen leaves the pop-up open: Escape closes it, then the bar.
            PostMessageA(agent, WM_KEYDOWN, VK_ESCAPE, 1);
            PostMessageA(agent, WM_KEYDOWN, VK_ESCAPE, 1);
        });
        // The bar titles' rectangles come in window coordinates, which is what pressFrame takes.
        RECT title = nonClientLayout(*localWindow(agent)).menuItems.at(static_cast<std::size_t>(c.popup));
        pressFrame((title.left + title.right) / 2, (title.top + title.bottom) / 2);
        // Runs after the menu loop has returned, so anything it left queued reaches the agent
        // before the log is checked.
        pump();
        EXPECT_EQ(sent(WM_COMMAND), c.commands) << c.popup << " " << c.item;
        // One WM_INITMENU per press, whether or not an item was chosen.
        EXPECT_EQ(sent(WM_INITMENU).size(), 1u);
        EXPECT_EQ(FindWindowA(kPopupMenuClass, nullptr), nullptr) << "the pop-up is gone";
        DestroyWindow(agent);
    }
}

TEST_F(MenuTest, ItemsChosenWithTheKeyboard) {
    watched = {WM_COMMAND};
    struct Key {
        UINT message;
        WPARAM key;
    };
    // Alt pressed and released on its own selects the bar without opening a pop-up.
    const Key altAlone[] = {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}};
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"Alt, Down, Enter", {altAlone[0], altAlone[1], {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}}, {102}},
        {"Alt, Right, Down, Down (past the separator), Enter",
         {altAlone[0], altAlone[1], {WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}},
         {300}},
        {"Alt+P opens the port pop-up on its first item", {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'P'}, {WM_KEYDOWN, VK_RETURN}}, {200}},
        {"Alt+F, then the item's mnemonic", {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'F'}, {WM_KEYDOWN, 'A'}}, {102}},
        {"Alt, Left wraps to the last pop-up", {altAlone[0], altAlone[1], {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, VK_RETURN}}, {103}},
        {"a greyed item is not chosen",
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'P'}, {WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_ESCAPE}},
         {}},
    };
    for (const Case& c : cases) {
        log.clear();
        makeAgent();
        for (const Key& k : c.keys) {
            bool alt = k.message == WM_SYSKEYDOWN || k.message == WM_SYSKEYUP;
            // Bit 29 marks Alt as held for the WM_SYS key messages; 0xC0000001 sets the
            // previous-state and transition bits with a repeat count of 1 for a release, and 1
            // alone is a first press.
            PostMessageA(agent, k.message, k.key, (alt ? (1L << 29) : 0) | (k.message == WM_SYSKEYUP ? static_cast<LPARAM>(0xC0000001u) : 1));
        }
        // Every key is queued before pumping; the menu loop that the Alt keys start reads the rest
        // from the queue itself.
        pump();
        EXPECT_EQ(sent(WM_COMMAND), c.commands) << c.what;
        EXPECT_EQ(FindWindowA(kPopupMenuClass, nullptr), nullptr) << c.what;
        DestroyWindow(agent);
    }
}

TEST_F(MenuTest, SystemMenuCloseClosesTheWindow) {
    watched = {WM_SYSCOMMAND, WM_CLOSE};
    makeAgent();
    whenMenuOpen([&] {
        HWND popup = FindWindowA(kPopupMenuClass, nullptr);
        auto menu = reinterpret_cast<HMENU>(GetWindowLongPtrA(popup, GWL_USERDATA));
        // Greyed because kAgentStyle has no WS_MAXIMIZEBOX.
        EXPECT_EQ(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED)) << "the style has no maximise box";
        EXPECT_EQ(GetMenuItemID(menu, 4), static_cast<UINT>(SC_CLOSE));
        clickPopupItem(4);
    });
    // (8, 10) falls in the caption rows (3 to 21) at its left end, so the hit test gives the
    // system menu.
    pressFrame(8, 10);  // the icon
    pump();
    // Default handling of SC_CLOSE sends WM_CLOSE, whose default handling destroys the window.
    EXPECT_FALSE(IsWindow(agent));
    ASSERT_FALSE(sent(WM_SYSCOMMAND).empty());
    EXPECT_EQ(sent(WM_SYSCOMMAND)[0], static_cast<WPARAM>(SC_CLOSE));
    EXPECT_EQ(sent(WM_CLOSE).size(), 1u);
}

}  // namespace
}  // namespace platform::user::testing
