// The PC's own receiver card: at its jumpered port it presents the code of the press being
// held, and the idle code when none is; every other port of the card's range reads as an
// empty bus.
#pragma once

#include "port/port_input.h"
#include "port/receiver_queue.h"

namespace platform::port {

class VirtualReceiver : public PortInput {
public:
    VirtualReceiver(const std::filesystem::path& queueFile, std::uint16_t cardPort)
        : queue_(queueFile), cardPort_(cardPort) {}

    std::uint8_t read(std::uint16_t port) override {
        if (port != cardPort_) return kEmptyBus;
        return queue_.take().value_or(kIdleCode);
    }

private:
    ReceiverQueue queue_;
    std::uint16_t cardPort_;
};

}  // namespace platform::port
