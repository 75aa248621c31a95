// The notification area at the desktop service: the icons that programs add, change and remove,
// and the mouse on them, told to the icon's window with its callback message.
#include "desktop/service_state.h"

#include "win/user.h"

#include <algorithm>

namespace platform::desktop::serving {

bool Service::trayRequest(int id, Frame& f) {
    Client& c = clients_[id];
    Reader& r = f.payload;
    switch (f.kind) {
    case Kind::notifyIcon: {
        std::uint32_t action = r.u32();
        std::uint32_t flags = r.u32();
        TrayIcon given = TrayIcon::read(r);
        given.pid = c.pid;
        bool done = notify(action, flags, std::move(given));
        if (done) screenChanged();  // the taskbar shows the icons
        answer(id, f.id, Writer().u8(done));
        break;
    }
    case Kind::listTray: {
        Writer w;
        w.u32(static_cast<std::uint32_t>(tray_.size()));
        for (const TrayIcon& t : tray_) t.write(w);
        answer(id, f.id, w);
        break;
    }
    default:
        return false;
    }
    return true;
}

// Shell_NotifyIconA: add (0), modify (1) or delete (2) the icon ID of a window of the PC;
// FLAGS name the fields of GIVEN that count (message 1, icon 2, tip 4).
bool Service::notify(std::uint32_t action, std::uint32_t flags, TrayIcon given) {
    if (!windows_.count(given.owner)) return false;
    auto it = std::find_if(tray_.begin(), tray_.end(),
                           [&](const TrayIcon& t) { return t.owner == given.owner && t.id == given.id; });
    if (action == 2) {
        if (it == tray_.end()) return false;
        tray_.erase(it);
        return true;
    }
    if (action > 2 || (action == 0) != (it == tray_.end())) return false;
    if (action == 0) it = tray_.insert(tray_.end(), TrayIcon{given.owner, given.id, given.pid, false, 0, false, {}, {}});
    if (flags & 1) {
        it->hasCallback = true;
        it->callback = given.callback;
    }
    if (flags & 2) {
        it->hasImage = given.hasImage;
        it->image = std::move(given.image);
    }
    if (flags & 4) it->tip = given.tip;
    return true;
}

// A mouse message on the desktop itself: over a notification icon, the shell tells the icon's
// window with its callback message (wParam the icon, lParam the mouse message); a second press
// within the double-click time on the same icon is a double click.
void Service::trayMouse(const InputMessage& m, std::uint32_t time) {
    for (std::size_t i = 0; i < tray_.size(); ++i) {
        RECT place = trayIconRect(input_.width(), input_.height(), tray_.size(), i);
        if (m.x < place.left || m.x >= place.right || m.y < place.top || m.y >= place.bottom) continue;
        const TrayIcon& icon = tray_[i];
        std::uint32_t message = m.message;
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
            bool second = lastPress_.owner == icon.owner && lastPress_.id == icon.id && lastPress_.message == message &&
                          time - lastPress_.time <= kDoubleClickTime;
            lastPress_ = second ? LastPress{} : LastPress{icon.owner, icon.id, message, time};
            if (second) message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        }
        auto owner = windows_.find(icon.owner);
        if (icon.hasCallback && owner != windows_.end())
            queue(owner->second.client, Kind::deliver, 0,
                  Writer().u64(0).u64(icon.owner).u32(icon.callback).u64(icon.id).i64(message));
        return;
    }
}

}  // namespace platform::desktop::serving
