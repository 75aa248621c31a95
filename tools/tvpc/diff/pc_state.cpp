/*
 * Gives the three kinds of PcState a comparison can use. The live kind takes its tree from the
 * store's live() once and reads each file from the PC folder when asked. The kept kind takes a
 * snapshot's tree and reads contents from the store by digest. The fresh kind makes a new PC in a
 * temporary folder, with the screen, code page and language of the live PC, and reads it through a
 * live state of its own store. Every content call reads the file again; nothing is cached.
 */
#include "diff/pc_state.h"

#include "kernel/pc.h"
#include "kernel/pc_create.h"
#include "pc_programs.h"
#include "profile/ini_document.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tvpc {

namespace {

namespace fs = std::filesystem;
using platform::files::Descriptor;

class LivePc : public PcState {
public:
    // The tree is taken once, here; content reads the folder at the time of the call, so a file
    // written in between can differ from the digest in the tree.
    explicit LivePc(SnapshotStore& store) : store_(store), tree_(store.live()) {}
    const Tree& tree() const override { return tree_; }
    std::string content(const std::string& path) override {
        return readAll(openTreeFile(store_.root(), path, store_.rootName()).get(), store_.rootName() + "/" + path);
    }

private:
    SnapshotStore& store_;
    Tree tree_;
};

class KeptPc : public PcState {
public:
    KeptPc(SnapshotStore& store, const std::string& name) : store_(store), tree_(store.read(name).tree) {}
    const Tree& tree() const override { return tree_; }
    std::string content(const std::string& path) override {
        // at throws std::out_of_range for a path that the snapshot does not hold.
        const std::string& digest = tree_.at(path).digest;
        return readAll(store_.openContent(digest).get(), digest);
    }

private:
    SnapshotStore& store_;
    Tree tree_;
};

// A fresh PC in its own temporary folder, removed with it.
class FreshPc : public PcState {
public:
    explicit FreshPc(const platform::PcOptions& options) {
        std::string pattern = (fs::temp_directory_path() / "tvpc-fresh-XXXXXX").string();
        // mkdtemp replaces the XXXXXX of the pattern in place, so pattern then names the new
        // folder.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for a fresh PC: " + std::string(std::strerror(errno)));
        folder_ = pattern;
        try {
            platform::createPc(folder_ / "pc", options);
            installPcPrograms(folder_ / "pc");
            store_ = std::make_unique<SnapshotStore>(folder_ / "pc");
            live_ = livePc(*store_);
        } catch (...) {
            std::error_code ignored;
            fs::remove_all(folder_, ignored);
            throw;
        }
    }
    ~FreshPc() override {
        // The state and the store refer to the folder, so they go first and the folder is removed
        // last.
        live_.reset();
        store_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const Tree& tree() const override { return live_->tree(); }
    std::string content(const std::string& path) override { return live_->content(path); }

private:
    fs::path folder_;
    std::unique_ptr<SnapshotStore> store_;
    std::unique_ptr<PcState> live_;
};

}  // namespace

std::unique_ptr<PcState> livePc(SnapshotStore& store) { return std::make_unique<LivePc>(store); }

std::unique_ptr<PcState> snapshotPc(SnapshotStore& store, const std::string& name) {
    return std::make_unique<KeptPc>(store, name);
}

std::unique_ptr<PcState> freshPc(SnapshotStore& live) {
    const fs::path root = live.rootName();
    const platform::PcSettings settings = platform::readPcSettings(root / platform::Pc::kSettingsFile);
    platform::PcOptions options;
    options.screenWidth = settings.screenWidth;
    options.screenHeight = settings.screenHeight;
    options.codePage = settings.codePage;
    // A Korean Windows is one whose WIN.INI says so, as tvpc init --korean made it.
    const std::string winIni = "c/WINDOWS/WIN.INI";
    platform::profile::IniDocument document(readAll(openTreeFile(live.root(), winIni, live.rootName()).get(), winIni),
                                            platform::profile::NameFolding(settings.codePage));
    const std::optional<std::string_view> language = document.value("intl", "sLanguage");
    // A WIN.INI without sLanguage under [intl] makes a fresh PC that is not Korean.
    options.korean = language && platform::profile::NameFolding().fold(*language) == "kor";
    return std::make_unique<FreshPc>(options);
}

}  // namespace tvpc
