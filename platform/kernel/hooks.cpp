/*
 * Each hook is a function-local static returned by reference and built on first call, so the
 * installer and every caller share one object.
 */
#include "kernel/hooks.h"

namespace platform::hooks {

std::function<bool(const std::filesystem::path& host)>& isRunningImage() {
    static std::function<bool(const std::filesystem::path&)> hook;
    return hook;
}

std::function<bool(const std::string& windowsPath)>& promptMissingFile() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

std::function<void()>& beforeFileUse() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace platform::hooks
