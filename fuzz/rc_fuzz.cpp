// The resource-script compiler on any script: a ScriptError naming file and line, or resources.
#include "rc/compiler/script.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& script = fuzz::scratchFile(".rc", data, size);
    try {
        platform::rc::compileScript(script, {{script.parent_path()}});
    } catch (const platform::rc::ScriptError&) {
    }
    return 0;
}
