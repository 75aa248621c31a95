// The files of a distribution disk that the setup script's ITEM entries name, and where each
// comes from in the script's folder. A disk name whose last letter is "_" is the compressed form
// of the file whose name has the original letter there (PLAYER.EX_ from PLAYER.EXE).
#pragma once

#include "setup_script.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// The comma fields of an action entry as setup splits them: a run of commas is one separator,
// commas before the first field are skipped, no field is empty.
std::vector<std::string> splitFields(const std::string& value);

// One ITEM entry that setup reads, in the order it copies them.
struct ItemEntry {
    std::string section;  // GROUPg
    std::string key;      // ITEMj
    std::string value;    // as setup reads it (cut to its buffer)
    std::vector<std::string> fields;
};
std::vector<ItemEntry> itemEntries(const SetupScript& script);

// Where the disk file DISK_NAME (a relative path with backslashes) comes from in FOLDER; names
// match without regard to case. For a compressed name, the file whose name ends like DESTINATION
// is preferred when several could be meant. FAULT says why none was found.
struct SourceLookup {
    std::optional<std::filesystem::path> file;
    std::string fault;
};
SourceLookup findSource(const std::filesystem::path& folder, const std::string& diskName,
                        const std::string& destination);

struct DiskFile {
    std::string section;           // the first ITEM entry that names it
    std::string key;
    std::string diskName;          // relative to the disk's root, backslashes between levels
    std::filesystem::path source;  // in the script's folder
    bool compressed;
};

// Every file the ITEM entries name, each once. Throws std::runtime_error naming the section and
// key of an entry whose file is not in the script's folder. Entries that name no file (no "@" or
// another letter than C, W, S) copy nothing and bring nothing onto the disk.
std::vector<DiskFile> diskFiles(const SetupScript& script);

}  // namespace kit
