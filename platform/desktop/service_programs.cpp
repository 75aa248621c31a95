// The programs at the desktop service: their start, waits for them to be idle or gone, a restart
// that one asks for, and the end of a program, with all that it held.
#include "desktop/service_state.h"

#include "win/input.h"
#include "win/process.h"
#include "win/user.h"

#include <unistd.h>

#include <algorithm>
#include <limits>

namespace platform::desktop::serving {
namespace {

// Who asked for a restart: "_SETUP.EXE (pid 28085)".
std::string requester(const Client& c) {
    std::string pid = "pid " + std::to_string(c.pid);
    if (c.image.empty()) return pid;
    // With no separator, find_last_of returns npos and npos + 1 wraps to 0, so the whole image is
    // kept; "C:\\GAMES\\_SETUP.EXE" gives "_SETUP.EXE".
    return c.image.substr(c.image.find_last_of("\\/:") + 1) + " (" + pid + ")";
}

// The kind of restart that ExitWindowsEx was asked for, in words.
std::string restartWords(std::uint32_t flags) {
    std::string words;
    // Only the shutdown, reboot and power-off bits pick the case, and none of them set means log
    // off. A mix such as shutdown plus reboot falls to the default, which returns the raw flags
    // without the ", forced" suffix.
    switch (flags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF)) {
    case EWX_LOGOFF: words = "log off"; break;
    case EWX_SHUTDOWN: words = "shut down"; break;
    case EWX_REBOOT: words = "reboot"; break;
    case EWX_POWEROFF: words = "power off"; break;
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "flags 0x%08X", flags);
        return text;
    }
    }
    return words + ((flags & EWX_FORCE) ? ", forced" : "");
}

}  // namespace

bool Service::programRequest(int id, Frame& f) {
    // Handlers run from receive only while clients_ still holds ID, so this does not add a client.
    Client& c = clients_[id];
    Reader& r = f.payload;
    switch (f.kind) {
    case Kind::hello: {
        c.pid = r.i64();
        c.program = r.u8() != 0;
        c.image = r.text();
        c.commandLine = r.text();
        // A pid that says hello again stops counting as ended, so awaitIdle waits for it instead
        // of answering 0.
        endedPids_.erase(c.pid);
        if (c.program) log("start " + std::to_string(c.pid) + " " + c.commandLine);
        answer(id, f.id);
        break;
    }
    // Idle gets no answer: it wakes the waiters on this pid, and the probe waiters of this client
    // whose probe is no later than the one reported.
    case Kind::idle: {
        c.idle = true;
        const std::uint64_t probe = r.u64();
        wakeIdleWaiters(c.pid, 1);
        wakeProbeWaiters(id, probe, 1);
        break;
    }
    case Kind::awaitInputIdle: {
        std::uint64_t handle = r.u64();
        // A handle of 0 stands for the foreground window.
        if (!handle) handle = InputState::foreground(zRecords());
        auto window = windows_.find(handle);
        if (window == windows_.end()) {
            answer(id, f.id, Writer().u8(0));
            break;
        }
        // Probes count upward, so a report naming probe 4 answers the waiters on probes 3 and 4
        // but leaves one on probe 5 waiting.
        const std::uint64_t probe = ++probes_;
        queue(window->second.client, Kind::idleProbe, 0, Writer().u64(probe).u64(handle));
        probeWaiters_.push_back({id, f.id, window->second.client, probe});
        break;
    }
    case Kind::awaitIdle: {
        std::int64_t pid = r.i64();
        const Client* target = byPid(pid);
        // Idle now gives 1, and a pid that has ended and is not connected gives 0. Any other pid
        // waits, including one that has not said hello yet.
        if (target && target->idle) {
            answer(id, f.id, Writer().u8(1));
        } else if (!target && endedPids_.count(pid)) {
            answer(id, f.id, Writer().u8(0));
        } else {
            idleWaiters_.push_back({id, f.id, pid});
        }
        break;
    }
    case Kind::awaitNoPrograms:
        // The waiter is answered at once when no program other than the asker is connected.
        programWaiters_.push_back({id, f.id, 0});
        wakeProgramWaiters();
        break;
    case Kind::runningImage: {
        std::string image = r.text();
        bool running = std::any_of(clients_.begin(), clients_.end(),
                                   [&](const auto& e) { return e.second.program && e.second.image == image; });
        answer(id, f.id, Writer().u8(running));
        break;
    }
    case Kind::programEnd:
        // This only records the exit code; drop logs it once the connection is gone.
        c.ended = true;
        c.exitCode = static_cast<int>(r.i64());
        break;
    case Kind::exitWindows: {
        std::uint32_t flags = r.u32();
        r.u32();  // reserved
        log("restart requested by " + requester(c) + ": " + restartWords(flags));
        answer(id, f.id);
        // The other programs end now; the one that asked goes on from the call and ends
        // by itself.
        for (auto& [other, client] : clients_)
            if (other != id && client.program) queue(other, Kind::endSession, 0, Writer());
        break;
    }
    default:
        return false;
    }
    return true;
}

// Linear scan, first match; a client that has not said hello still has pid 0.
const Client* Service::byPid(std::int64_t pid) const {
    for (const auto& [id, c] : clients_)
        if (c.pid == pid) return &c;
    return nullptr;
}

// The program TARGET said it waits for input after the probe PROBE (every probe when it has gone).
void Service::wakeProbeWaiters(int target, std::uint64_t probe, std::uint8_t state) {
    std::erase_if(probeWaiters_, [&](const ProbeWaiter& w) {
        if (w.target != target || w.probe > probe) return false;
        answer(w.client, w.call, Writer().u8(state));
        return true;
    });
}

void Service::wakeIdleWaiters(std::int64_t pid, std::uint8_t state) {
    std::vector<Waiter> still;
    for (const Waiter& w : idleWaiters_) {
        if (w.subject == pid) answer(w.client, w.call, Writer().u8(state));
        else still.push_back(w);
    }
    idleWaiters_ = std::move(still);
}

void Service::wakeProgramWaiters() {
    std::vector<Waiter> still;
    for (const Waiter& w : programWaiters_) {
        bool running = std::any_of(clients_.begin(), clients_.end(),
                                   [&](const auto& e) { return e.first != w.client && e.second.program; });
        if (running) still.push_back(w);
        else answer(w.client, w.call);
    }
    programWaiters_ = std::move(still);
}

// A program that has gone loses its windows at once; whoever waits on it is answered.
void Service::drop(int id) {
    // Once extracted, the client is no longer in clients_, so queue finds nothing for it in the
    // steps below.
    auto node = clients_.extract(id);
    if (node.empty()) return;
    Client& c = node.mapped();
    ::close(c.fd);
    c.dropOutput();
    std::erase_if(links_, [&](const std::pair<int, int>& link) { return link.first == id || link.second == id; });
    bool hadWindows = false;
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (it->second.client == id) {
            hadWindows = true;
            // The window leaves the z-order while its record still exists, before the erase.
            leaveZOrder(it->second);
            std::erase_if(tray_, [&](const TrayIcon& t) { return t.owner == it->first; });
            it = windows_.erase(it);
        } else {
            ++it;
        }
    }
    // The window table is published once, after all of its windows are gone.
    publishWindows();
    // Keys are let go only after its windows are removed, so the resulting messages go to other
    // programs' windows.
    if (c.program) releaseHeldBy(c, id);
    // Sends to this client are answered as failed with result 0. Sends from it go on, but from =
    // -1 makes their replies be dropped.
    for (auto it = sends_.begin(); it != sends_.end();) {
        if (it->second.to == id) {
            if (it->second.from >= 0) answer(it->second.from, it->second.call, Writer().u8(0).i64(0));
            it = sends_.erase(it);
        } else {
            if (it->second.from == id) it->second.from = -1;
            ++it;
        }
    }
    std::erase_if(idleWaiters_, [&](const Waiter& w) { return w.client == id; });
    std::erase_if(probeWaiters_, [&](const ProbeWaiter& w) { return w.client == id; });
    // The largest probe number answers, with 0, every waiter still probing this client.
    wakeProbeWaiters(id, std::numeric_limits<std::uint64_t>::max(), 0);
    std::erase_if(programWaiters_, [&](const Waiter& w) { return w.client == id; });
    std::erase_if(changeWaiters_, [&](const Waiter& w) { return w.client == id; });
    // Who saw its link to this program end learns now that its windows have gone.
    std::vector<Waiter> still;
    // Waiters on this client are answered; waits that this client itself had made are dropped.
    for (const Waiter& w : goneWaiters_) {
        if (w.subject == id) answer(w.client, w.call);
        else if (w.client != id) still.push_back(w);
    }
    goneWaiters_ = std::move(still);
    // A pid of 0 means hello never came, so nothing is recorded as ended.
    if (c.pid) {
        endedPids_.insert(c.pid);
        wakeIdleWaiters(c.pid, 0);
    }
    if (c.program)
        log("end " + std::to_string(c.pid) + (c.ended ? " exit " + std::to_string(c.exitCode) : std::string(" killed")));
    wakeProgramWaiters();
    if (hadWindows) screenChanged();
    // This restarts the linger countdown that run uses for its poll timeout.
    if (clients_.empty()) emptySince_ = Clock::now();
}

}  // namespace platform::desktop::serving
