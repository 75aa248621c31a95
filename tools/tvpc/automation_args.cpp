/*
 * Defines the options that the window commands share and the helpers that apply them. namedWindow
 * turns --timeout and --shown into a findWindow call, awaitTaken waits for the program to take the
 * input unless --no-wait is given, and controlId reads an identifier as a whole number.
 */
#include "automation_args.h"

#include <cmath>

const tools::Option kWindowTimeout = {"--timeout", "S", "wait up to S seconds for the window to appear (default 10)"};
const tools::Option kWindowShown = {"--shown", nullptr, "wait until the window is shown, not only made"};
const tools::Option kNoWait = {"--no-wait", nullptr,
                               "return once the input is given, without waiting for the program to take it"};

void awaitTaken(const tools::Invocation& invocation, const platform::automation::Window* window) {
    // Fixed at 20000 ms, the 20 s named in the message.
    constexpr std::uint64_t kLimitMilliseconds = 20000;
    if (invocation.flag(kNoWait.name) || platform::automation::awaitInputIdle(window, kLimitMilliseconds)) return;
    throw tools::TimedOut("the program of " + (window ? window->calledBy : std::string("the window in front")) +
                          " has not taken the input within 20 s");
}

platform::automation::Window namedWindow(const tools::Invocation& invocation, const std::string& name,
                                         platform::automation::Shown shown) {
    // Default 10 seconds; for example --timeout 2.5 gives 2500 ms, rounded to the nearest
    // millisecond.
    auto milliseconds = static_cast<std::uint64_t>(std::llround(invocation.seconds(kWindowTimeout.name, 10) * 1000));
    // --shown can only raise the wish to required, never lower a caller's required.
    if (invocation.flag(kWindowShown.name)) shown = platform::automation::Shown::required;
    try {
        return platform::automation::findWindow(name, milliseconds, shown);
    } catch (const platform::automation::WindowNotFound& e) {
        // A window that never appeared is reported as a timeout.
        throw tools::TimedOut(e.what());
    }
}

int controlId(const std::string& text) {
    return static_cast<int>(tools::wholeNumber(text, "the control identifier"));
}
