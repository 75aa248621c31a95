// A failed program start said in words.
#pragma once

#include <string>

// CODE is the platform's answer (0 to 31) to starting FILE.
std::string startErrorText(unsigned code, const std::string& file);
