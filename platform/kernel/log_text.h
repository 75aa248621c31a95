// What the desktop writes into the PC's event log, one event a line.
#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// TEXT (a command line, a program's name) made safe for one line of the event log: control
// characters are shown as \n, \r, \t or \xHH, so that no text a program chooses can end its line
// early and forge another event, nor drive a terminal that prints the log. Other bytes stay as they
// are, backslashes of paths included.
std::string escapedForLog(std::string_view text);

}  // namespace platform::text
