#include "pc_folder.h"

#include "kernel/pc.h"

#include <stdexcept>

void requirePcFolder(const std::string& dir) {
    if (!platform::Pc::isPcFolder(dir)) throw std::runtime_error(dir + " is not a PC folder (make one with tvpc init)");
}

void attachPc(const std::string& dir) {
    requirePcFolder(dir);
    platform::Pc::attach(dir);
}
