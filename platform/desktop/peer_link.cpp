#include "desktop/peer_link.h"

#include "desktop/socket_io.h"

#include <sys/socket.h>
#include <unistd.h>

namespace platform::desktop {

PeerLink::~PeerLink() {
    ::close(fd_);
}

bool PeerLink::write(const std::string& frame) {
    std::lock_guard guard(writeLock_);
    return !ended_ && sendAll(fd_, frame);
}

bool PeerLink::end() {
    if (ended_.exchange(true)) return false;
    // The descriptor stays open until the last holder lets the link go, so that a writer never
    // writes to a number that meanwhile names another file.
    ::shutdown(fd_, SHUT_RDWR);
    return true;
}

}  // namespace platform::desktop
