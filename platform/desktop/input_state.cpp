/*
 * Turns injected keyboard and mouse events into messages for one PC's windows, and keeps key
 * states, the pointer and the Alt+Tab switcher between calls. key() records who pressed, lets the
 * switcher swallow Tab, Escape and the closing Alt, and otherwise addresses a message to the
 * foreground window. mouse() moves the pointer and addresses each message to the window under it.
 * Window lists come topmost first, and each lookup takes the first match.
 */
#include "desktop/input_state.h"

#include "win/input.h"
#include "win/styles.h"
#include "win/user.h"

#include <algorithm>

namespace platform::desktop {
namespace {

bool isAlt(std::uint8_t key) { return key == VK_MENU || key == VK_LMENU || key == VK_RMENU; }

// The task list: top-level windows that show a caption, are not owned and are shown.
std::vector<std::uint64_t> tasks(const std::vector<WindowRecord>& windows) {
    std::vector<std::uint64_t> list;
    for (const WindowRecord& w : windows)
        if (w.visible && (w.style & WS_CAPTION) == WS_CAPTION && w.owner == 0 && !(w.exStyle & WS_EX_TOOLWINDOW))
            list.push_back(w.handle);
    return list;
}

}  // namespace

InputState::InputState(int screenWidth, int screenHeight)
    : width_(screenWidth), height_(screenHeight), x_(screenWidth / 2), y_(screenHeight / 2) {}

bool InputState::mayTakeKeys(const WindowRecord& window) { return window.visible && !(window.style & WS_DISABLED); }

std::uint64_t InputState::foreground(const std::vector<WindowRecord>& windows) {
    for (const WindowRecord& w : windows)
        if (mayTakeKeys(w)) return w.handle;
    return 0;
}

std::uint64_t InputState::windowAt(const std::vector<WindowRecord>& windows) const {
    for (const WindowRecord& w : windows) {
        if (!w.visible || x_ < w.left || x_ >= w.right || y_ < w.top || y_ >= w.bottom) continue;
        // A disabled window takes no clicks, and hides those below it.
        return (w.style & WS_DISABLED) ? 0 : w.handle;
    }
    return 0;
}

void InputState::place(std::int32_t x, std::int32_t y) {
    // On an 800-wide screen, x 900 becomes 799 and -5 becomes 0.
    x_ = std::clamp(x, 0, width_ - 1);
    y_ = std::clamp(y, 0, height_ - 1);
}

std::vector<std::pair<std::uint8_t, std::uint8_t>> InputState::heldBy(int holder) const {
    std::vector<std::pair<std::uint8_t, std::uint8_t>> held;
    for (const auto& [key, h] : holders_)
        if (h.holder == holder && keys_.down(key)) held.emplace_back(key, h.scan);
    return held;
}

InputState::KeyOutcome InputState::key(std::uint8_t virtualKey, std::uint8_t scan, std::uint32_t flags,
                                       const std::vector<WindowRecord>& windows, int holder) {
    KeyOutcome out;
    bool isDown = !(flags & KEYEVENTF_KEYUP);
    bool wasDown = keys_.down(virtualKey);
    bool altBefore = keys_.down(VK_MENU);
    keys_.press(virtualKey, isDown);
    if (isDown) holders_[virtualKey] = Holder{holder, scan};
    else holders_.erase(virtualKey);
    // Alt's own release still counts as Alt held, so it becomes WM_SYSKEYUP with bit 29 set.
    bool altHeld = isAlt(virtualKey) ? true : altBefore;

    // Alt+Tab belongs to the system: the switcher takes Tab (and Escape, to give up) while Alt is
    // held, and activates the chosen window when Alt goes up.
    if (virtualKey == VK_TAB && altBefore && !keys_.down(VK_CONTROL)) {
        // Tab's release is swallowed; with no tasks, a Tab press falls through as an ordinary key.
        if (!isDown) return out;
        std::vector<std::uint64_t> list = tasks(windows);
        if (!list.empty()) {
            bool back = keys_.down(VK_SHIFT);
            if (!switcher_) {
                switcher_ = Switcher{list, 0};
                // The first Tab picks the next task and Shift+Tab the last; with one task it stays
                // on index 0.
                if (list.size() > 1) switcher_->chosen = back ? list.size() - 1 : 1;
            } else {
                std::size_t n = switcher_->windows.size();
                // Later Tabs step through the list fixed when the switcher opened, wrapping: with
                // 3 tasks at index 0, Shift gives (0 + 2) % 3 = 2.
                switcher_->chosen = (switcher_->chosen + (back ? n - 1 : 1)) % n;
            }
            return out;
        }
    }
    if (switcher_ && virtualKey == VK_ESCAPE) {
        // An Escape press closes the switcher without activating anything; an Escape release while
        // it is open is swallowed.
        if (isDown) switcher_.reset();
        return out;
    }
    if (switcher_ && isAlt(virtualKey) && !isDown) {
        // No message goes for this Alt release; the caller activates the chosen window.
        out.activate = switcher_->windows[switcher_->chosen];
        switcher_.reset();
        return out;
    }

    std::uint64_t target = foreground(windows);
    if (!target) return out;
    // Alt+F4 gives WM_SYSKEYDOWN; with Ctrl down, Ctrl+Alt+X gives WM_KEYDOWN.
    bool system = (altHeld || virtualKey == VK_F10) && !keys_.down(VK_CONTROL);
    std::uint32_t message = isDown ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, scan in bits 16-23: releasing A (scan 0x1E) without Alt gives 0xC01E0001,
    // with bits 30 and 31 set.
    std::uint32_t lParam = 1u | (std::uint32_t(scan) << 16);
    if (flags & KEYEVENTF_EXTENDEDKEY) lParam |= 1u << 24;
    if (altHeld) lParam |= 1u << 29;
    // A press of a key already down is an autorepeat, so it also sets bit 30.
    if (wasDown || !isDown) lParam |= 1u << 30;
    if (!isDown) lParam |= 1u << 31;
    out.message = InputMessage{target, message, virtualKey, static_cast<std::int64_t>(lParam), x_, y_};
    return out;
}

std::uint16_t InputState::buttonFlags() const {
    // Read after the press, so a button-down message includes its own button.
    std::uint16_t mk = 0;
    if (keys_.down(VK_LBUTTON)) mk |= MK_LBUTTON;
    if (keys_.down(VK_RBUTTON)) mk |= MK_RBUTTON;
    if (keys_.down(VK_MBUTTON)) mk |= MK_MBUTTON;
    if (keys_.down(VK_SHIFT)) mk |= MK_SHIFT;
    if (keys_.down(VK_CONTROL)) mk |= MK_CONTROL;
    return mk;
}

std::vector<InputMessage> InputState::mouse(std::uint32_t flags, std::int32_t dx, std::int32_t dy,
                                            const std::vector<WindowRecord>& windows, int holder) {
    std::vector<InputMessage> out;
    auto deliver = [&](std::uint32_t message) { out.push_back({windowAt(windows), message, buttonFlags(), 0, x_, y_}); };
    // Absolute 32768 on an 800-wide screen gives x 400; relative moves add in 64 bits, so no sum
    // overflows before place() clamps.
    if (flags & MOUSEEVENTF_MOVE) {
        // Absolute positions span the screen in 0 to 65535; relative moves are taken as they
        // come, without acceleration.
        if (flags & MOUSEEVENTF_ABSOLUTE)
            place(static_cast<std::int32_t>((std::int64_t(dx) & 0xFFFF) * width_ / 65536),
                  static_cast<std::int32_t>((std::int64_t(dy) & 0xFFFF) * height_ / 65536));
        else
            place(static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(x_) + dx, INT32_MIN, INT32_MAX)),
                  static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(y_) + dy, INT32_MIN, INT32_MAX)));
        deliver(WM_MOUSEMOVE);
    }
    struct Button {
        std::uint32_t flag;
        std::uint8_t key;
        bool down;
        std::uint32_t message;
    } const buttons[] = {
        {MOUSEEVENTF_LEFTDOWN, VK_LBUTTON, true, WM_LBUTTONDOWN},     {MOUSEEVENTF_LEFTUP, VK_LBUTTON, false, WM_LBUTTONUP},
        {MOUSEEVENTF_RIGHTDOWN, VK_RBUTTON, true, WM_RBUTTONDOWN},    {MOUSEEVENTF_RIGHTUP, VK_RBUTTON, false, WM_RBUTTONUP},
        {MOUSEEVENTF_MIDDLEDOWN, VK_MBUTTON, true, WM_MBUTTONDOWN}, {MOUSEEVENTF_MIDDLEUP, VK_MBUTTON, false, WM_MBUTTONUP},
    };
    // The table's order sets the messages' order: a left down and up in one event give
    // WM_LBUTTONDOWN, then WM_LBUTTONUP.
    for (const Button& b : buttons) {
        if (!(flags & b.flag)) continue;
        keys_.press(b.key, b.down);
        if (b.down) holders_[b.key] = Holder{holder, 0};
        else holders_.erase(b.key);
        deliver(b.message);
    }
    return out;
}

}  // namespace platform::desktop
