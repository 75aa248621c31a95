#include "commands.h"
#include "pc_folder.h"

#include "kernel/pc.h"

#include <fstream>
#include <iostream>

int cmdInput(const Invocation& in) {
    requirePcFolder(in.arg(0));
    std::ifstream log(platform::Pc(in.arg(0)).inputLog(), std::ios::binary);
    if (log) std::cout << log.rdbuf();
    return 0;
}
