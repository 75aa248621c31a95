// A setup script read section by section as the setup program walks it, with every entry that
// it would skip, cut or misread reported, whatever the counts and entries say.
#include "scratch_file.h"
#include "script_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kit::SetupScript script = kit::SetupScript::load(fuzz::scratchFile(".INI", data, size));
    static_cast<void>(kit::checkScript(script));
    return 0;
}
