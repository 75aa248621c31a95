// What the automation commands (shot, click, type, text, key, close) share: the --timeout option
// for the wait for a window, and reading a control identifier.
#pragma once

#include "automation/automation.h"
#include "command_table.h"

#include <string>

// The --timeout option of the commands that wait for a window, and --shown, which waits until the
// window is on the screen: a window that its program has made but not yet shown is found at once.
extern const tools::Option kWindowTimeout;
extern const tools::Option kWindowShown;
// --no-wait: return once the input is given, not once the program has taken it.
extern const tools::Option kNoWait;

// Unless --no-wait is given, waits until the program of WINDOW (of the window in front when null)
// has taken the input and waits for more; tools::TimedOut when it does not within 20 seconds.
void awaitTaken(const tools::Invocation& invocation, const platform::automation::Window* window);

// The window that the user named, waited for as long as --timeout says, and shown when --shown is
// given or SHOWN is required; tools::TimedOut when none of that name appeared.
platform::automation::Window namedWindow(const tools::Invocation& invocation, const std::string& name,
                                         platform::automation::Shown shown = platform::automation::Shown::preferred);

int controlId(const std::string& text);
