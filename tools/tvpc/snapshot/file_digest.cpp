/*
 * Hashes an open file's whole content with Nettle's SHA-256, reading from offset zero with pread
 * in 128 KiB blocks so the descriptor's own position is untouched, and returns the 32-byte digest
 * as 64 lower-case hex characters.
 */
#include "snapshot/file_digest.h"

#include <nettle/sha2.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tvpc {

std::string fileDigest(int fd, const std::string& shown) {
    sha256_ctx context;
    sha256_init(&context);
    std::vector<std::uint8_t> buffer(1 << 17);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(shown + ": cannot read: " + std::strerror(errno));
        if (got == 0) break;
        sha256_update(&context, static_cast<std::size_t>(got), buffer.data());
        at += got;
    }
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
        // High nibble first: the byte 0xa7 gives "a7".
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

}  // namespace tvpc
