// Replays an answer file: every line is read and checked first, so that a file with a fault does
// nothing; then each step waits for its window to be shown and acts, as the recorded person did.
#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"

#include "answers/answer_steps.h"
#include "gdi/png.h"
#include "win/input.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

namespace automation = platform::automation;
using answers::Step;
using answers::StepAction;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLook{20};

// The steps of FILE; every line that cannot be played is said as FILE:LINE: what, and then the
// file is refused.
std::vector<Step> readAnswerFile(const std::string& dir, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::vector<Step> steps;
    std::size_t faults = 0, number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        try {
            std::vector<answers::Word> words = answers::readLine(line);
            if (!words.empty()) steps.push_back(answers::readStep(tvpcTool(), dir, number, words));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s:%zu: %s\n", file.c_str(), number, e.what());
            ++faults;
        }
    }
    if (faults) throw std::runtime_error(file + ": " + std::to_string(faults) + " of its lines cannot be played; nothing was done");
    return steps;
}

// Waits until WINDOW has the keyboard.
void awaitFront(const automation::Window& window, Clock::time_point deadline) {
    for (;;) {
        std::optional<automation::Window> front = automation::foregroundWindow();
        if (front && front->record.handle == window.record.handle) return;
        if (Clock::now() > deadline) throw tools::TimedOut(window.calledBy + " was not in front in time");
        std::this_thread::sleep_for(kLook);
    }
}

void mouseAt(const automation::Window& window, const Step& step) {
    const automation::MouseButton* button = automation::mouseButton(step.button);
    if (!SetCursorPos(window.record.left + step.x, window.record.top + step.y)) throw std::runtime_error("the PC has no desktop");
    if (step.how != "up") mouse_event(button->down, 0, 0, 0, 0);
    if (step.how != "down") mouse_event(button->up, 0, 0, 0, 0);
    awaitTaken(tools::Invocation({}, {}), &window);
}

// Clicks a tray icon once it is there: an agent puts its icon up a while after it starts.
int clickTrayWhenThere(const tools::Invocation& in, Clock::time_point deadline) {
    for (;;) {
        try {
            return cmdTray(in);
        } catch (const automation::AutomationError&) {
            if (Clock::now() > deadline) throw;
        }
        std::this_thread::sleep_for(kLook);
    }
}

class Player {
public:
    explicit Player(const tools::Invocation& in) : shots_(in.value("--shots")), timeout_(in.seconds("--timeout", 60)) {
        if (shots_) std::filesystem::create_directories(*shots_);
    }

    void play(const Step& step, std::size_t index) {
        tools::Invocation invocation = step.invocation.value_or(tools::Invocation({}, {}));
        // A step's own --timeout holds for it; play's for the rest.
        const double seconds = step.action == StepAction::command ? invocation.seconds("--timeout", timeout_) : timeout_;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::llround(seconds * 1000));
        std::optional<automation::Window> window;
        if (step.window) {
            // A click, the mouse and keys want the window on the screen; the other steps also act on
            // a window that its program keeps out of sight, as an agent does.
            const bool seen = step.verb == "click" || step.action != StepAction::command;
            try {
                window = automation::findWindow(*step.window, static_cast<std::uint64_t>(std::llround(seconds * 1000)),
                                                seen ? automation::Shown::required : automation::Shown::preferred);
            } catch (const automation::WindowNotFound& e) {
                throw tools::TimedOut(e.what());
            }
            if (shots_) shot(index, step);
        }
        switch (step.action) {
        case StepAction::command:
            if (step.verb == "tray") clickTrayWhenThere(invocation, deadline);
            else step.command->run(withWaits(step, invocation, seconds));
            break;
        case StepAction::keys:
            awaitFront(*window, deadline);
            step.command->run(invocation);
            break;
        case StepAction::mouse:
            mouseAt(*window, step);
            break;
        case StepAction::clipboard:
            automation::setClipboard(step.text);
            break;
        }
    }

private:
    // A window step waits for its window, and a wait as long as a step may take.
    tools::Invocation withWaits(const Step& step, const tools::Invocation& invocation, double seconds) const {
        if (!step.window && step.verb != "wait") return invocation;
        std::vector<std::pair<std::string, std::string>> options;
        for (const tools::Option& o : step.command->options)
            if (std::optional<std::string> v = invocation.value(o.name)) options.emplace_back(o.name, *v);
        char text[32];
        std::snprintf(text, sizeof text, "%g", seconds);
        options.emplace_back("--timeout", text);
        return tools::Invocation(invocation.args(), options);
    }

    void shot(std::size_t index, const Step& step) const {
        std::string name = *step.window;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
        char file[96];
        std::snprintf(file, sizeof file, "%02zu-%s-%s.png", index + 1, step.verb.c_str(), name.substr(0, 40).c_str());
        platform::gdi::writePng(automation::screenShot(), (std::filesystem::path(*shots_) / file).string());
    }

    std::optional<std::string> shots_;
    double timeout_;
};

}  // namespace

int cmdPlay(const Invocation& in) {
    attachPc(in.arg(0));
    const std::string& file = in.arg(1);
    std::vector<Step> steps = readAnswerFile(in.arg(0), file);
    if (in.flag("--check")) {
        std::printf("%s: %zu steps, each can be played\n", file.c_str(), steps.size());
        return 0;
    }
    Player player(in);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string where = file + ":" + std::to_string(steps[i].line) + ": ";
        try {
            player.play(steps[i], i);
        } catch (const tools::TimedOut& e) {
            throw tools::TimedOut(where + e.what());
        } catch (const std::exception& e) {
            throw std::runtime_error(where + e.what());
        }
    }
    std::printf("%zu steps played\n", steps.size());
    return 0;
}
