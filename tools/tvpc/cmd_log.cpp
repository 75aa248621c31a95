/*
 * Copies the PC's event log byte for byte to standard output; a log that cannot be opened prints
 * nothing and still returns 0.
 */
#include "commands.h"
#include "pc_folder.h"

#include "kernel/pc.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

int cmdLog(const Invocation& in) {
    requirePcFolder(in.arg(0));
    platform::Pc pc(in.arg(0));
    std::ifstream log(pc.eventLog(), std::ios::binary);
    if (log) std::cout << log.rdbuf();
    return 0;
}
