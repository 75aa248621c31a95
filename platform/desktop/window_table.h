// The desktop's top-level windows, topmost first, as every program of the PC may read them
// without asking the desktop: a file of the run folder mapped into each process, written only
// by the desktop service. Finding a window by class or title (what a resident program does
// many times a second) is then a scan of memory instead of a round trip through the service.
#pragma once

#include "desktop/wire.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::desktop {

class WindowTable {
public:
    // Windows the table holds; with more, readers ask the service.
    static constexpr std::uint32_t kCapacity = 1024;
    // Class names and titles shorter than this are kept whole; a longer one is compared by the
    // service.
    static constexpr std::size_t kTextRoom = 256;

    // The service's table in RUN_FOLDER, made afresh (empty). Throws std::runtime_error naming
    // the file when it cannot be made or mapped.
    static std::unique_ptr<WindowTable> create(const std::filesystem::path& runFolder);
    // The table of the service of RUN_FOLDER for reading; null when there is none.
    static std::unique_ptr<WindowTable> open(const std::filesystem::path& runFolder);
    ~WindowTable();
    WindowTable(const WindowTable&) = delete;
    WindowTable& operator=(const WindowTable&) = delete;

    // The service: the top-level windows now, topmost first.
    void publish(const std::vector<const WindowRecord*>& topmostFirst);
    // The service: there are COUNT top-level windows, more than the table holds, so readers ask
    // the service.
    void overfull(std::size_t count);
    // The service ends: readers must not trust the table any more.
    void close();

    // The handle of the topmost window whose class name and title are those given (each only
    // when given; letters compared without regard to case, as the desktop compares them), 0
    // when none is; nullopt when the table cannot say (closed, too many windows, a text too
    // long to be kept whole) and the service must be asked.
    std::optional<std::uint64_t> find(const std::optional<std::string_view>& className,
                                      const std::optional<std::string_view>& title) const;

    // True when HANDLE is one of the top-level windows; nullopt when the table cannot say (it
    // is not, or the table is closed or overfull): a child window or a window that has gone.
    std::optional<bool> holds(std::uint64_t handle) const;

private:
    // Runs READ over the entries until it has read a table that did not change meanwhile.
    template <typename Result, typename Read>
    std::optional<Result> consistent(Read read) const;

    struct Shared;
    WindowTable(int fd, Shared* shared, bool writer);
    int fd_;
    Shared* shared_;
    bool writer_;
};

// Where the service of RUN_FOLDER keeps its window table.
inline constexpr const char* kWindowTableName = "windows.table";
std::filesystem::path windowTableFile(const std::filesystem::path& runFolder);

// The desktop's comparison of class names and titles: letters A to Z match a to z.
bool sameWindowText(std::string_view a, std::string_view b);
// TEXT with A to Z as a to z: texts that sameWindowText matches fold alike.
std::string foldedWindowText(std::string_view text);

}  // namespace platform::desktop
