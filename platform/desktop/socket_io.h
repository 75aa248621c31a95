// Writing and reading the desktop's Unix stream sockets, and handing an open descriptor from one
// process to another over them: the service gives two programs the two ends of the link it
// introduces them with. A server that queues its output (the service, the console) writes it out
// without waiting.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <string>

namespace platform::desktop {

// Writes all of BYTES to the blocking socket FD; false when its other end has gone.
bool sendAll(int fd, const std::string& bytes);

// A descriptor queued to go with the byte at offset AT of a queue of output.
struct QueuedDescriptor {
    std::size_t at;
    int fd;
};

// Writes as much of OUT to the non-blocking socket FD as it takes now, each descriptor of PASSING
// with its byte; what was written leaves OUT, and each descriptor sent leaves PASSING, closed.
// False when the socket failed (its other end has gone): the caller drops it.
bool flushQueued(int fd, std::string& out, std::deque<QueuedDescriptor>& passing);
bool flushQueued(int fd, std::string& out);

// Sends up to SIZE bytes of DATA with DESCRIPTOR attached to the first of them, as send(2) does
// (MSG_NOSIGNAL); the receiver gets a copy of the descriptor.
ssize_t sendWithDescriptor(int socket, const char* data, std::size_t size, int descriptor);

// Reads as read(2) does, adding the descriptors that came with the bytes to PASSED in the order
// they were sent (close-on-exec, so that programs started later do not inherit them).
ssize_t receiveWithDescriptors(int socket, char* data, std::size_t size, std::deque<int>& passed);

}  // namespace platform::desktop
