// A folder of the harness process's own, removed when the process ends: the file for readers that
// take a file name, rewritten for each input, and a PC for readers that ask the PC's code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzz {

// Puts the DATA into the process's scratch file, named with SUFFIX (".rc", ".INI"), and returns its
// path. The file lies in a folder of its own, so that names it mentions find nothing beside it.
const std::filesystem::path& scratchFile(const char* suffix, const std::uint8_t* data, std::size_t size);

// Makes a fresh PC (Korean code page) in the scratch folder the PC of this process, once.
void attachScratchPc();

}  // namespace fuzz
