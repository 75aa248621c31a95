// The registry holds text in the PC's code page; it is shown, and KEY is given, in UTF-8.
#include "commands.h"
#include "pc_folder.h"

#include "kernel/pc.h"
#include "kernel/text.h"
#include "registry/key_path.h"
#include "registry/regedit_text.h"
#include "registry/registry_store.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace platform::registry;

namespace {

// Builds the regedit text of one key: the part of KEYNAME before the first backslash picks the
// root by its short or full name, and the rest is parsed as the path below it. With no backslash,
// npos makes substr take the whole name as the root, and the path stays empty.
std::string keyText(const Tree& tree, const std::string& keyName, const fs::path& pcDir) {
    std::size_t slash = keyName.find('\\');
    std::optional<int> root = rootByShortOrFullName(std::string_view(keyName).substr(0, slash));
    if (!root) throw tools::UsageError("\"" + keyName + "\" does not begin with a root key such as HKEY_LOCAL_MACHINE or HKLM");
    KeyPath path;
    if (slash != std::string::npos && parseKeyPath(std::string_view(keyName).substr(slash + 1), path) != 0)
        throw tools::UsageError("\"" + keyName + "\" is not a valid key name");
    // A missing key is a runtime error rather than a usage error, because the name itself was well
    // formed.
    const Key* key = tree.find(*root, path);
    if (key == nullptr) throw std::runtime_error("no key " + keyName + " in the registry of " + pcDir.string());
    // The header comes first, so the single key reads like a whole export.
    return std::string(kRegeditHeader) + formatKey(*key, tree.fullName(*root, path));
}

}  // namespace

int cmdReg(const Invocation& in) {
    const fs::path pcDir = in.arg(0);
    requirePcFolder(in.arg(0));
    // The code page comes from the PC's settings file. The store is built with it, and KEY is
    // converted with it, so both must be read first.
    const int codePage = platform::readPcSettings(pcDir / platform::Pc::kSettingsFile).codePage;

    Store store(pcDir / platform::Pc::kRegistryFile, codePage);
    const Tree& tree = store.read();
    // With only the folder, the whole registry is printed. A second argument is converted from
    // UTF-8 into the code page so it can match the stored names.
    std::string text = in.count() == 1 ? formatRegistry(tree)
                                       : keyText(tree, platform::text::fromUtf8(in.arg(1), codePage), pcDir);
    std::string shown = platform::text::toUtf8(text, codePage);
    // fwrite sends the converted bytes out unchanged, so a percent sign in a value is never read
    // as a format.
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    return 0;
}
