// The registry file reader on any text: a clear RegistryFileError, or a tree that is written and
// read back to the same text.
#include "registry/regedit_text.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::registry;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::string written = formatRegistry(parseRegistry(text, 949, "registry.reg"));
        if (formatRegistry(parseRegistry(written, 949, "registry.reg")) != written) std::abort();
    } catch (const RegistryFileError&) {
    }
    return 0;
}
