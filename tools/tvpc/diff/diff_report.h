// A comparison of PCs as tvpc diff prints it: lines for people, or one JSON object for programs.
#pragma once

#include "diff/pc_difference.h"

#include <string>

namespace tvpc {

std::string differenceText(const PcDifference& difference);
std::string differenceJson(const PcDifference& difference);

}  // namespace tvpc
