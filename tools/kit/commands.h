// The commands of the `kit` tool. Each takes the arguments after its name and returns the exit
// code; a failure throws std::runtime_error with a message that names the file and the fault.
#pragma once

#include "command_table.h"

using tools::Invocation;

int cmdCompress(const Invocation& invocation);
int cmdExpand(const Invocation& invocation);
int cmdDisk(const Invocation& invocation);
