#include "user/link.h"

#include "desktop/window_table.h"
#include "kernel/hooks.h"
#include "user/menus.h"
#include "user/tables.h"
#include "win/kernel.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

namespace platform::user::link {
namespace {

using desktop::Kind;
using desktop::Writer;

// Messages from other programs join the queue of the thread that owns the target window.
class WindowInbox : public desktop::Inbox {
public:
    bool deliver(std::uint64_t window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                 desktop::SendAnswer answer) override {
        HWND target = toHwnd(window);
        std::shared_ptr<ThreadQueue> queue;
        {
            std::lock_guard guard(queueLock());
            Window* w = findLocked(target);
            if (!w) return false;
            queue = w->queue;
            if (!answer) {
                queue->posted.push_back(MSG{target, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam), 0, {}});
            } else {
                queue->sent.push_back(SentMessage{target, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam),
                                                  [answer = std::move(answer)](LRESULT result) { answer(result); }});
            }
            countArrival(*queue);
        }
        wakeAfterArrival(*queue);
        return true;
    }

    void input(const desktop::InputDelivery& input) override {
        HWND target = toHwnd(input.window);
        std::lock_guard guard(queueLock());
        if (Window* w = findLocked(target)) {
            w->queue->input.push_back(MSG{target, input.message, static_cast<WPARAM>(input.wParam),
                                          static_cast<LPARAM>(input.lParam), input.time, POINT{input.x, input.y}});
            noteArrival(*w->queue);
        }
    }

    void idleProbe(std::uint64_t window, std::uint64_t probe) override {
        std::shared_ptr<ThreadQueue> queue;
        {
            std::lock_guard guard(queueLock());
            if (Window* w = findLocked(toHwnd(window))) {
                queue = w->queue;
                queue->idleProbe = probe;
                queue->idleReported = false;
                countArrival(*queue);
            }
        }
        if (queue) {
            wakeAfterArrival(*queue);
            return;
        }
        // The window has gone: nothing of it is left to wait for but the profile writes held.
        if (hooks::beforeFileUse()) hooks::beforeFileUse()();
        if (desktop::Connection* c = desktop::Connection::existing()) c->notify(Kind::idle, Writer().u64(probe));
    }

    // The PC shuts down: the program ends at once, as the platform ends what is left at the
    // end of a shut-down.
    void endSession() override {
        if (desktop::Connection* c = desktop::Connection::existing()) c->notify(Kind::programEnd, Writer().i64(0));
        std::_Exit(0);
    }
};

}  // namespace

desktop::Connection& connection() {
    static bool installed = [] {
        // Never destroyed: the desktop's reader thread may still deliver while the program's
        // statics are destroyed at its end.
        static WindowInbox* inbox = new WindowInbox;
        desktop::Connection::setInbox(inbox);
        desktop::Connection::setAnswerHook(wakeAllQueues);
        return true;
    }();
    (void)installed;
    return desktop::Connection::get();
}

desktop::WindowRecord recordOf(const Window& w) {
    desktop::WindowRecord rec;
    rec.handle = fromHwnd(w.handle);
    rec.parent = fromHwnd(w.parent);
    rec.owner = fromHwnd(w.owner);
    rec.pid = ::getpid();
    rec.className = w.windowClass->name;
    rec.title = w.title;
    rec.style = w.style;
    rec.exStyle = w.exStyle;
    rec.menuBar = menuBarOf(w) != nullptr;
    RECT screen = w.rect;
    if (w.isChild()) {
        if (Window* parent = localWindow(w.parent)) {
            POINT origin = clientOrigin(*parent);
            screen = {w.rect.left + origin.x, w.rect.top + origin.y, w.rect.right + origin.x, w.rect.bottom + origin.y};
        }
    }
    rec.left = screen.left;
    rec.top = screen.top;
    rec.right = screen.right;
    rec.bottom = screen.bottom;
    rec.visible = w.visible();
    return rec;
}

HWND registerWindow(const Window& window) {
    try {
        Writer w;
        recordOf(window).write(w);
        return toHwnd(connection().call(Kind::createWindow, w).u64());
    } catch (const std::exception&) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
}

namespace {
void notice(Kind kind, const Writer& w) {
    try {
        connection().notify(kind, w);
    } catch (const std::exception&) {
        // Without a desktop the windows of this process are all there is.
    }
}
}  // namespace

void publish(const Window& window) {
    Writer w;
    recordOf(window).write(w);
    notice(Kind::windowChanged, w);
    // The desktop keeps children at their place on the screen, which moves with their parent.
    std::vector<HWND> children;
    {
        std::lock_guard guard(queueLock());
        children = window.children;
    }
    for (HWND h : children)
        if (Window* child = localWindow(h)) publish(*child);
}

void raise(HWND handle) {
    notice(Kind::windowRaised, Writer().u64(fromHwnd(handle)));
}

void forget(HWND handle) {
    notice(Kind::windowDestroyed, Writer().u64(fromHwnd(handle)));
}

void painted(HWND handle) {
    notice(Kind::painted, Writer().u64(fromHwnd(handle)));
}

std::optional<desktop::WindowRecord> query(HWND handle) {
    try {
        desktop::Reader r = connection().call(Kind::queryWindow, Writer().u64(fromHwnd(handle)));
        if (!r.u8()) return std::nullopt;
        return desktop::WindowRecord::read(r);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// Asks ASK of the window table of the desktop this program is connected to, opened again when
// the PC or its service changes; nullopt when the table cannot answer.
template <typename Result, typename Ask>
std::optional<Result> askTable(Ask ask) {
    static std::mutex lock;
    static std::filesystem::path folder;
    static std::unique_ptr<desktop::WindowTable> table;
    desktop::Connection& c = connection();
    if (!c.windowsCaughtUp()) return std::nullopt;
    std::lock_guard guard(lock);
    const std::filesystem::path& now = c.runFolder();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!table || now != folder || attempt > 0) {
            table = desktop::WindowTable::open(now);
            folder = now;
        }
        if (!table) return std::nullopt;
        if (std::optional<Result> answer = ask(*table)) return answer;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> findInTable(LPCSTR className, LPCSTR title) {
    std::optional<std::string_view> byClass, byTitle;
    if (className) byClass = className;
    if (title) byTitle = title;
    return askTable<std::uint64_t>([&](const desktop::WindowTable& t) { return t.find(byClass, byTitle); });
}

}  // namespace

HWND find(LPCSTR className, LPCSTR title) {
    try {
        if (std::optional<std::uint64_t> found = findInTable(className, title)) return toHwnd(*found);
        Writer w;
        w.u8(className != nullptr).text(className ? className : "").u8(title != nullptr).text(title ? title : "");
        return toHwnd(connection().call(Kind::findWindow, w).u64());
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::vector<desktop::WindowRecord> topLevelWindows() {
    std::vector<desktop::WindowRecord> list;
    try {
        list = connection().topLevelWindows();
    } catch (const std::exception&) {
    }
    return list;
}

bool post(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        // To a top-level window that is there, the post goes without waiting for an answer;
        // otherwise the window's program says whether the window is there.
        const bool known =
            askTable<bool>([&](const desktop::WindowTable& t) { return t.holds(fromHwnd(handle)); }).value_or(false);
        return connection().post(fromHwnd(handle), message, wParam, lParam, known);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace platform::user::link
