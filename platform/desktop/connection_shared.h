// What every connection of this process to a desktop shares: the current one, those left for
// another PC, how the process introduces itself, and where what comes for it goes.
#pragma once

#include "desktop/connection.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::desktop::connecting {

struct Shared {
    std::mutex lock;
    std::unique_ptr<Connection> current;
    std::filesystem::path root;
    // Connections to PCs that this process has left; their reader threads may still run.
    std::vector<std::unique_ptr<Connection>> retired;
    Identity identity;
    Inbox* inbox = nullptr;
    std::function<void()> answerHook;
};

Shared& shared();

// The answer of a send or post to a window that is not there (any more).
inline Reader notAnswered() {
    return Reader(Writer().u8(0).i64(0).u64(0).bytes());
}

}  // namespace platform::desktop::connecting
