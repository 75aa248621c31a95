// The desktop service's windows: their handles, the z-order of the top-level windows, the table
// that programs read them from, which window is in front, and the screen's generations.
#include "desktop/service_state.h"

#include "win/user.h"

#include <algorithm>
#include <iterator>

namespace platform::desktop::serving {

bool Service::windowRequest(int id, Frame& f) {
    Client& c = clients_[id];
    Reader& r = f.payload;
    switch (f.kind) {
    case Kind::createWindow: {
        WindowRecord rec = WindowRecord::read(r);
        rec.handle = nextHandle_;
        nextHandle_ += 4;
        rec.pid = c.pid;
        Window& made = windows_[rec.handle] = {rec, id, std::nullopt};
        if (rec.parent == 0) putOnTop(made);
        publishWindows();
        answer(id, f.id, Writer().u64(rec.handle));
        break;
    }
    case Kind::windowChanged: {
        WindowRecord rec = WindowRecord::read(r);
        auto it = windows_.find(rec.handle);
        if (it != windows_.end() && it->second.client == id) {
            rec.pid = c.pid;
            indexNames(it->second, false);
            it->second.record = rec;
            indexNames(it->second, true);
            noteKeyTaker(it->second);
            publishWindows();
            screenChanged();
        }
        break;
    }
    case Kind::windowRaised:
    case Kind::foreground:
        raise(r.u64());
        screenChanged();
        break;
    case Kind::windowDestroyed:
        forget(r.u64(), id);
        screenChanged();
        break;
    case Kind::painted:
        r.u64();
        screenChanged();
        break;
    case Kind::awaitChange:
        if (r.u64() != screenGeneration_) answer(id, f.id, Writer().u64(screenGeneration_));
        else changeWaiters_.push_back({id, f.id, 0});
        break;
    case Kind::queryWindow: {
        auto it = windows_.find(r.u64());
        Writer w;
        w.u8(it != windows_.end());
        if (it != windows_.end()) it->second.record.write(w);
        answer(id, f.id, w);
        break;
    }
    case Kind::findWindow: {
        std::optional<std::string> className, title;
        if (r.u8()) className = r.text();
        else r.text();
        if (r.u8()) title = r.text();
        else r.text();
        answer(id, f.id, Writer().u64(findTopLevel(className, title)));
        break;
    }
    case Kind::listWindows: {
        // As many windows from FIRST on as fit in a frame: the caller asks for the rest.
        std::uint32_t first = r.u32();
        Writer records;
        std::uint32_t count = 0;
        auto at = zOrder_.begin();
        std::advance(at, std::min<std::size_t>(first, zOrder_.size()));
        for (; at != zOrder_.end(); ++at, ++count) {
            Writer one;
            windows_[at->second].record.write(one);
            if (count > 0 && records.size() + one.size() > kListPart) break;
            records.append(one);
        }
        answer(id, f.id, Writer().u32(static_cast<std::uint32_t>(zOrder_.size())).u32(count).append(records));
        break;
    }
    case Kind::catchUp:
        answer(id, f.id);
        break;
    default:
        return false;
    }
    return true;
}

// Programs read the top-level windows from the table; it changes before anyone is told of
// the change that made it.
void Service::publishWindows() {
    if (windowTable_ && zOrder_.size() > WindowTable::kCapacity) {
        windowTable_->overfull(zOrder_.size());
    } else if (windowTable_) {
        std::vector<const WindowRecord*> list;
        list.reserve(zOrder_.size());
        for (const auto& [z, h] : zOrder_) list.push_back(&windows_[h].record);
        windowTable_->publish(list);
    }
    tellForeground();
}

// A program's active window shows an active caption until a window of another program comes in
// front of it: then its program is told, and so is the program whose window came in front. A
// program changes the captions of its own windows itself.
void Service::tellForeground() {
    const std::uint64_t front = keyTakers_.empty() ? 0 : zOrder_.at(*keyTakers_.begin());
    if (front == foreground_) return;
    const std::uint64_t before = std::exchange(foreground_, front);
    auto was = windows_.find(before), is = windows_.find(front);
    if (was != windows_.end() && is != windows_.end() && was->second.client == is->second.client) return;
    if (was != windows_.end()) deliverInput({before, WM_NCACTIVATE, FALSE, 0, input_.x(), input_.y()}, 0);
    if (is != windows_.end()) deliverInput({front, WM_NCACTIVATE, TRUE, 0, input_.x(), input_.y()}, 0);
}

std::vector<WindowRecord> Service::zRecords() {
    std::vector<WindowRecord> list;
    list.reserve(zOrder_.size());
    for (const auto& [z, h] : zOrder_) list.push_back(windows_[h].record);
    return list;
}

// The top-level windows are kept in order of a rank, the topmost with the least, so that a
// window comes to the top, leaves, or is found in front in logarithmic time however many
// windows there are.
void Service::putOnTop(Window& w) {
    leaveZOrder(w);
    w.z = nextTopRank_--;
    zOrder_.emplace(*w.z, w.record.handle);
    indexNames(w, true);
    noteKeyTaker(w);
}

void Service::leaveZOrder(Window& w) {
    if (!w.z) return;
    indexNames(w, false);
    zOrder_.erase(*w.z);
    keyTakers_.erase(*w.z);
    w.z.reset();
}

// Adds the rank of the top-level window W to the indexes of its class and title, or takes it out.
void Service::indexNames(const Window& w, bool add) {
    if (!w.z) return;
    for (auto [index, name] : {std::pair{&ranksByClass_, &w.record.className}, std::pair{&ranksByTitle_, &w.record.title}}) {
        std::string key = foldedWindowText(*name);
        if (add) {
            (*index)[key].insert(*w.z);
            continue;
        }
        auto it = index->find(key);
        if (it == index->end()) continue;
        it->second.erase(*w.z);
        if (it->second.empty()) index->erase(it);
    }
}

// The topmost top-level window of that class and title (either may be left out): among the
// windows of one name, in their order, the first whose other name matches.
std::uint64_t Service::findTopLevel(const std::optional<std::string>& className, const std::optional<std::string>& title) const {
    if (!className && !title) return zOrder_.empty() ? 0 : zOrder_.begin()->second;
    const auto& index = className ? ranksByClass_ : ranksByTitle_;
    auto named = index.find(foldedWindowText(className ? *className : *title));
    if (named == index.end()) return 0;
    for (std::int64_t z : named->second) {
        std::uint64_t handle = zOrder_.at(z);
        if (!className || !title || sameWindowText(windows_.at(handle).record.title, *title)) return handle;
    }
    return 0;
}

// Keeps the ranks of the windows that keys may go to, so the foreground is the first of them.
void Service::noteKeyTaker(const Window& w) {
    if (!w.z) return;
    if (InputState::mayTakeKeys(w.record)) keyTakers_.insert(*w.z);
    else keyTakers_.erase(*w.z);
}

// A raised window comes to the top with the windows it owns above it: an owned window always
// stands in front of its owner.
void Service::raise(std::uint64_t handle) {
    auto it = windows_.find(handle);
    if (it == windows_.end() || !it->second.z) return;
    putOnTop(it->second);
    std::vector<std::uint64_t> owned;
    for (const auto& [z, h] : zOrder_)
        if (h != handle && windows_[h].record.owner == handle) owned.push_back(h);
    for (auto o = owned.rbegin(); o != owned.rend(); ++o) raise(*o);
    publishWindows();
}

void Service::forget(std::uint64_t handle, int owner) {
    auto it = windows_.find(handle);
    if (it == windows_.end() || it->second.client != owner) return;
    leaveZOrder(it->second);
    windows_.erase(it);
    std::erase_if(tray_, [&](const TrayIcon& t) { return t.owner == handle; });
    publishWindows();
}

// Whatever may alter the composed screen starts a new generation; viewers waiting for one
// are answered at once, so they redraw only after a change.
void Service::screenChanged() {
    ++screenGeneration_;
    for (const Waiter& w : changeWaiters_) answer(w.client, w.call, Writer().u64(screenGeneration_));
    changeWaiters_.clear();
}

}  // namespace platform::desktop::serving
