// Input and focus at the desktop service: the keys, mouse and text that programs inject, the
// pointer, the task switcher, the clipboard, and the log of every injected event.
#include "desktop/service_state.h"

#include "desktop/log_file.h"
#include "win/input.h"
#include "win/user.h"

#include <algorithm>
#include <iterator>

namespace platform::desktop::serving {

bool Service::inputRequest(int id, Frame& f) {
    Client& c = clients_[id];
    Reader& r = f.payload;
    switch (f.kind) {
    case Kind::keyInput: {
        std::uint32_t time = r.u32();
        std::uint8_t key = r.u8();
        std::uint8_t scan = r.u8();
        std::uint32_t flags = r.u32();
        std::uint64_t extra = r.u64();
        record(time, c.pid, format("key    %s vk 0x%02X scan 0x%02X flags 0x%X extra %llu",
                                   (flags & 2) ? "up  " : "down", key, scan, flags, static_cast<unsigned long long>(extra)));
        keyEvent(key, scan, flags, time, id);
        answer(id, f.id);
        break;
    }
    case Kind::mouseInput: {
        std::uint32_t time = r.u32();
        std::uint32_t flags = r.u32();
        auto dx = static_cast<std::int32_t>(r.u32());
        auto dy = static_cast<std::int32_t>(r.u32());
        std::uint32_t data = r.u32();
        std::uint64_t extra = r.u64();
        mouseEvent(flags, dx, dy, time, id);
        record(time, c.pid, format("mouse  flags 0x%04X dx %d dy %d data %u extra %llu -> (%d, %d)", flags, dx, dy,
                                   data, static_cast<unsigned long long>(extra), input_.x(), input_.y()));
        screenChanged();  // the pointer is drawn on the screen
        answer(id, f.id);
        break;
    }
    case Kind::textInput: {
        std::uint32_t time = r.u32();
        std::string text = r.text();
        record(time, c.pid, "text   \"" + text + "\"");
        if (std::uint64_t target = InputState::foreground(zRecords()))
            for (unsigned char ch : text) deliverInput({target, WM_CHAR, ch, 1, input_.x(), input_.y()}, time);
        answer(id, f.id);
        break;
    }
    case Kind::setClipboard:
        clipboard_ = r.text();
        answer(id, f.id);
        break;
    case Kind::getClipboard:
        answer(id, f.id, Writer().u8(clipboard_.has_value()).text(clipboard_.value_or("")));
        break;
    case Kind::cursorPos:
        answer(id, f.id, Writer().u32(static_cast<std::uint32_t>(input_.x())).u32(static_cast<std::uint32_t>(input_.y())));
        break;
    case Kind::setCursorPos: {
        std::uint32_t time = r.u32();
        auto x = static_cast<std::int32_t>(r.u32());
        auto y = static_cast<std::int32_t>(r.u32());
        input_.place(x, y);
        record(time, c.pid, format("cursor (%d, %d) -> (%d, %d)", x, y, input_.x(), input_.y()));
        screenChanged();
        answer(id, f.id, Writer().u32(static_cast<std::uint32_t>(input_.x())).u32(static_cast<std::uint32_t>(input_.y())));
        break;
    }
    case Kind::asyncKeyState:
        answer(id, f.id, Writer().u8(input_.keyState(r.u8())));
        break;
    case Kind::switcherState: {
        Writer w;
        const std::optional<Switcher>& sw = input_.switcher();
        w.u8(sw.has_value()).u32(sw ? static_cast<std::uint32_t>(sw->windows.size()) : 0);
        if (sw)
            for (std::uint64_t h : sw->windows) w.u64(h);
        w.u32(sw ? static_cast<std::uint32_t>(sw->chosen) : 0);
        answer(id, f.id, w);
        break;
    }
    default:
        return false;
    }
    return true;
}

void Service::keyEvent(std::uint8_t key, std::uint8_t scan, std::uint32_t flags, std::uint32_t time, int holder) {
    lastInputTime_ = time;
    const std::optional<Switcher> switcherBefore = input_.switcher();
    InputState::KeyOutcome outcome = input_.key(key, scan, flags, zRecords(), holder);
    if (outcome.message) deliverInput(*outcome.message, time);
    if (outcome.activate) {
        raise(outcome.activate);
        deliverInput({outcome.activate, WM_ACTIVATE, WA_ACTIVE, 0, input_.x(), input_.y()}, time);
    }
    // The task switcher opens, moves and closes with keys; any other key changes the screen only
    // through what its program paints, and a viewer that composed the screen for nothing at
    // each key would be late for that paint.
    if (outcome.activate || input_.switcher() != switcherBefore) screenChanged();
}

void Service::mouseEvent(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::uint32_t time, int holder) {
    lastInputTime_ = time;
    for (const InputMessage& m : input_.mouse(flags, dx, dy, zRecords(), holder)) {
        if (m.target) deliverInput(m, time);
        else trayMouse(m, time);
    }
}

// A program that ends (or is killed) holding keys or buttons down lets them go, as if it had
// let go of them itself: Alt held by a task switch would otherwise stay down, and the switcher
// open, until someone pressed Alt again.
void Service::releaseHeldBy(const Client& c, int id) {
    static constexpr std::pair<std::uint8_t, std::uint32_t> kButtonsUp[] = {
        {VK_LBUTTON, MOUSEEVENTF_LEFTUP}, {VK_RBUTTON, MOUSEEVENTF_RIGHTUP}, {VK_MBUTTON, MOUSEEVENTF_MIDDLEUP}};
    for (auto [key, scan] : input_.heldBy(id)) {
        const std::uint8_t held = key;  // a lambda may not capture a structured binding (clang 14)
        auto button = std::find_if(std::begin(kButtonsUp), std::end(kButtonsUp), [held](const auto& b) { return b.first == held; });
        record(lastInputTime_, c.pid, format("%s 0x%02X let go: its program has ended", button != std::end(kButtonsUp) ? "button" : "key   ", key));
        if (button != std::end(kButtonsUp)) mouseEvent(button->second, 0, 0, lastInputTime_, 0);
        else keyEvent(key, scan, KEYEVENTF_KEYUP, lastInputTime_, 0);
    }
}

void Service::deliverInput(const InputMessage& m, std::uint32_t time) {
    auto it = windows_.find(m.target);
    if (it == windows_.end()) return;
    queue(it->second.client, Kind::input, 0,
          Writer().u64(m.target).u32(m.message).u64(m.wParam).i64(m.lParam).u32(static_cast<std::uint32_t>(m.x))
              .u32(static_cast<std::uint32_t>(m.y)).u32(time));
}

// Every injected event, in order, with the injecting program and its clock (`tvpc input`).
void Service::record(std::uint32_t time, std::int64_t pid, const std::string& what) {
    if (!inputLog_) {
        try {
            inputLog_ = openLogFile(inputLogFile_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "desktop: %s\n", e.what());
            return;
        }
    }
    appendToLog(inputLog_.get(), format("%8u ms  pid %-7lld ", time, static_cast<long long>(pid)) + what + "\n");
}

}  // namespace platform::desktop::serving
