// The SHA-256 of a file's content, by which snapshots keep each content once and compare files.
#pragma once

#include <string>

namespace tvpc {

// Reads the open file FD from its start; the digest in lower-case hex. Throws std::runtime_error
// naming SHOWN when it cannot be read.
std::string fileDigest(int fd, const std::string& shown);

}  // namespace tvpc
