// Messages between programs through the desktop service: posts and sends to another program's
// windows, their answers, and the links of their own that it gives two programs for them.
#include "desktop/service_state.h"

#include <sys/socket.h>

namespace platform::desktop::serving {
namespace {

// A message posted or sent to a window of another program, as it comes and as it is delivered.
struct Message {
    std::uint64_t target;
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;

    static Message read(Reader& r) {
        // A braced list reads its fields in order.
        return Message{r.u64(), r.u32(), r.u64(), r.i64()};
    }

    // DELIVERY is the number of a send that waits for its answer, 0 for a post.
    Writer delivered(std::uint64_t delivery) const {
        return Writer().u64(delivery).u64(target).u32(message).u64(wParam).i64(lParam);
    }
};

}  // namespace

bool Service::messageRequest(int id, Frame& f) {
    Reader& r = f.payload;
    switch (f.kind) {
    case Kind::post: {
        const Message m = Message::read(r);
        auto it = windows_.find(m.target);
        if (it != windows_.end()) queue(it->second.client, Kind::deliver, 0, m.delivered(0));
        if (f.id) answer(id, f.id, Writer().u8(it != windows_.end()));  // a notice wants no answer
        break;
    }
    case Kind::send: {
        const Message m = Message::read(r);
        auto it = windows_.find(m.target);
        if (it == windows_.end()) {
            answer(id, f.id, Writer().u8(0).i64(0));
            break;
        }
        std::uint64_t delivery = nextDelivery_++;
        sends_[delivery] = {id, f.id, it->second.client};
        queue(it->second.client, Kind::deliver, 0, m.delivered(delivery));
        break;
    }
    case Kind::introduce: {
        // The link comes before the answer, so the program has it when the answer arrives.
        auto it = windows_.find(r.u64());
        if (it == windows_.end() || it->second.client == id) {
            answer(id, f.id, Writer().u8(0).u64(0));
            break;
        }
        const int owner = it->second.client;
        if (!links_.count({id, owner})) introduce(id, owner);
        answer(id, f.id, Writer().u8(1).u64(static_cast<std::uint64_t>(owner)));
        break;
    }
    case Kind::awaitPeerGone: {
        const auto peer = static_cast<std::int64_t>(r.u64());
        if (clients_.count(static_cast<int>(peer))) goneWaiters_.push_back({id, f.id, peer});
        else answer(id, f.id);
        break;
    }
    case Kind::sendReply: {
        std::uint64_t delivery = r.u64();
        std::int64_t result = r.i64();
        auto it = sends_.find(delivery);
        if (it == sends_.end()) break;
        if (it->second.from >= 0) answer(it->second.from, it->second.call, Writer().u8(1).i64(result));
        sends_.erase(it);
        break;
    }
    default:
        return false;
    }
    return true;
}

// Gives FROM a link of its own to TO for its messages to TO's windows. Without one (no
// descriptors left), FROM's messages keep going through the service.
void Service::introduce(int from, int to) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    queuePassing(from, Kind::peer, Writer().u64(static_cast<std::uint64_t>(to)).u8(1), ends[0]);
    queuePassing(to, Kind::peer, Writer().u64(static_cast<std::uint64_t>(from)).u8(0), ends[1]);
    links_.insert({from, to});
}

}  // namespace platform::desktop::serving
