// Whole host files for the kit's commands: read at once, written so that a failure never leaves
// a partial file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kit {

// The content of FILE; throws std::runtime_error naming FILE when it cannot be read.
std::vector<std::uint8_t> readHostFile(const std::filesystem::path& file);

// Replaces FILE with DATA: written to a temporary file in the same folder, then renamed over
// FILE. Throws std::runtime_error naming FILE on failure, with FILE untouched.
void writeHostFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> data);

// The same, where the name "-" stands for standard input and standard output.
std::vector<std::uint8_t> readInput(const std::string& name);
void writeOutput(const std::string& name, std::span<const std::uint8_t> data);

// Throws std::runtime_error when IN and OUT are one file, by whatever names or links: writing OUT
// would destroy IN.
void refuseSameFile(const std::string& in, const std::string& out);

}  // namespace kit
