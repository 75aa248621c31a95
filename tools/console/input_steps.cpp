/*
 * Turns the page's input into step-journal entries. InputCommands calls beforeKeys() then keys(),
 * button() for each press and release, remoteDown() and remoteUp(), and clipboard(); each records
 * through note() into the current PC's journal. Key steps name the window that was in front before
 * the keys went. A press waits in pressed_ until its release decides between one click, one mouse
 * step, or separate down and up steps. A remote press waits in remoteHeld_ until its release gives
 * the time it was held.
 */
#include "input_steps.h"

#include "answers/step_journal.h"
#include "automation/automation.h"
#include "kernel/pc.h"

namespace console {
namespace {

namespace automation = platform::automation;

// A remote key held this long repeats at the agent: the step says how long it was held.
constexpr auto kHeldToRepeat = std::chrono::milliseconds(300);
constexpr long kReadMs = 20;  // the card is read every 20 ms

// Half-open: a point on the right or bottom edge is outside.
bool inside(const platform::desktop::WindowRecord& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

long area(const platform::desktop::WindowRecord& r) {
    return static_cast<long>(r.right - r.left) * (r.bottom - r.top);
}

}  // namespace

void InputSteps::note(const std::vector<answers::Word>& step) const {
    answers::journalStep(platform::Pc::current().root(), step);
}

void InputSteps::beforeKeys() {
    std::optional<automation::Window> front = automation::foregroundWindow();
    // With no foreground window keyWindow_ is left empty, and keys() then notes nothing.
    keyWindow_ = front ? std::optional<std::string>(automation::lastingName(*front)) : std::nullopt;
}

void InputSteps::keys(const std::vector<answers::Word>& words) {
    if (!keyWindow_) return;  // keys that no window took
    std::vector<answers::Word> step{{"key"}, {*keyWindow_}};
    step.insert(step.end(), words.begin(), words.end());
    note(step);
}

std::optional<InputSteps::Place> InputSteps::placeAt(int x, int y) const {
    // The first visible window in windows()' order whose rectangle holds the point takes it. x and
    // y become offsets from its top left corner.
    for (const automation::Window& w : automation::windows()) {
        if (!w.record.visible || !inside(w.record, x, y)) continue;
        Place place{automation::lastingName(w), x - w.record.left, y - w.record.top, {}, {}};
        // The innermost control there: a group box holds the buttons within it.
        const automation::Control* innermost = nullptr;
        // The smallest area wins; of controls with equal areas, the earlier one is kept.
        for (const automation::Control& c : w.controls)
            if (c.record.visible && inside(c.record, x, y) && (!innermost || area(c.record) < area(innermost->record)))
                innermost = &c;
        if (innermost) place.control = innermost->id;
        return place;
    }
    return std::nullopt;
}

void InputSteps::button(bool down, int x, int y, const std::string& name) {
    std::optional<Place> here = placeAt(x, y);
    if (!here) return;  // nothing is there to take it
    here->button = name;
    if (down) {
        pressed_ = here;
        return;
    }
    auto mouse = [&](const Place& p, const char* how) {
        note({{"mouse"}, {p.window}, {std::to_string(p.x)}, {std::to_string(p.y)}, {p.button}, {how}});
    };
    // The same window, button and control at both ends makes one step. A left press on a control
    // is a click by its id; anything else is one mouse step at the press's place, with no down or
    // up word.
    if (pressed_ && pressed_->window == here->window && pressed_->button == name && pressed_->control == here->control) {
        if (here->control && name == "left") note({{"click"}, {here->window}, {std::to_string(*here->control)}});
        else note({{"mouse"}, {pressed_->window}, {std::to_string(pressed_->x)}, {std::to_string(pressed_->y)}, {name}});
    } else {
        // Otherwise the press and the release are noted apart, the press only if it landed on a
        // window.
        if (pressed_) mouse(*pressed_, "down");
        mouse(*here, "up");
    }
    pressed_.reset();
}

void InputSteps::remoteDown(const std::string& key, Clock::time_point now) {
    // The page says a held key again and again: the first word begins the press.
    if (remoteHeld_ && remoteHeld_->first == key) return;
    remoteHeld_.emplace(key, now);
}

void InputSteps::remoteUp(const std::string& key, Clock::time_point now) {
    // An up for a key that is not held is ignored.
    if (!remoteHeld_ || remoteHeld_->first != key) return;
    auto held = std::chrono::duration_cast<std::chrono::milliseconds>(now - remoteHeld_->second);
    remoteHeld_.reset();
    if (held < kHeldToRepeat) {
        note({{"remote"}, {key}});
        return;
    }
    // The time is rounded to the nearest 20 ms read: 437 ms gives (437+10)/20*20 = 440.
    note({{"remote"}, {key}, {"--hold"}, {std::to_string((held.count() + kReadMs / 2) / kReadMs * kReadMs)}});
}

void InputSteps::clipboard(const std::vector<std::string>& lines) {
    std::vector<answers::Word> step{{"clipboard"}};
    for (const std::string& line : lines) step.push_back({line, true});
    note(step);
}

}  // namespace console
