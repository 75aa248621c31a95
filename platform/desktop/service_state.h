// The desktop service's state and the declarations that its parts share: the client table and
// frame loop (service.cpp), its start-up, lock and end (service_start.cpp), and one file of
// handlers for each kind of request: windows, messages between programs, input and focus, the
// tray, programs and their ends, atoms.
#pragma once

#include "desktop/atom_table.h"
#include "desktop/input_state.h"
#include "desktop/service.h"
#include "desktop/socket_io.h"
#include "desktop/tray.h"
#include "desktop/window_table.h"
#include "desktop/wire.h"
#include "kernel/descriptor.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform::desktop::serving {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Client {
    int fd = -1;
    std::int64_t pid = 0;
    bool program = false;
    bool idle = false;
    bool ended = false;  // said goodbye with its exit code
    bool broken = false; // its socket failed on writing
    int exitCode = 0;
    std::string image;
    std::string commandLine;
    std::string in;
    std::string out;
    // Descriptors to pass with OUT, each with the first byte of its frame.
    std::deque<QueuedDescriptor> passing;

    void dropOutput();
};

// A file that the service made in its run folder, known by its inode: at the end it removes that
// file and nothing that took its name meanwhile.
struct MadeFile {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
};

struct PendingSend {
    int from;  // client id, -1 once the sender has gone
    std::uint64_t call;
    int to;
};

struct Waiter {
    int client;
    std::uint64_t call;
    std::int64_t subject;  // awaitIdle: the pid; awaitPeerGone: the client
};

// A wait for a program to take what came before a probe and wait for input (awaitInputIdle).
struct ProbeWaiter {
    int client;
    std::uint64_t call;
    int target;
    std::uint64_t probe;
};

class Service {
public:
    explicit Service(const ServiceOptions& options);

    int run();

private:
    // service_start.cpp
    static InputState screenOf(const fs::path& runFolder);
    std::chrono::milliseconds linger() const;
    bool listen();
    bool mayEnd();

    // service.cpp
    void accept();
    void receive(int id);
    void flush(int id);
    void queue(int id, Kind kind, std::uint64_t call, const Writer& payload);
    void answer(int id, std::uint64_t call, const Writer& payload = {}) { queue(id, Kind::reply, call, payload); }
    void queuePassing(int id, Kind kind, const Writer& payload, int descriptor);
    void log(const std::string& line);
    void handle(int id, Frame& f);

    // The handlers of each kind of request: false when F is not of their kind.
    bool programRequest(int id, Frame& f);
    bool windowRequest(int id, Frame& f);
    bool messageRequest(int id, Frame& f);
    bool inputRequest(int id, Frame& f);
    bool trayRequest(int id, Frame& f);
    bool atomRequest(int id, Frame& f);

    // service_messages.cpp
    void introduce(int from, int to);

    // service_input.cpp
    void keyEvent(std::uint8_t key, std::uint8_t scan, std::uint32_t flags, std::uint32_t time, int holder);
    void mouseEvent(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::uint32_t time, int holder);
    void releaseHeldBy(const Client& c, int id);
    void deliverInput(const InputMessage& m, std::uint32_t time);
    void record(std::uint32_t time, std::int64_t pid, const std::string& what);

    template <typename... Values>
    static std::string format(const char* pattern, Values... values) {
        char line[256];
        std::snprintf(line, sizeof line, pattern, values...);
        return line;
    }

    // service_tray.cpp
    bool notify(std::uint32_t action, std::uint32_t flags, TrayIcon given);
    void trayMouse(const InputMessage& m, std::uint32_t time);

    // service_windows.cpp
    struct Window {
        WindowRecord record;
        int client = -1;
        std::optional<std::int64_t> z;  // the rank in zOrder_ of a top-level window
    };
    // The room for window records in one part of a listing, with some left for its head.
    static constexpr std::size_t kListPart = kMaxFrame - 64;

    void publishWindows();
    void tellForeground();
    std::vector<WindowRecord> zRecords();
    void putOnTop(Window& w);
    void leaveZOrder(Window& w);
    void noteKeyTaker(const Window& w);
    void indexNames(const Window& w, bool add);
    std::uint64_t findTopLevel(const std::optional<std::string>& className, const std::optional<std::string>& title) const;
    void raise(std::uint64_t handle);
    void forget(std::uint64_t handle, int owner);
    void screenChanged();

    // service_programs.cpp
    const Client* byPid(std::int64_t pid) const;
    void wakeProbeWaiters(int target, std::uint64_t probe, std::uint8_t state);
    void wakeIdleWaiters(std::int64_t pid, std::uint8_t state);
    void wakeProgramWaiters();
    void drop(int id);

    struct LastPress {
        std::uint64_t owner = 0;
        std::uint32_t id = 0;
        std::uint32_t message = 0;
        std::uint32_t time = 0;
    };
    static constexpr std::uint32_t kDoubleClickTime = 500;  // milliseconds, the platform's default

    ServiceOptions options_;
    InputState input_;
    std::vector<TrayIcon> tray_;  // in the order they were added, left to right
    LastPress lastPress_;
    std::uint32_t lastInputTime_ = 0;  // the clock of the last injected event, for the events the desktop makes
    fs::path inputLogFile_;
    files::Descriptor inputLog_;  // opened with the first event
    files::Descriptor eventLog_;
    files::Descriptor runFolder_;  // the folder made or checked at the start, whatever takes its name later
    MadeFile socket_;
    MadeFile windowTableMade_;
    MadeFile sharedMemoryMade_;
    int listener_ = -1;
    int lockFd_ = -1;
    bool lockBusy_ = false;
    Clock::time_point emptySince_;
    std::map<int, Client> clients_;
    int nextClient_ = 1;
    std::map<std::uint64_t, Window> windows_;
    std::map<std::int64_t, std::uint64_t> zOrder_;  // top-level windows by rank, topmost first
    std::set<std::int64_t> keyTakers_;             // the ranks of those that keys may go to
    // The ranks of the top-level windows by class and by title (folded), so that a window is found
    // by its names without a walk through every window.
    std::map<std::string, std::set<std::int64_t>> ranksByClass_, ranksByTitle_;
    std::int64_t nextTopRank_ = 0;
    std::uint64_t foreground_ = 0;       // the window in front, as the programs were last told
    std::unique_ptr<WindowTable> windowTable_;
    std::uint64_t nextHandle_ = 0x10020;
    std::map<std::uint64_t, PendingSend> sends_;
    std::uint64_t nextDelivery_ = 1;
    AtomTable atoms_;
    std::vector<Waiter> idleWaiters_;
    std::vector<ProbeWaiter> probeWaiters_;
    std::uint64_t probes_ = 0;
    std::vector<Waiter> programWaiters_;
    std::vector<Waiter> changeWaiters_;
    std::vector<Waiter> goneWaiters_;
    std::set<std::pair<int, int>> links_;  // (asker, owner): the asker's messages take their link
    std::uint64_t screenGeneration_ = 1;
    std::set<std::int64_t> endedPids_;
    std::optional<std::string> clipboard_;  // the text that programs cut or copied, for all of them
};

}  // namespace platform::desktop::serving
