// The initialization-file model on any text: every look-up answers, and a value set is read back.
#include "profile/ini_document.h"

#include <cstdlib>
#include <string>

using platform::profile::IniDocument;
using platform::profile::NameFolding;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same folding is used for every reparse below, so each look-up compares names the same
    // way.
    const IniDocument document(std::string(reinterpret_cast<const char*>(data), size), NameFolding(949));
    for (std::string_view section : document.sectionNames()) {
        for (std::string_view key : document.keyNames(section)) {
            if (!document.value(section, key)) std::abort();  // a listed key has a value
        }
        // Called only so every section's entries are built; the result is dropped.
        static_cast<void>(document.entries(section));
    }
    const IniDocument set(document.withValue("fuzz", "Key", "value"), NameFolding(949));
    // Looked up as FUZZ and key, so a value written under "fuzz" and "Key" must be found by names
    // in another case.
    if (set.value("FUZZ", "key") != std::optional<std::string_view>("value")) std::abort();
    const IniDocument removed(set.withoutKey("fuzz", "key"), NameFolding(949));
    if (removed.value("fuzz", "key")) std::abort();
    // Starts from the input, not from set, so any fuzz section the input had must be gone.
    const IniDocument gone(document.withoutSection("fuzz"), NameFolding(949));
    if (gone.value("fuzz", "key")) std::abort();

    IniDocument appended(document);
    // Compared only when appendValue reports true; then appending must give the same text as
    // withValue.
    if (appended.appendValue("fuzz", "Key", "value") && appended.text() != set.text()) std::abort();
    return 0;
}
