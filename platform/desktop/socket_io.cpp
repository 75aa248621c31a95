/*
 * Sends and receives bytes on Unix stream sockets and passes open descriptors as SCM_RIGHTS
 * control messages. sendAll keeps writing until a blocking socket has taken every byte.
 * flushQueued drains a queued output string on a non-blocking socket, giving each pending
 * descriptor to the write that starts at its byte. It then shifts the remaining offsets down by
 * what was written. The two descriptor calls each build a one-iovec msghdr around a control
 * buffer.
 */
#include "desktop/socket_io.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::desktop {
namespace {

// Room for the descriptors of a few frames read at once; the service attaches one per frame.
constexpr std::size_t kMostPerRead = 16;

}  // namespace

bool sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) continue;
        // A zero return or any error other than EINTR counts as a gone peer; MSG_NOSIGNAL turns a
        // closed peer into EPIPE instead of a signal.
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool flushQueued(int fd, std::string& out, std::deque<QueuedDescriptor>& passing) {
    while (!out.empty()) {
        // A descriptor goes with the first byte of its frame; no write runs past the next one.
        std::size_t size = out.size();
        int passed = -1;
        if (!passing.empty()) {
            if (passing.front().at == 0) {
                passed = passing.front().fd;
                // With descriptors queued at 0 and 40, this write sends at most bytes 0 to 39 with
                // the first descriptor, so the second one starts its own write.
                if (passing.size() > 1) size = passing[1].at;
            } else {
                size = passing.front().at;
            }
        }
        ssize_t put = passed >= 0 ? sendWithDescriptor(fd, out.data(), size, passed) : ::send(fd, out.data(), size, MSG_NOSIGNAL);
        if (put > 0) {
            if (passed >= 0) {
                ::close(passed);
                passing.pop_front();
            }
            out.erase(0, static_cast<std::size_t>(put));
            // After 30 bytes are written, an offset of 40 becomes 10, keeping each offset relative
            // to the new front of OUT.
            for (QueuedDescriptor& p : passing) p.at -= static_cast<std::size_t>(put);
            continue;
        }
        // EAGAIN means the socket is full, so the rest stays queued for a later flush; a zero
        // return counts as failure.
        return put < 0 && (errno == EAGAIN || errno == EINTR);
    }
    return true;
}

bool flushQueued(int fd, std::string& out) {
    std::deque<QueuedDescriptor> none;
    return flushQueued(fd, out, none);
}

ssize_t sendWithDescriptor(int socket, const char* data, std::size_t size, int descriptor) {
    iovec bytes{const_cast<char*>(data), size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &bytes;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    return ::sendmsg(socket, &message, MSG_NOSIGNAL);
}

ssize_t receiveWithDescriptors(int socket, char* data, std::size_t size, std::deque<int>& passed) {
    iovec bytes{data, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostPerRead)];
    msghdr message{};
    message.msg_iov = &bytes;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (got < 0) return got;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        // The payload length after the header, divided by the size of an int, gives the count: a
        // cmsg_len of CMSG_LEN(8) holds two descriptors.
        std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int descriptor;
            std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            passed.push_back(descriptor);
        }
    }
    return got;
}

}  // namespace platform::desktop
