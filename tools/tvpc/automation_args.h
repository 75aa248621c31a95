// What the automation commands (shot, click, type, text, key, close) share: the --timeout option
// for the wait for a window, and reading a control identifier.
#pragma once

#include "automation/automation.h"
#include "command_table.h"

#include <string>

// The --timeout option of the commands that wait for a window.
extern const tools::Option kWindowTimeout;

// The window that the user named, waited for as long as --timeout says (shown, when SHOWN is
// required); tools::TimedOut when none of that name appeared.
platform::automation::Window namedWindow(const tools::Invocation& invocation, const std::string& name,
                                         platform::automation::Shown shown = platform::automation::Shown::preferred);

int controlId(const std::string& text);
