// The window table that programs read instead of asking the desktop: what it finds must be what
// the desktop would answer, and where it cannot be sure it must say so.
#include "desktop/window_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace platform::desktop {
namespace {

// Each test gets a fresh folder named after the process id. One table object writes to it, and a
// second opens the same folder to read, as another program would.
class WindowTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("window-table-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        writer = WindowTable::create(folder);
        reader = WindowTable::open(folder);
        // The assertion stops the test before any read when open gives nothing.
        ASSERT_TRUE(reader);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static WindowRecord window(std::uint64_t handle, std::string className, std::string title) {
        WindowRecord r;
        r.handle = handle;
        r.className = std::move(className);
        r.title = std::move(title);
        return r;
    }
    // publish takes pointers to the records, in topmost-first order.
    void show(const std::vector<WindowRecord>& topmostFirst) {
        std::vector<const WindowRecord*> list;
        for (const WindowRecord& r : topmostFirst) list.push_back(&r);
        writer->publish(list);
    }

    std::filesystem::path folder;
    std::unique_ptr<WindowTable> writer, reader;
};

using Text = std::optional<std::string_view>;

TEST_F(WindowTableTest, FindsTheTopmostMatchByClassTitleOrBothWithoutRegardToCase) {
    // A title of kTextRoom - 1 characters is the longest one the table keeps whole.
    std::string longTitle(WindowTable::kTextRoom - 1, 'x');
    show({window(0x10, "Player", "ATI VIDEO PLAYER"), window(0x20, "GLENTA", "Remote"),
          window(0x30, "Player", "Other player"), window(0x40, "Notepad", longTitle)});
    struct Case {
        Text className, title;
        // found is the handle of the topmost match, 0 when the table is sure there is none, and
        // nullopt when it cannot tell, as for a title of kTextRoom characters. Matching ignores
        // case but needs the whole text, so "ATI VIDEO" finds nothing. With neither class nor
        // title given, the topmost window, 0x10, matches.
        std::optional<std::uint64_t> found;
    } cases[] = {
        {std::nullopt, "ATI VIDEO PLAYER", 0x10},
        {std::nullopt, "ati video player", 0x10},
        {"player", std::nullopt, 0x10},
        {"PLAYER", "other player", 0x30},
        {"glenta", std::nullopt, 0x20},
        {"GLENTA", "ATI VIDEO PLAYER", 0},
        {std::nullopt, "ATI VIDEO", 0},
        {std::nullopt, longTitle, 0x40},
        {std::nullopt, std::nullopt, 0x10},
        {std::nullopt, std::string(WindowTable::kTextRoom, 'x'), std::nullopt},  // the service must answer
    };
    for (const Case& c : cases)
        EXPECT_EQ(reader->find(c.className, c.title), c.found)
            << (c.className ? *c.className : "-") << " / " << (c.title ? c.title->substr(0, 20) : "-");
}

TEST_F(WindowTableTest, AWindowWhoseTitleIsTooLongToKeepIsNeverMistakenForAShorterOne) {
    std::string kept(WindowTable::kTextRoom - 1, 'a');
    // The first title has kTextRoom characters and cannot be kept whole. Its kept part equals the
    // second title, yet a search for that title must pass over it and return 0x20.
    show({window(0x10, "Edit", kept + "b"), window(0x20, "Edit", kept)});
    EXPECT_EQ(reader->find(std::nullopt, std::string_view(kept)), 0x20u);
}

TEST_F(WindowTableTest, ChangesAreSeenAtOnceAndAClosedOrOverfullTableCannotAnswer) {
    show({window(0x10, "A", "one")});
    EXPECT_EQ(reader->find(std::nullopt, "one"), 0x10u);
    show({window(0x20, "B", "two")});
    // Each publish replaces the whole table, so 0x10 is gone and the answer is a sure 0.
    EXPECT_EQ(reader->find(std::nullopt, "one"), 0u) << "gone";
    EXPECT_EQ(reader->find(std::nullopt, "two"), 0x20u);

    std::vector<WindowRecord> many;
    // kCapacity + 1 windows, one more than the table can hold, leave it unable to answer.
    for (std::uint32_t i = 0; i <= WindowTable::kCapacity; ++i) many.push_back(window(0x100 + 4 * i, "W", "w"));
    show(many);
    EXPECT_EQ(reader->find(std::nullopt, "w"), std::nullopt);

    show({window(0x10, "A", "one")});
    EXPECT_EQ(reader->holds(0x10), true);
    // A handle that is not in the table gives nullopt, not false.
    EXPECT_EQ(reader->holds(0x14), std::nullopt) << "a child or a window that has gone: the service knows";
    writer->close();
    // Once the writer has closed the table, both find and holds give nullopt.
    EXPECT_EQ(reader->find(std::nullopt, "one"), std::nullopt);
    EXPECT_EQ(reader->holds(0x10), std::nullopt);
}

TEST_F(WindowTableTest, AServiceKilledWhileItWroteLeavesReadersAskingItInsteadOfWaiting) {
    show({window(0x10, "A", "one")});
    // The sequence count opens the file; an odd count is a change that never ended.
    int fd = ::open(windowTableFile(folder).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // An odd count such as 3 marks a write that never finished, and readers give nullopt at once
    // rather than wait for the count to turn even.
    std::uint64_t writing = 3;
    ASSERT_EQ(::pwrite(fd, &writing, sizeof writing, 0), static_cast<ssize_t>(sizeof writing));
    ::close(fd);
    EXPECT_EQ(reader->find(std::nullopt, "one"), std::nullopt);
    EXPECT_EQ(reader->holds(0x10), std::nullopt);
}

TEST_F(WindowTableTest, ANewDesktopMakesANewTableAndLeavesTheOldOneToItsReaders) {
    show({window(0x10, "A", "one")});
    writer->close();
    auto next = WindowTable::create(folder);
    WindowRecord two = window(0x20, "B", "two");
    next->publish({&two});
    // The old reader stays on the closed table; only a fresh open sees the new one, with 0x20 in
    // it.
    EXPECT_EQ(reader->find(std::nullopt, "two"), std::nullopt) << "the old table is closed";
    EXPECT_EQ(WindowTable::open(folder)->find(std::nullopt, "two"), 0x20u);
}

}  // namespace
}  // namespace platform::desktop
