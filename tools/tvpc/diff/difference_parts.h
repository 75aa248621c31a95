// The parts of a comparison of PCs, each for one kind of thing the PC holds.
#pragma once

#include "diff/pc_difference.h"

#include <string>

namespace tvpc {

// How the two contents of one file differ, into CHANGE (lines, keys, or only size and digest).
void compareContents(const std::string& name, const std::string& before, const std::string& after, int codePage,
                     FileChange& change);

// The registry files' texts, compared key by key and value by value.
std::vector<RegistryChange> compareRegistries(const std::string& before, const std::string& after, int codePage);

// The Program Manager groups of the two PCs.
std::vector<GroupChange> compareGroups(PcState& before, PcState& after, int codePage);

// The file of TREE whose path is PATH without regard to case, or empty.
std::string findPath(const Tree& tree, const std::string& path);

}  // namespace tvpc
